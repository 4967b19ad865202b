// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__CALL__CALL_OPTIONS_HPP_
#define LIFT_CONTROL__CALL__CALL_OPTIONS_HPP_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lift_control {

// What one run of lift_control_call sends, and where.
struct CallOptions {
  int32_t cmd = 0;
  std::string request_text;  // the command's request message in protobuf text format
  int32_t origin_floor = 0;
  int32_t target_floor = 0;
  int32_t open_time = 0;
  std::string lift_device_id;
  std::string service = "lift_control";
  // Bounds the whole call: finding the service and waiting for its answer.
  std::chrono::milliseconds timeout{10000};
  bool help = false;
};

// Exit statuses of lift_control_call.
constexpr int kCallAnswered = 0;
constexpr int kCallNoAnswer = 1;
constexpr int kCallBadArguments = 2;

// The arguments that are the program's own: everything but argv[0] and the ROS parts, each of
// which runs from "--ros-args" to a lone "--" or to the end, as rcl reads them.
std::vector<std::string> NonRosArguments(int argc, const char* const* argv);

// Reads the program's own arguments; false with a one-line reason when they do not make a call.
bool ParseCallOptions(const std::vector<std::string>& args, CallOptions* options,
                      std::string* error);

// The usage text, commands and their message types included.
std::string CallUsage();

}  // namespace lift_control

#endif  // LIFT_CONTROL__CALL__CALL_OPTIONS_HPP_
