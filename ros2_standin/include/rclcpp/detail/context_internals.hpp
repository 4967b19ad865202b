// Copyright 2026 lift_control authors
// What a context keeps besides its validity: a change counter with a condition variable that
// executors and clients sleep on, the DDS participant of its nodes, and the command-line rules
// and domain id read at init. Not part of the rclcpp API.
#ifndef ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_
#define ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rclcpp {

namespace detail {

struct Arguments;
class DdsParticipant;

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

  // Created when the first node needs it; throws exceptions::RCLError when DDS cannot start.
  std::shared_ptr<DdsParticipant> Participant();
  // At shutdown: every DDS entity of the context goes; the next init starts a new participant.
  void CloseParticipant();

  // Waiting for a service first starts the context's graph listener, which needs a valid
  // context; once started it stays until the next init. Throws exceptions::RCLError when the
  // context is not valid and it was not started yet.
  void StartGraphListener(bool context_valid);
  void ResetGraphListener();

  void SetGlobalArguments(std::shared_ptr<const Arguments> arguments);
  std::shared_ptr<const Arguments> GlobalArguments() const;
  // Read at init, as rcl reads ROS_DOMAIN_ID once; the next participant joins this domain.
  void SetDomainId(uint32_t domain_id);

 private:
  mutable std::mutex wake_mutex_;
  mutable std::condition_variable wake_cv_;
  uint64_t generation_ = 0;

  mutable std::mutex state_mutex_;
  std::shared_ptr<DdsParticipant> participant_;
  bool graph_listener_started_ = false;
  std::shared_ptr<const Arguments> global_arguments_;
  uint32_t domain_id_ = 0;
};

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__DETAIL__CONTEXT_INTERNALS_HPP_
