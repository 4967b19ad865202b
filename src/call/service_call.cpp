// Copyright 2026 lift_control authors
#include "lift_control/call/service_call.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace lift_control {

namespace {

// Clamped at zero, so a deadline already past gives a zero wait rather than a negative one.
std::chrono::milliseconds Left(LiftControlCaller::Deadline deadline) {
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now()),
                  std::chrono::milliseconds(0));
}

// Formats milliseconds as seconds with trailing zeros trimmed. 1500 becomes "1.500", then "1.5 s".
// 2000 becomes "2 s", and 1005 becomes "1.005 s". The 8-byte buffer holds ".999" plus its
// terminator.
std::string Seconds(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof(fraction), ".%03lld", ms % 1000);
    text += fraction;
    while (text.back() == '0') text.pop_back();
  }
  return text + " s";
}

}  // namespace

// The node is added to a private executor, so spinning it serves only this client's answer.
LiftControlCaller::LiftControlCaller(const std::string& service)
    : node_(std::make_shared<rclcpp::Node>("lift_control_call")),
      client_(node_->create_client<Srv>(service)) {
  executor_.add_node(node_);
}

LiftControlCaller::Outcome LiftControlCaller::WaitForService(Deadline deadline) {
  RCLCPP_DEBUG(node_->get_logger(), "Looking for service '%s'", service_name().c_str());
  try {
    // With no time left, wait_for_service(0) checks the graph once.
    if (client_->wait_for_service(Left(deadline))) return Outcome::kAnswered;
  } catch (const std::runtime_error&) {
    // rclcpp refuses to start watching the graph once the context is shut down (RCLError), so
    // a signal that comes just before the wait surfaces here rather than as a wait that
    // returned.
    if (rclcpp::ok()) throw;
  }
  // After a failed wait, rclcpp::ok() tells a shutdown by signal apart from a plain timeout.
  return rclcpp::ok() ? Outcome::kTimedOut : Outcome::kInterrupted;
}

LiftControlCaller::Outcome LiftControlCaller::Call(const Srv::Request& request,
                                                   Srv::Response* response, Deadline deadline) {
  // The same deadline as the service wait, so the time spent finding the service is taken from the
  // time left for the answer.
  auto future = client_->async_send_request(std::make_shared<Srv::Request>(request));
  switch (executor_.spin_until_future_complete(future, Left(deadline))) {
    case rclcpp::FutureReturnCode::SUCCESS:
      *response = *future.get();
      return Outcome::kAnswered;
    case rclcpp::FutureReturnCode::TIMEOUT:
      // The pending request is dropped, so a late answer is not held by the client.
      client_->remove_pending_request(future);
      return Outcome::kTimedOut;
    default:
      client_->remove_pending_request(future);
      return Outcome::kInterrupted;
  }
}

bool CallLiftControl(const CallOptions& options, const LiftControlCaller::Srv::Request& request,
                     LiftControlCaller::Srv::Response* response, std::string* error) {
  using Outcome = LiftControlCaller::Outcome;
  // One deadline covers both steps. With a 5 s timeout and the service found after 2 s, the answer
  // has 3 s left.
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  LiftControlCaller caller(options.service);
  const std::string service = "'" + caller.service_name() + "'";
  switch (caller.WaitForService(deadline)) {
    case Outcome::kAnswered:
      break;
    case Outcome::kTimedOut:
      *error = "no service " + service + " found within " + Seconds(options.timeout);
      return false;
    case Outcome::kInterrupted:
      *error = "interrupted while waiting for service " + service;
      return false;
  }
  switch (caller.Call(request, response, deadline)) {
    case Outcome::kAnswered:
      return true;
    case Outcome::kTimedOut:
      *error = "service " + service + " did not answer within " + Seconds(options.timeout);
      return false;
    case Outcome::kInterrupted:
      *error = "interrupted while waiting for the answer of service " + service;
      return false;
  }
  // Each named outcome returns above; this line is reached only for a value outside the enum.
  return false;
}

}  // namespace lift_control
