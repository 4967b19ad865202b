// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCL_INTERFACES__MSG__LIST_PARAMETERS_RESULT_HPP_
#define ROS2_STANDIN__RCL_INTERFACES__MSG__LIST_PARAMETERS_RESULT_HPP_

#include <memory>
#include <string>
#include <vector>

namespace rcl_interfaces {
namespace msg {

// A default result holds no names and no prefixes.
template <class ContainerAllocator>
struct ListParametersResult_ {
  using Type = ListParametersResult_<ContainerAllocator>;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;

  ListParametersResult_() = default;

  std::vector<std::string> names;
  std::vector<std::string> prefixes;

  bool operator==(const Type& other) const {
    // Vector equality needs both lists to match in length, order and each string. The same names
    // in another order make two results unequal, and duplicates count.
    return names == other.names && prefixes == other.prefixes;
  }
  // Defined as the negation of operator==, so the two never disagree.
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using ListParametersResult = ListParametersResult_<std::allocator<void>>;

}  // namespace msg
}  // namespace rcl_interfaces

#endif  // ROS2_STANDIN__RCL_INTERFACES__MSG__LIST_PARAMETERS_RESULT_HPP_
