// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCL_INTERFACES__MSG__INTEGER_RANGE_HPP_
#define ROS2_STANDIN__RCL_INTERFACES__MSG__INTEGER_RANGE_HPP_

#include <cstdint>
#include <memory>

namespace rcl_interfaces {
namespace msg {

// A default range has every field at zero, so an untouched range spans only 0.
template <class ContainerAllocator>
struct IntegerRange_ {
  using Type = IntegerRange_<ContainerAllocator>;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;

  IntegerRange_() = default;

  int64_t from_value{0};
  int64_t to_value{0};
  // The step is unsigned while the bounds are signed, so it cannot hold a negative step: assigning
  // -1 here wraps to the largest uint64_t.
  uint64_t step{0};

  bool operator==(const Type& other) const {
    // All three fields are compared exactly; integers have no NaN, so a range always equals
    // itself.
    return from_value == other.from_value && to_value == other.to_value && step == other.step;
  }
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using IntegerRange = IntegerRange_<std::allocator<void>>;

}  // namespace msg
}  // namespace rcl_interfaces

#endif  // ROS2_STANDIN__RCL_INTERFACES__MSG__INTEGER_RANGE_HPP_
