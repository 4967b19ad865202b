// Copyright 2026 lift_control authors
#include "lift_control/call/service_call.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "rclcpp/rclcpp.hpp"

namespace lift_control {

namespace {

using LiftControlSrv = vantorel_protocol::srv::LiftControlSrv;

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

bool CallLiftControl(const CallOptions& options, const LiftControlSrv::Request& request,
                     LiftControlSrv::Response* response, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  auto node = std::make_shared<rclcpp::Node>("lift_control_call");
  auto client = node->create_client<LiftControlSrv>(options.service);
  const std::string service = client->get_service_name();

  if (!client->wait_for_service(options.timeout)) {
    *error = rclcpp::ok() ? "no service '" + service + "' found within " + Seconds(options.timeout)
                          : "interrupted while waiting for service '" + service + "'";
    return false;
  }
  auto future = client->async_send_request(std::make_shared<LiftControlSrv::Request>(request));
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  const rclcpp::FutureReturnCode code = rclcpp::spin_until_future_complete(
      node, future, std::max(left, std::chrono::milliseconds(0)));
  if (code != rclcpp::FutureReturnCode::SUCCESS) {
    client->remove_pending_request(future);
    *error = code == rclcpp::FutureReturnCode::TIMEOUT
                 ? "service '" + service + "' did not answer within " + Seconds(options.timeout)
                 : "interrupted while waiting for the answer of service '" + service + "'";
    return false;
  }
  *response = *future.get();
  return true;
}

}  // namespace lift_control
