// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__EXECUTORS__SINGLE_THREADED_EXECUTOR_HPP_
#define ROS2_STANDIN__RCLCPP__EXECUTORS__SINGLE_THREADED_EXECUTOR_HPP_

#include "rclcpp/executor.hpp"
#include "rclcpp/macros.hpp"

namespace rclcpp {
namespace executors {

class SingleThreadedExecutor : public rclcpp::Executor {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(SingleThreadedExecutor)

  explicit SingleThreadedExecutor(
      const rclcpp::ExecutorOptions& options = rclcpp::ExecutorOptions());
  ~SingleThreadedExecutor() override;

  // Returns normally when the context is shut down (a signal included) or on cancel().
  void spin() override;

 private:
  RCLCPP_DISABLE_COPY(SingleThreadedExecutor)
};

}  // namespace executors
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__EXECUTORS__SINGLE_THREADED_EXECUTOR_HPP_
