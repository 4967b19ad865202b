// Copyright 2026 lift_control authors
// The node as the tests start it: ROS initialised with command-line overrides, the node
// published as g_node, and requests sent straight through its service callback.
#ifndef LIFT_CONTROL_TEST_SUPPORT_NODE_SETUP_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_NODE_SETUP_HPP_

#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_control_node.hpp"

namespace lift_control::test {

// (Re)initialises ROS with "--ros-args" followed by the given arguments, so the next node
// sees them as command-line overrides.
void InitRos(const std::vector<std::string>& ros_args = {});

// Creates the node under the given overrides and publishes it as g_node, as main does.
std::shared_ptr<LiftControl> MakeNode(const std::vector<std::string>& ros_args = {});

// Sends one request straight through the node's service callback.
LiftControlSrv::Response Call(LiftControl& node, int cmd, const std::string& data = "");

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_NODE_SETUP_HPP_
