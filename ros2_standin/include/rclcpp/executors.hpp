// Copyright 2026 lift_control authors
// Spinning a node without naming an executor: a temporary single-threaded one is used.
#ifndef ROS2_STANDIN__RCLCPP__EXECUTORS_HPP_
#define ROS2_STANDIN__RCLCPP__EXECUTORS_HPP_

#include <chrono>
#include <memory>

#include "rclcpp/executor.hpp"
#include "rclcpp/executors/single_threaded_executor.hpp"
#include "rclcpp/future_return_code.hpp"
#include "rclcpp/node.hpp"

namespace rclcpp {

void spin(rclcpp::Node::SharedPtr node_ptr);
void spin_some(rclcpp::Node::SharedPtr node_ptr);

namespace executors {

// Adds the node for the duration of the call; throws if it belongs to another executor.
template <typename NodeT = rclcpp::Node, typename FutureT, typename TimeRepT = int64_t,
          typename TimeT = std::milli>
rclcpp::FutureReturnCode spin_node_until_future_complete(
    rclcpp::Executor& executor, std::shared_ptr<NodeT> node_ptr, const FutureT& future,
    std::chrono::duration<TimeRepT, TimeT> timeout = std::chrono::duration<TimeRepT, TimeT>(-1)) {
  executor.add_node(node_ptr);
  auto retcode = executor.spin_until_future_complete(future, timeout);
  executor.remove_node(node_ptr);
  return retcode;
}

}  // namespace executors

template <typename NodeT = rclcpp::Node, typename FutureT, typename TimeRepT = int64_t,
          typename TimeT = std::milli>
rclcpp::FutureReturnCode spin_until_future_complete(
    std::shared_ptr<NodeT> node_ptr, const FutureT& future,
    std::chrono::duration<TimeRepT, TimeT> timeout = std::chrono::duration<TimeRepT, TimeT>(-1)) {
  rclcpp::executors::SingleThreadedExecutor executor;
  return executors::spin_node_until_future_complete<NodeT>(executor, node_ptr, future, timeout);
}

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__EXECUTORS_HPP_
