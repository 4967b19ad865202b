// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__INIT_OPTIONS_HPP_
#define ROS2_STANDIN__RCLCPP__INIT_OPTIONS_HPP_

#include "rcl/allocator.h"

namespace rclcpp {

class InitOptions {
 public:
  // A signal shuts the context down only when this is set.
  bool shutdown_on_signal = true;

  explicit InitOptions(rcl_allocator_t allocator = rcl_get_default_allocator())
      : allocator_(allocator) {}
  InitOptions(const InitOptions& other) = default;
  InitOptions& operator=(const InitOptions& other) = default;
  virtual ~InitOptions() = default;

  bool auto_initialize_logging() const { return initialize_logging_; }
  InitOptions& auto_initialize_logging(bool initialize_logging) {
    initialize_logging_ = initialize_logging;
    return *this;
  }

 private:
  rcl_allocator_t allocator_;
  bool initialize_logging_ = true;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__INIT_OPTIONS_HPP_
