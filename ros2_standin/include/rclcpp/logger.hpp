// Copyright 2026 lift_control authors
// A named handle on an rcutils logger; the name is all there is to it.
#ifndef ROS2_STANDIN__RCLCPP__LOGGER_HPP_
#define ROS2_STANDIN__RCLCPP__LOGGER_HPP_

#include <memory>
#include <string>

#include "rcutils/logging.h"

namespace rclcpp {

class Logger;

Logger get_logger(const std::string& name);

class Logger {
 public:
  enum class Level {
    Unset = RCUTILS_LOG_SEVERITY_UNSET,
    Debug = RCUTILS_LOG_SEVERITY_DEBUG,
    Info = RCUTILS_LOG_SEVERITY_INFO,
    Warn = RCUTILS_LOG_SEVERITY_WARN,
    Error = RCUTILS_LOG_SEVERITY_ERROR,
    Fatal = RCUTILS_LOG_SEVERITY_FATAL,
  };

  Logger(const Logger&) = default;
  Logger& operator=(const Logger&) = default;

  const char* get_name() const { return name_ ? name_->c_str() : nullptr; }

  Logger get_child(const std::string& suffix) const;

  // Throws rclcpp::exceptions::RCLError when rcutils refuses the level.
  void set_level(Level level);

 private:
  friend Logger rclcpp::get_logger(const std::string& name);

  Logger() = default;
  explicit Logger(const std::string& name) : name_(std::make_shared<const std::string>(name)) {}

  std::shared_ptr<const std::string> name_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__LOGGER_HPP_
