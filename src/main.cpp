// Copyright 2026 lift_control authors
#include <curl/curl.h>
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system_setup.hpp"
#include "rclcpp/rclcpp.hpp"

namespace {

int Run(int argc, char** argv, bool* initialized) {
  curl_global_init(CURL_GLOBAL_ALL);
  rclcpp::init(argc, argv);
  *initialized = true;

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

std::string TypeName(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string readable = status == 0 && name != nullptr ? name : typeid(e).name();
  std::free(name);
  return readable;
}

// Some refusals of rcl come without a reason (its "error not set", as for a ROS_DOMAIN_ID the
// middleware cannot use); those name what is known instead, so the log still points somewhere.
std::string FailureText(const std::exception& e, bool initialized) {
  std::string text = e.what();
  const auto* rcl = dynamic_cast<const rclcpp::exceptions::RCLErrorBase*>(&e);
  if (rcl == nullptr || rcl->message != "error not set") return text;
  text += " (" + TypeName(e) + ", rcl return code " + std::to_string(rcl->ret);
  const char* domain_id = std::getenv("ROS_DOMAIN_ID");
  if (!initialized && domain_id != nullptr) {
    text += ", ROS_DOMAIN_ID \"" + std::string(domain_id) + "\"";
  }
  return text + ")";
}

}  // namespace

int main(int argc, char** argv) {
  // rclcpp reports a bad start-up (a refused argument or environment, a parameter override of
  // the wrong type, an invalid name) by throwing; end with its text and a failure status
  // instead of an abort.
  bool initialized = false;
  try {
    return Run(argc, argv, &initialized);
  } catch (const std::exception& e) {
    // Once init has succeeded, a SIGINT or SIGTERM during start-up shuts the context down
    // under whatever step runs, and rcl then refuses that step's node, timer or service: that
    // is the stop asked for. Before that the context was never valid, so nothing was asked.
    if (initialized && !rclcpp::ok()) return 0;
    std::cerr << "lift_control: start-up failed: " << FailureText(e, initialized) << std::endl;
    return 1;
  }
}
