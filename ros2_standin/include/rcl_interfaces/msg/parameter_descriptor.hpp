// Copyright 2026 lift_control authors
// The descriptor message handed to declare_parameter. The ranges are bounded to one element in
// the interface definition; a plain vector stands in for the bounded one.
#ifndef ROS2_STANDIN__RCL_INTERFACES__MSG__PARAMETER_DESCRIPTOR_HPP_
#define ROS2_STANDIN__RCL_INTERFACES__MSG__PARAMETER_DESCRIPTOR_HPP_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rcl_interfaces/msg/floating_point_range.hpp"
#include "rcl_interfaces/msg/integer_range.hpp"

namespace rcl_interfaces {
namespace msg {

template <class ContainerAllocator>
struct ParameterDescriptor_ {
  using Type = ParameterDescriptor_<ContainerAllocator>;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;

  ParameterDescriptor_() = default;

  std::string name;
  uint8_t type{0};
  std::string description;
  std::string additional_constraints;
  bool read_only{false};
  bool dynamic_typing{false};
  std::vector<FloatingPointRange_<ContainerAllocator>> floating_point_range;
  std::vector<IntegerRange_<ContainerAllocator>> integer_range;

  bool operator==(const Type& other) const {
    return name == other.name && type == other.type && description == other.description &&
           additional_constraints == other.additional_constraints && read_only == other.read_only &&
           dynamic_typing == other.dynamic_typing &&
           floating_point_range == other.floating_point_range &&
           integer_range == other.integer_range;
  }
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using ParameterDescriptor = ParameterDescriptor_<std::allocator<void>>;

}  // namespace msg
}  // namespace rcl_interfaces

#endif  // ROS2_STANDIN__RCL_INTERFACES__MSG__PARAMETER_DESCRIPTOR_HPP_
