// Copyright 2026 lift_control authors
#include "lift_control/log.hpp"

#include "lift_control/lift_control_node.hpp"

namespace lift_control {

rclcpp::Logger NodeLogger() {
  // Before main has published the node (and in tools that never create one) the lines
  // still go out under the node's name.
  return g_node ? g_node->get_logger() : rclcpp::get_logger("lift_control");
}

}  // namespace lift_control
