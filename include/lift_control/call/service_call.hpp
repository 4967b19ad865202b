// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__CALL__SERVICE_CALL_HPP_
#define LIFT_CONTROL__CALL__SERVICE_CALL_HPP_

#include <string>

#include "lift_control/call/call_options.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace lift_control {

// Sends one request to the service named in the options from a node of its own and waits,
// within the options' time-out, for the service and then for its answer. ROS must be
// initialised. False with the reason when no answer came.
bool CallLiftControl(const CallOptions& options,
                     const vantorel_protocol::srv::LiftControlSrv::Request& request,
                     vantorel_protocol::srv::LiftControlSrv::Response* response,
                     std::string* error);

}  // namespace lift_control

#endif  // LIFT_CONTROL__CALL__SERVICE_CALL_HPP_
