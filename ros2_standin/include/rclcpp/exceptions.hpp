// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__EXCEPTIONS_HPP_
#define ROS2_STANDIN__RCLCPP__EXCEPTIONS_HPP_

#include "rclcpp/exceptions/exceptions.hpp"

#endif  // ROS2_STANDIN__RCLCPP__EXCEPTIONS_HPP_
