// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__NODE_OPTIONS_HPP_
#define ROS2_STANDIN__RCLCPP__NODE_OPTIONS_HPP_

#include <string>
#include <vector>

#include "rcl/allocator.h"
#include "rclcpp/context.hpp"
#include "rclcpp/contexts/default_context.hpp"
#include "rclcpp/parameter.hpp"

namespace rclcpp {

// Overrides are applied in this order, later ones winning: the global arguments of init (when
// use_global_arguments), the node's own arguments, then parameter_overrides.
class NodeOptions {
 public:
  // Starts with no context, no arguments, no overrides and global arguments in use.
  explicit NodeOptions(rcl_allocator_t allocator = rcl_get_default_allocator())
      : allocator_(allocator) {}
  NodeOptions(const NodeOptions& other) = default;
  NodeOptions& operator=(const NodeOptions& other) = default;
  virtual ~NodeOptions() = default;

  // A null context_ stands for the global default context, fetched on each call. Setting
  // context(nullptr) therefore returns to the default.
  rclcpp::Context::SharedPtr context() const {
    return context_ ? context_ : rclcpp::contexts::get_global_default_context();
  }
  // Setters return *this so that calls chain, as in NodeOptions().context(c).arguments(args).
  NodeOptions& context(rclcpp::Context::SharedPtr context) {
    context_ = context;
    return *this;
  }

  // Read like the ROS part of a command line: {"--ros-args", "-p", "name:=value", ...}.
  const std::vector<std::string>& arguments() const { return arguments_; }
  // Replaces the whole argument list; nothing is appended.
  NodeOptions& arguments(const std::vector<std::string>& arguments) {
    arguments_ = arguments;
    return *this;
  }

  // The non-const overload gives callers the list itself, so they can edit it in place.
  std::vector<rclcpp::Parameter>& parameter_overrides() { return parameter_overrides_; }
  const std::vector<rclcpp::Parameter>& parameter_overrides() const { return parameter_overrides_; }
  NodeOptions& parameter_overrides(const std::vector<rclcpp::Parameter>& parameter_overrides) {
    parameter_overrides_ = parameter_overrides;
    return *this;
  }

  // Appends one entry; a name given twice stays in the list twice. ParameterValue's constructors
  // decide which ParameterT types are accepted.
  template <typename ParameterT>
  NodeOptions& append_parameter_override(const std::string& name, const ParameterT& value) {
    parameter_overrides_.emplace_back(name, rclcpp::ParameterValue(value));
    return *this;
  }

  // When false, init's global arguments are skipped for this node, and only the node's own
  // arguments and parameter_overrides apply.
  bool use_global_arguments() const { return use_global_arguments_; }
  NodeOptions& use_global_arguments(bool use_global_arguments) {
    use_global_arguments_ = use_global_arguments;
    return *this;
  }

  const rcl_allocator_t& allocator() const { return allocator_; }
  NodeOptions& allocator(rcl_allocator_t allocator) {
    allocator_ = allocator;
    return *this;
  }

 private:
  // Stays null until context() is given one; copies of the options share the same context object.
  rclcpp::Context::SharedPtr context_;
  std::vector<std::string> arguments_;
  std::vector<rclcpp::Parameter> parameter_overrides_;
  bool use_global_arguments_ = true;
  rcl_allocator_t allocator_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__NODE_OPTIONS_HPP_
