// Copyright 2026 lift_control authors
#include <exception>
#include <iostream>
#include <string>

#include "lift_control/call/call_options.hpp"
#include "lift_control/call/command_messages.hpp"
#include "lift_control/call/service_call.hpp"
#include "rclcpp/rclcpp.hpp"

// Exit codes: kCallBadArguments when the options or the request text are rejected; both checks run
// before rclcpp::init, so no context is started in that case. kCallNoAnswer when no answer arrives
// or rclcpp throws. kCallAnswered for --help and for any answer, whatever its result value.
int main(int argc, char** argv) {
  using lift_control::CallOptions;
  CallOptions options;
  std::string error;
  if (!lift_control::ParseCallOptions(lift_control::NonRosArguments(argc, argv), &options,
                                      &error)) {
    std::cerr << "lift_control_call: " << error << "\n"
              << "Try 'lift_control_call --help' for the commands and options." << std::endl;
    return lift_control::kCallBadArguments;
  }
  if (options.help) {
    std::cout << lift_control::CallUsage();
    return lift_control::kCallAnswered;
  }
  // The service fields are copied whatever the command. The node reads them only for the device
  // commands.
  vantorel_protocol::srv::LiftControlSrv::Request request;
  request.cmd = options.cmd;
  request.origin_floor = options.origin_floor;
  request.target_floor = options.target_floor;
  request.open_time = options.open_time;
  request.lift_device_id = options.lift_device_id;
  if (!lift_control::EncodeRequest(options.cmd, options.request_text, &request.data, &error)) {
    std::cerr << "lift_control_call: " << error << std::endl;
    return lift_control::kCallBadArguments;
  }

  // rclcpp reports a bad --ros-args part or a middleware that fails to start by throwing.
  try {
    rclcpp::init(argc, argv);
    vantorel_protocol::srv::LiftControlSrv::Response response;
    const bool answered = lift_control::CallLiftControl(options, request, &response, &error);
    // The caller's node is destroyed inside CallLiftControl, before the context is shut down here.
    // The answer is printed only after shutdown.
    rclcpp::shutdown();
    if (!answered) {
      std::cerr << "lift_control_call: " << error << std::endl;
      return lift_control::kCallNoAnswer;
    }
    std::cout << lift_control::DescribeResponse(options.cmd, response.result, response.data)
              << std::flush;
    return lift_control::kCallAnswered;
  } catch (const std::exception& e) {
    std::cerr << "lift_control_call: " << e.what() << std::endl;
    return lift_control::kCallNoAnswer;
  }
}
