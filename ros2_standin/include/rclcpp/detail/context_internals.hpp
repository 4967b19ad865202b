// Copyright 2026 lift_control authors
// What a context keeps for the in-process transport: a change counter with a condition variable
// that executors and clients sleep on, the services offered in this process, and the command-line
// rules parsed at init. Not part of the rclcpp API.
#ifndef ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_
#define ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace rclcpp {

class ServiceBase;

namespace detail {

struct Arguments;

class ContextInternals {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Something a sleeper may care about happened: work arrived, a timer or entity was added,
  // a spin was cancelled, the context was shut down.
  void Notify();
  uint64_t Generation() const;
  // Sleeps until Notify() has run since `seen` was read, or until the deadline if one is given.
  // Reading the generation before looking for work is what makes a wake-up impossible to miss.
  void WaitForChange(uint64_t seen, std::optional<TimePoint> deadline) const;

  void AddService(const std::string& name, std::type_index type,
                  const std::shared_ptr<ServiceBase>& service);
  void RemoveService(const ServiceBase* service);
  std::shared_ptr<ServiceBase> FindService(const std::string& name, std::type_index type) const;

  void SetGlobalArguments(std::shared_ptr<const Arguments> arguments);
  std::shared_ptr<const Arguments> GlobalArguments() const;

 private:
  struct ServiceEntry {
    std::string name;
    std::type_index type;
    const ServiceBase* key;
    std::weak_ptr<ServiceBase> service;
  };

  mutable std::mutex wake_mutex_;
  mutable std::condition_variable wake_cv_;
  uint64_t generation_ = 0;

  mutable std::mutex state_mutex_;
  std::vector<ServiceEntry> services_;
  std::shared_ptr<const Arguments> global_arguments_;
};

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_
