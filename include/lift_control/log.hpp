// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LOG_HPP_
#define LIFT_CONTROL__LOG_HPP_

#include <string>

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

// "ErrorCode: %d, " + message, with the code as the first format argument; the message
// may carry placeholders of its own, filled from the remaining arguments.
std::string ErrorFormat(const char* message);

}  // namespace lift_control

// A macro, so the line keeps the source location of the failure site.
#define LIFT_CONTROL_LOG_ERROR(code, message, ...)                                         \
  RCLCPP_ERROR(::lift_control::NodeLogger(), ::lift_control::ErrorFormat(message).c_str(), \
               static_cast<int>(code), ##__VA_ARGS__)

#endif  // LIFT_CONTROL__LOG_HPP_
