// Copyright 2026 lift_control authors
// A callback group holds its timers, services and clients weakly: an entity lives as long as
// its owner keeps the handle, and the group forgets it afterwards.
#ifndef ROS2_STANDIN__RCLCPP__CALLBACK_GROUP_HPP_
#define ROS2_STANDIN__RCLCPP__CALLBACK_GROUP_HPP_

#include <memory>
#include <mutex>
#include <vector>

#include "rclcpp/macros.hpp"

namespace rclcpp {

class TimerBase;
class ServiceBase;
class ClientBase;
class Node;
class Executor;

enum class CallbackGroupType {
  MutuallyExclusive,
  Reentrant,
};

class CallbackGroup {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(CallbackGroup)

  explicit CallbackGroup(CallbackGroupType group_type,
                         bool automatically_add_to_executor_with_node = true)
      : type_(group_type), automatically_add_(automatically_add_to_executor_with_node) {}

  CallbackGroupType type() const { return type_; }
  // Only such groups are served by the executor their node was added to; there is no
  // add_callback_group here, so a group created without it is never served.
  bool automatically_add_to_executor_with_node() const { return automatically_add_; }

 private:
  RCLCPP_DISABLE_COPY(CallbackGroup)
  friend class Node;
  friend class Executor;

  struct Entities {
    std::vector<std::shared_ptr<TimerBase>> timers;
    std::vector<std::shared_ptr<ServiceBase>> services;
    std::vector<std::shared_ptr<ClientBase>> clients;

    // Lets the members go and keeps the capacity.
    void Clear() {
      timers.clear();
      services.clear();
      clients.clear();
    }
  };

  void add_timer(const std::shared_ptr<TimerBase>& timer);
  void add_service(const std::shared_ptr<ServiceBase>& service);
  void add_client(const std::shared_ptr<ClientBase>& client);
  // Appends the live members to `out` and forgets the dead ones.
  void CollectEntities(Entities* out);

  const CallbackGroupType type_;
  const bool automatically_add_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<TimerBase>> timers_;
  std::vector<std::weak_ptr<ServiceBase>> services_;
  std::vector<std::weak_ptr<ClientBase>> clients_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__CALLBACK_GROUP_HPP_
