// Copyright 2026 lift_control authors
#include "support/node_setup.hpp"

namespace lift_control::test {

void InitRos(const std::vector<std::string>& ros_args) {
  // rclcpp::init refuses a context that is already up, so one left running by an earlier test is
  // shut down first.
  if (rclcpp::ok()) rclcpp::shutdown();
  std::vector<std::string> args = {"lift_control_test", "--ros-args"};
  args.insert(args.end(), ros_args.begin(), ros_args.end());
  std::vector<const char*> argv;
  // The pointers point into args, which outlives the init call.
  for (const std::string& a : args) argv.push_back(a.c_str());
  rclcpp::init(static_cast<int>(argv.size()), argv.data());
}

std::shared_ptr<LiftControl> MakeNode(const std::vector<std::string>& ros_args) {
  // The old node is destroyed before its ROS context is shut down and a new one is started.
  g_node.reset();
  InitRos(ros_args);
  g_node = std::make_shared<LiftControl>();
  return g_node;
}

LiftControlSrv::Response Call(LiftControl& node, int cmd, const std::string& data) {
  auto request = std::make_shared<LiftControlSrv::Request>();
  request->cmd = cmd;
  request->data = data;
  auto response = std::make_shared<LiftControlSrv::Response>();
  node.HandleRequest(request, response);
  return *response;
}

}  // namespace lift_control::test
