// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__CALL__SERVICE_CALL_HPP_
#define LIFT_CONTROL__CALL__SERVICE_CALL_HPP_

#include <chrono>
#include <memory>
#include <string>

#include "lift_control/call/call_options.hpp"
#include "rclcpp/rclcpp.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace lift_control {

// A client of the lift service on a node of its own: the road of lift_control_call, kept apart
// so that its cost can be measured call by call. ROS must be initialised.
class LiftControlCaller {
 public:
  using Srv = vantorel_protocol::srv::LiftControlSrv;
  using Deadline = std::chrono::steady_clock::time_point;
  enum class Outcome { kAnswered, kTimedOut, kInterrupted };

  explicit LiftControlCaller(const std::string& service);

  // The fully qualified name, after namespace and remapping.
  std::string service_name() const { return client_->get_service_name(); }
  Outcome WaitForService(Deadline deadline);
  // Sends the request and spins until its answer comes or the deadline passes.
  Outcome Call(const Srv::Request& request, Srv::Response* response, Deadline deadline);

 private:
  rclcpp::Node::SharedPtr node_;
  rclcpp::Client<Srv>::SharedPtr client_;
  // Holds the node for the caller's lifetime rather than one executor per call.
  rclcpp::executors::SingleThreadedExecutor executor_;
};

// One call as the options describe it, within their time-out. False with the reason when no
// answer came.
bool CallLiftControl(const CallOptions& options, const LiftControlCaller::Srv::Request& request,
                     LiftControlCaller::Srv::Response* response, std::string* error);

}  // namespace lift_control

#endif  // LIFT_CONTROL__CALL__SERVICE_CALL_HPP_
