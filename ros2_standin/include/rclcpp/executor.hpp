// Copyright 2026 lift_control authors
// Runs the due timers and queued service requests and client answers of its nodes' callback
// groups, one at a time, on the thread that spins. Spinning sleeps on the context's change
// counter (no polling) and returns once the context is shut down or cancel() is called.
#ifndef ROS2_STANDIN__RCLCPP__EXECUTOR_HPP_
#define ROS2_STANDIN__RCLCPP__EXECUTOR_HPP_

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "rclcpp/context.hpp"
#include "rclcpp/executor_options.hpp"
#include "rclcpp/future_return_code.hpp"
#include "rclcpp/macros.hpp"
#include "rclcpp/node.hpp"
#include "rclcpp/utilities.hpp"

namespace rclcpp {

class Executor {
 public:
  RCLCPP_SMART_PTR_ALIASES_ONLY(Executor)

  explicit Executor(const rclcpp::ExecutorOptions& options = rclcpp::ExecutorOptions());
  // Releases its nodes so that another executor may take them.
  virtual ~Executor();

  virtual void spin() = 0;

  // Throws std::runtime_error when the node already belongs to an executor.
  virtual void add_node(std::shared_ptr<rclcpp::Node> node_ptr, bool notify = true);
  virtual void remove_node(std::shared_ptr<rclcpp::Node> node_ptr, bool notify = true);

  // Runs what is ready right now, each item once, and returns; 0 means no time limit.
  virtual void spin_some(std::chrono::nanoseconds max_duration = std::chrono::nanoseconds(0));
  // Waits up to `timeout` (negative: for ever) for one item and runs it.
  virtual void spin_once(std::chrono::nanoseconds timeout = std::chrono::nanoseconds(-1));

  // SUCCESS once the future is ready, TIMEOUT when the timeout passes first, INTERRUPTED when
  // the context is shut down or the spin cancelled. FutureT needs only a const wait_for.
  template <typename FutureT, typename TimeRepT = int64_t, typename TimeT = std::milli>
  FutureReturnCode spin_until_future_complete(
      const FutureT& future,
      std::chrono::duration<TimeRepT, TimeT> timeout = std::chrono::duration<TimeRepT, TimeT>(-1)) {
    if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      return FutureReturnCode::SUCCESS;
    }
    const auto timeout_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    const auto end_time = std::chrono::steady_clock::now() + timeout_ns;
    auto timeout_left = timeout_ns;
    SpinGuard guard(this, "spin_until_future_complete() called while already spinning");
    while (rclcpp::ok(context_) && spinning.load()) {
      spin_once_impl(timeout_left);
      if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        return FutureReturnCode::SUCCESS;
      }
      if (timeout_ns < std::chrono::nanoseconds::zero()) {
        continue;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= end_time) {
        return FutureReturnCode::TIMEOUT;
      }
      timeout_left = end_time - now;
    }
    return FutureReturnCode::INTERRUPTED;
  }

  // Makes the current spin return; safe from any thread.
  void cancel();

 protected:
  // Marks the executor as spinning for its lifetime; throws if it already was.
  class SpinGuard {
   public:
    SpinGuard(Executor* executor, const char* already_spinning_message);
    ~SpinGuard();

   private:
    Executor* executor_;
  };

  // One wait of at most `timeout` (negative: unbounded) unless something is ready already,
  // then runs at most one item.
  void spin_once_impl(std::chrono::nanoseconds timeout);

  std::atomic_bool spinning;
  rclcpp::Context::SharedPtr context_;

 private:
  RCLCPP_DISABLE_COPY(Executor)

  struct Work;
  using TimePoint = std::chrono::steady_clock::time_point;

  // Fills entities_ with what the live nodes' groups hold now; the caller clears it when done,
  // so that the executor keeps no entity alive between looks.
  void CollectEntities();
  // The first ready item in the order timers, services, clients; `next_due` gets the earliest
  // time a timer of this executor becomes due.
  bool NextReady(Work* work, std::optional<TimePoint>* next_due);
  // NextReady's search through entities_, already collected.
  bool FirstReady(Work* work, std::optional<TimePoint>* next_due);
  static void Execute(const Work& work);

  std::mutex nodes_mutex_;
  std::vector<std::weak_ptr<rclcpp::Node>> nodes_;
  // Used only by the spinning thread, and kept between looks for their capacity: the executor
  // looks for work several times per request.
  std::vector<std::shared_ptr<rclcpp::Node>> live_nodes_;
  std::vector<CallbackGroup::SharedPtr> groups_;
  CallbackGroup::Entities entities_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__EXECUTOR_HPP_
