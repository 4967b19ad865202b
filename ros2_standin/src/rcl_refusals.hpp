// Copyright 2026 lift_control authors
// What rcl answers when something is asked of a context that is not (or no longer) initialised,
// as the exceptions rclcpp turns those answers into, and the return codes those carry.
#ifndef ROS2_STANDIN__SRC__RCL_REFUSALS_HPP_
#define ROS2_STANDIN__SRC__RCL_REFUSALS_HPP_

#include <cstdint>

#include "rclcpp/context.hpp"

namespace rclcpp {
namespace detail {

// rcl's return codes for the failures that reach rclcpp's exceptions from here: the generic
// error (a failed DDS start or endpoint), an argument out of range, an uninitialised context or
// node, and a bad command line.
constexpr int32_t kRetError = 1;
constexpr int32_t kRetInvalidArgument = 11;
constexpr int32_t kRetNotInit = 101;
constexpr int32_t kRetNodeInvalid = 200;
constexpr int32_t kRetInvalidRosArgs = 1003;

// rcl's refusal of a context that is not initialised, as an RCLError whose context is `failed`
// ("failed to create guard condition").
[[noreturn]] void ThrowContextNotValid(const char* failed);

// Throws as rcl refuses to make what `failed` names when `context` was shut down: timers,
// guard conditions and wait sets check the context itself (ThrowContextNotValid); services and
// clients check it through their node (kRetNodeInvalid).
enum class ContextCheck { kContext, kThroughNode };
void RequireValidContext(const Context& context, ContextCheck check, const char* failed);

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__RCL_REFUSALS_HPP_
