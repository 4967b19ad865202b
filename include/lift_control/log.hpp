// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LOG_HPP_
#define LIFT_CONTROL__LOG_HPP_

#include "rclcpp/rclcpp.hpp"

namespace lift_control {

// Every error line starts with one of these nine-digit codes, so operators can grep for
// the failure without reading the text.
enum ErrorCode : int {
  kSqlConnectFailed = 101200001,
  kEncryptFailed = 101200002,
  kDecryptFailed = 101200003,
  kDataLack = 101200004,
  kParseFailed = 101200005,
  kConfigFileOpenFailed = 101200006,
  kHttpRequestFailed = 101200007,
  kMapDataInvalid = 101200008,
  kLiftSystemMissing = 101200009,
  kUnsupported = 101200010,
  kCloudResponseInvalid = 101200011,
  kCloudResponseFailed = 101200012,
  kSqlDisconnected = 101200014,
};

// The logger of the one node; every line of the system goes out under its name.
rclcpp::Logger NodeLogger();

}  // namespace lift_control

// An error line: "ErrorCode: %d, " followed by the message, a string literal whose own
// placeholders the remaining arguments (at most eight) fill. A macro, so the line keeps the
// source location of the failure site and its format is one literal that the compiler checks
// against the arguments. ISO C++17 has no empty variadic part, so the message alone and the
// message with arguments take two spellings, picked by the number of arguments.
#define LIFT_CONTROL_LOG_ERROR(code, ...)                                                     \
  LIFT_CONTROL_LOG_ERROR_PICK_(__VA_ARGS__, LIFT_CONTROL_LOG_ERROR_ARGS_,                     \
                               LIFT_CONTROL_LOG_ERROR_ARGS_, LIFT_CONTROL_LOG_ERROR_ARGS_,    \
                               LIFT_CONTROL_LOG_ERROR_ARGS_, LIFT_CONTROL_LOG_ERROR_ARGS_,    \
                               LIFT_CONTROL_LOG_ERROR_ARGS_, LIFT_CONTROL_LOG_ERROR_ARGS_,    \
                               LIFT_CONTROL_LOG_ERROR_ARGS_, LIFT_CONTROL_LOG_ERROR_ONLY_, ~) \
  (code, __VA_ARGS__)
#define LIFT_CONTROL_LOG_ERROR_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, spelling, ...) spelling
#define LIFT_CONTROL_LOG_ERROR_ONLY_(code, message) \
  RCLCPP_ERROR(::lift_control::NodeLogger(), "ErrorCode: %d, " message, static_cast<int>(code))
#define LIFT_CONTROL_LOG_ERROR_ARGS_(code, message, ...)                                        \
  RCLCPP_ERROR(::lift_control::NodeLogger(), "ErrorCode: %d, " message, static_cast<int>(code), \
               __VA_ARGS__)

#endif  // LIFT_CONTROL__LOG_HPP_
