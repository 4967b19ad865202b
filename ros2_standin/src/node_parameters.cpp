// Copyright 2026 lift_control authors
// Parameter declaration and look-up. Types are checked exactly: no numeric conversion, so an
// integer parameter refuses 3306.0 and a double refuses 5.
#include <algorithm>

#include "rclcpp/node.hpp"

namespace rclcpp {

// Declaring the same name twice throws. The descriptor's name is always replaced by `name`. With
// static typing, the type comes from the default, so a NOT_SET default throws even when an
// override exists. An override wins unless ignore_override is set, and its type must match
// exactly: an integer default with an override of 3306.0 throws. With dynamic typing, the caller's
// descriptor type is kept and no check runs.
const rclcpp::ParameterValue& Node::declare_parameter(
    const std::string& name, const rclcpp::ParameterValue& default_value,
    const rcl_interfaces::msg::ParameterDescriptor& parameter_descriptor, bool ignore_override) {
  if (name.empty()) {
    throw exceptions::InvalidParametersException("parameter name must not be empty");
  }
  std::lock_guard<std::mutex> lock(parameters_mutex_);
  if (parameters_.count(name) != 0) {
    throw exceptions::ParameterAlreadyDeclaredException("parameter '" + name +
                                                        "' has already been declared");
  }
  rcl_interfaces::msg::ParameterDescriptor descriptor = parameter_descriptor;
  descriptor.name = name;
  if (!descriptor.dynamic_typing) {
    descriptor.type = default_value.get_type();
    if (default_value.get_type() == PARAMETER_NOT_SET) {
      throw exceptions::InvalidParameterTypeException(
          name, "cannot declare a statically typed parameter with an uninitialized value");
    }
  }
  const auto override_it = overrides_.find(name);
  const rclcpp::ParameterValue& initial =
      (override_it != overrides_.end() && !ignore_override) ? override_it->second : default_value;
  const auto declared_type = static_cast<ParameterType>(descriptor.type);
  if (!descriptor.dynamic_typing && declared_type != initial.get_type()) {
    throw exceptions::InvalidParameterTypeException(
        name, "Wrong parameter type, parameter {" + name + "} is of type {" +
                  rclcpp::to_string(declared_type) + "}, setting it to {" +
                  rclcpp::to_string(initial.get_type()) + "} is not allowed.");
  }
  auto& stored = parameters_[name];
  stored.value = initial;
  stored.descriptor = descriptor;
  return stored.value;
}

bool Node::has_parameter(const std::string& name) const {
  std::lock_guard<std::mutex> lock(parameters_mutex_);
  return parameters_.count(name) != 0;
}

rclcpp::Parameter Node::get_parameter(const std::string& name) const {
  std::lock_guard<std::mutex> lock(parameters_mutex_);
  const auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    throw exceptions::ParameterNotDeclaredException(name);
  }
  return rclcpp::Parameter(name, it->second.value);
}

rcl_interfaces::msg::ListParametersResult Node::list_parameters(
    const std::vector<std::string>& prefixes, uint64_t depth) const {
  static constexpr char kSeparator = '.';
  // Dots in `part` below the listed level; depth 0 means no limit.
  auto within_depth = [depth](const std::string& part) {
    // With no prefixes and depth 1, "x" (no dots) is listed but "a.b" (one dot) is not.
    return depth == 0 ||
           static_cast<uint64_t>(std::count(part.begin(), part.end(), kSeparator)) < depth;
  };
  rcl_interfaces::msg::ListParametersResult result;
  std::lock_guard<std::mutex> lock(parameters_mutex_);
  for (const auto& entry : parameters_) {
    const std::string& name = entry.first;
    bool listed = prefixes.empty() && within_depth(name);
    for (const auto& prefix : prefixes) {
      // A prefix matches the name itself or a name that continues after a dot, so prefix "a"
      // covers "a.b" but not "ab".
      if (name == prefix ||
          (name.rfind(prefix + kSeparator, 0) == 0 && within_depth(name.substr(prefix.size())))) {
        listed = true;
      }
    }
    if (!listed) {
      continue;
    }
    result.names.push_back(name);
    // The part before the last dot is recorded once as a prefix. For example,
    // "qos_overrides./parameter_events.publisher.depth" yields
    // "qos_overrides./parameter_events.publisher". Names and prefixes follow the iteration order
    // of parameters_.
    const auto last = name.find_last_of(kSeparator);
    if (last != std::string::npos) {
      const std::string prefix = name.substr(0, last);
      if (std::find(result.prefixes.begin(), result.prefixes.end(), prefix) ==
          result.prefixes.end()) {
        result.prefixes.push_back(prefix);
      }
    }
  }
  return result;
}

}  // namespace rclcpp
