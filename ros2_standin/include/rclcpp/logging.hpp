// Copyright 2026 lift_control authors
// The logging macros go straight to rcutils with the logger's name, so the line format, stream,
// colours, levels and output handler are rcutils' own. The first variadic argument must be a
// printf format string.
#ifndef ROS2_STANDIN__RCLCPP__LOGGING_HPP_
#define ROS2_STANDIN__RCLCPP__LOGGING_HPP_

#include <type_traits>

#include "rclcpp/logger.hpp"
#include "rcutils/logging_macros.h"

// Strips reference and cv from the argument's declared type, so a Logger or a const Logger&
// passes. A std::string or char* name fails at compile time with this message. decltype does not
// evaluate its operand, so the logger expression is evaluated only once, in the logging call.
#define RCLCPP_STANDIN_CHECK_LOGGER_(logger)                                                       \
  static_assert(::std::is_same<                                                                    \
                    typename std::remove_cv_t<typename std::remove_reference_t<decltype(logger)>>, \
                    typename ::rclcpp::Logger>::value,                                             \
                "First argument to logging macros must be an rclcpp::Logger")

// The do/while(0) makes the macro a single statement that needs its semicolon and nests safely in
// an unbraced if/else. Whether the line prints depends on the severity rcutils holds for the
// logger's name.
#define RCLCPP_DEBUG(logger, ...)                              \
  do {                                                         \
    RCLCPP_STANDIN_CHECK_LOGGER_(logger);                      \
    RCUTILS_LOG_DEBUG_NAMED((logger).get_name(), __VA_ARGS__); \
  } while (0)

// Same shape as RCLCPP_DEBUG, at Info severity.
#define RCLCPP_INFO(logger, ...)                              \
  do {                                                        \
    RCLCPP_STANDIN_CHECK_LOGGER_(logger);                     \
    RCUTILS_LOG_INFO_NAMED((logger).get_name(), __VA_ARGS__); \
  } while (0)

// Same shape as RCLCPP_DEBUG, at Warn severity.
#define RCLCPP_WARN(logger, ...)                              \
  do {                                                        \
    RCLCPP_STANDIN_CHECK_LOGGER_(logger);                     \
    RCUTILS_LOG_WARN_NAMED((logger).get_name(), __VA_ARGS__); \
  } while (0)

// Same shape as RCLCPP_DEBUG, at Error severity.
#define RCLCPP_ERROR(logger, ...)                              \
  do {                                                         \
    RCLCPP_STANDIN_CHECK_LOGGER_(logger);                      \
    RCUTILS_LOG_ERROR_NAMED((logger).get_name(), __VA_ARGS__); \
  } while (0)

// Same shape as RCLCPP_DEBUG, at Fatal severity.
#define RCLCPP_FATAL(logger, ...)                              \
  do {                                                         \
    RCLCPP_STANDIN_CHECK_LOGGER_(logger);                      \
    RCUTILS_LOG_FATAL_NAMED((logger).get_name(), __VA_ARGS__); \
  } while (0)

#endif  // ROS2_STANDIN__RCLCPP__LOGGING_HPP_
