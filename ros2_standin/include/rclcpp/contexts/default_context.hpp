// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__CONTEXTS__DEFAULT_CONTEXT_HPP_
#define ROS2_STANDIN__RCLCPP__CONTEXTS__DEFAULT_CONTEXT_HPP_

#include "rclcpp/context.hpp"
#include "rclcpp/macros.hpp"

namespace rclcpp {
namespace contexts {

class DefaultContext : public rclcpp::Context {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(DefaultContext)
  DefaultContext() = default;
};

// The one context that init/ok/shutdown work on when given none; the same object for the whole
// process, so init after shutdown revives it.
DefaultContext::SharedPtr get_global_default_context();

}  // namespace contexts
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__CONTEXTS__DEFAULT_CONTEXT_HPP_
