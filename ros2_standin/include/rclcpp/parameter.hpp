// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__PARAMETER_HPP_
#define ROS2_STANDIN__RCLCPP__PARAMETER_HPP_

#include <cstdint>
#include <string>

#include "rclcpp/parameter_value.hpp"

namespace rclcpp {

// A named parameter value, as NodeOptions overrides and get_parameter carry it.
class Parameter {
 public:
  Parameter() = default;
  // The value stays unset (PARAMETER_NOT_SET), because a default ParameterValue holds
  // std::monostate.
  explicit Parameter(const std::string& name) : name_(name) {}
  Parameter(const std::string& name, const ParameterValue& value) : name_(name), value_(value) {}
  // Accepts any type that ParameterValue has an explicit constructor for, and fails to compile for
  // others; Parameter("depth", 5) stores int64_t 5 of type PARAMETER_INTEGER.
  template <typename ValueTypeT>
  Parameter(const std::string& name, ValueTypeT value) : Parameter(name, ParameterValue(value)) {}

  // Both the name and the stored type must match, so an integer 5 and a double 5.0 under the same
  // name are unequal.
  bool operator==(const Parameter& rhs) const { return name_ == rhs.name_ && value_ == rhs.value_; }
  bool operator!=(const Parameter& rhs) const { return !(*this == rhs); }

  ParameterType get_type() const { return value_.get_type(); }
  std::string get_type_name() const { return rclcpp::to_string(get_type()); }
  const std::string& get_name() const { return name_; }
  const ParameterValue& get_parameter_value() const { return value_; }

  template <typename T>
  decltype(auto) get_value() const {
    return value_.get<T>();
  }

  bool as_bool() const { return get_value<bool>(); }
  // No conversion happens: a double value throws ParameterTypeException here rather than being
  // truncated.
  int64_t as_int() const { return get_value<int64_t>(); }
  double as_double() const { return get_value<double>(); }
  const std::string& as_string() const { return get_value<std::string>(); }

 private:
  std::string name_;
  ParameterValue value_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__PARAMETER_HPP_
