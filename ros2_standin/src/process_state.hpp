// Copyright 2026 lift_control authors
// Process-wide state shared by the context, the logging set-up and the signal handler.
#ifndef ROS2_STANDIN__SRC__PROCESS_STATE_HPP_
#define ROS2_STANDIN__SRC__PROCESS_STATE_HPP_

#include <memory>

#include "arguments.hpp"
#include "rclcpp/context.hpp"

namespace rclcpp {
namespace detail {

// Contexts between init and shutdown, for the signal handler to shut down.
void RegisterValidContext(const std::weak_ptr<Context>& context);
void UnregisterValidContext(const Context* context);
void ShutdownContextsOnSignal();

// Counted: the first context to acquire configures rcutils from its arguments (handler, levels),
// and the last release puts the plain console handler back.
void AcquireLogging(const Arguments& arguments);
void ReleaseLogging();

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__PROCESS_STATE_HPP_
