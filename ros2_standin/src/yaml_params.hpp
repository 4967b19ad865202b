// Copyright 2026 lift_control authors
// Parameter values from YAML text, typed as rcl types them: an unquoted scalar is a bool if it is
// one of YAML's bool words, else an integer if strtoll takes all of it (base 0, so 010 is 8), else
// a double if strtod does (plus .inf/.nan), else a string; a quoted scalar is always a string.
#ifndef ROS2_STANDIN__SRC__YAML_PARAMS_HPP_
#define ROS2_STANDIN__SRC__YAML_PARAMS_HPP_

#include <string>

#include "arguments.hpp"
#include "rclcpp/parameter_value.hpp"

namespace rclcpp {
namespace detail {

rclcpp::ParameterValue TypeScalar(const std::string& text, bool quoted);

// The value of a `-p name:=value` rule. Throws std::runtime_error with the reason.
rclcpp::ParameterValue ParseYamlValue(const std::string& text);

// A parameters file: `<node>: ros__parameters: {...}` with namespaces as outer keys and "/**"
// style wildcards. Throws std::runtime_error with the reason.
void LoadParamsFile(const std::string& path, ParameterOverrideTable* table);

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__YAML_PARAMS_HPP_
