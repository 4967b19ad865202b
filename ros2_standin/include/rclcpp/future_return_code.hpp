// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__FUTURE_RETURN_CODE_HPP_
#define ROS2_STANDIN__RCLCPP__FUTURE_RETURN_CODE_HPP_

#include <ostream>
#include <string>

namespace rclcpp {

// Declared order makes SUCCESS 0, INTERRUPTED 1 and TIMEOUT 2, the numbers shown in to_string's
// texts. Reordering the enumerators changes those numbers.
enum class FutureReturnCode { SUCCESS, INTERRUPTED, TIMEOUT };

// "SUCCESS (0)", "INTERRUPTED (1)", "TIMEOUT (2)".
std::string to_string(const FutureReturnCode& future_return_code);
std::ostream& operator<<(std::ostream& os, const FutureReturnCode& future_return_code);

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__FUTURE_RETURN_CODE_HPP_
