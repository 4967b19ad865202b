// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCL_INTERFACES__MSG__FLOATING_POINT_RANGE_HPP_
#define ROS2_STANDIN__RCL_INTERFACES__MSG__FLOATING_POINT_RANGE_HPP_

#include <memory>

namespace rcl_interfaces {
namespace msg {

// A default-constructed range has every field at 0.0, as the braced initialisers set them.
template <class ContainerAllocator>
struct FloatingPointRange_ {
  using Type = FloatingPointRange_<ContainerAllocator>;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;

  FloatingPointRange_() = default;

  double from_value{0.0};
  double to_value{0.0};
  double step{0.0};

  bool operator==(const Type& other) const {
    // Doubles are compared exactly, field by field: a NaN in any field makes a range unequal even
    // to itself, while 0.0 and -0.0 compare equal.
    return from_value == other.from_value && to_value == other.to_value && step == other.step;
  }
  // Defined through operator==, so the two never disagree.
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using FloatingPointRange = FloatingPointRange_<std::allocator<void>>;

}  // namespace msg
}  // namespace rcl_interfaces

#endif  // ROS2_STANDIN__RCL_INTERFACES__MSG__FLOATING_POINT_RANGE_HPP_
