// Copyright 2026 lift_control authors
#include <curl/curl.h>

#include <exception>
#include <iostream>
#include <memory>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system_setup.hpp"
#include "rclcpp/rclcpp.hpp"

namespace {

int Run(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_ALL);
  rclcpp::init(argc, argv);

  g_node = std::make_shared<lift_control::LiftControl>();
  auto executor = std::make_shared<rclcpp::executors::SingleThreadedExecutor>();
  executor->add_node(g_node);
  if (g_node->lift_system_id_ == lift_system::WANGLONG) lift_control::LiftControlSystemInit();

  // The callback holds its own copy of the node, so the service keeps it alive.
  auto service = g_node->create_service<lift_control::LiftControlSrv>(
      "lift_control",
      [node = g_node](const lift_control::SrvRequest request, lift_control::SrvResponse response) {
        node->HandleRequest(request, response);
      },
      rmw_qos_profile_services_default);

  executor->spin();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // rclcpp reports a bad start-up (a parameter override of the wrong type, an invalid
  // name) by throwing; end with its text and a failure status instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // A SIGINT or SIGTERM during start-up shuts the context down under whatever step runs,
    // and rcl then refuses that step's node, timer or service: that is the stop asked for.
    if (!rclcpp::ok()) return 0;
    std::cerr << "lift_control: start-up failed: " << e.what() << std::endl;
    return 1;
  }
}
