// Copyright 2026 lift_control authors
#include "rclcpp/executor.hpp"

#include <algorithm>
#include <string>

#include "rcl_refusals.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/executors.hpp"
#include "rclcpp/executors/single_threaded_executor.hpp"

namespace rclcpp {

// One unit of ready work. Each Work built in this file sets exactly one of the three pointers, and
// Execute tests timer, then service, then client. A default-constructed Work has all three null,
// and Execute does nothing with it. The shared pointers keep the entity alive while it runs, even
// after entities_ has been cleared.
struct Executor::Work {
  TimerBase::SharedPtr timer;
  ServiceBase::SharedPtr service;
  ClientBase::SharedPtr client;
};

namespace {

// Beyond this a timeout is as good as none, and adding it to now() could overflow.
constexpr std::chrono::hours kUnboundedTimeout(24 * 365 * 100);

}  // namespace

// With no context in the options, the executor falls back to the global default context. The check
// then throws if that context has already been shut down.
Executor::Executor(const rclcpp::ExecutorOptions& options)
    : spinning(false),
      context_(options.context ? options.context : contexts::get_global_default_context()) {
  // rclcpp's executor makes its interrupt guard condition in the context first.
  detail::RequireValidContext(*context_, detail::ContextCheck::kContext,
                              "failed to create guard condition");
}

// Clears the flag on every node that is still alive, so each can be added to another executor
// afterwards. Expired entries are skipped.
Executor::~Executor() {
  std::lock_guard<std::mutex> lock(nodes_mutex_);
  for (const auto& weak : nodes_) {
    if (auto node = weak.lock()) {
      node->associated_with_executor_ = false;
    }
  }
}

void Executor::add_node(std::shared_ptr<rclcpp::Node> node_ptr, bool notify) {
  // exchange tests and sets the flag in one atomic step, so two executors adding the same node at
  // once cannot both succeed. A refused node is not pushed, and its flag stays set for the
  // executor that owns it.
  if (node_ptr->associated_with_executor_.exchange(true)) {
    throw std::runtime_error(std::string("Node '") + node_ptr->get_fully_qualified_name() +
                             "' has already been added to an executor.");
  }
  {
    std::lock_guard<std::mutex> lock(nodes_mutex_);
    nodes_.push_back(node_ptr);
  }
  // Wakes an executor blocked in spin_once_impl, so its next collection includes the new node's
  // entities.
  if (notify) {
    detail::GetInternals(*context_).Notify();
  }
}

void Executor::remove_node(std::shared_ptr<rclcpp::Node> node_ptr, bool notify) {
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(nodes_mutex_);
    // Each weak entry is locked for the comparison, and only the first match is erased.
    auto it = std::find_if(nodes_.begin(), nodes_.end(),
                           [&node_ptr](const auto& weak) { return weak.lock() == node_ptr; });
    if (it != nodes_.end()) {
      nodes_.erase(it);
      found = true;
    }
  }
  // On failure the node's flag is left alone, so a node that belongs to a different executor stays
  // associated with it.
  if (!found) {
    throw std::runtime_error("Node needs to be associated with this executor.");
  }
  node_ptr->associated_with_executor_ = false;
  if (notify) {
    detail::GetInternals(*context_).Notify();
  }
}

// Only one spin call at a time per executor. If the flag was already set, the constructor throws,
// no destructor runs, and the running spin keeps its flag.
Executor::SpinGuard::SpinGuard(Executor* executor, const char* already_spinning_message)
    : executor_(executor) {
  if (executor_->spinning.exchange(true)) {
    throw std::runtime_error(already_spinning_message);
  }
}

Executor::SpinGuard::~SpinGuard() { executor_->spinning.store(false); }

// The start time is taken before the guard, so the time spent checking counts against
// max_duration. A zero or negative max_duration means no limit. For example, with 10ms and a first
// callback that takes 12ms, every remaining item is skipped.
void Executor::spin_some(std::chrono::nanoseconds max_duration) {
  const auto start = std::chrono::steady_clock::now();
  SpinGuard guard(this, "spin_some() called while already spinning");
  // What is ready now runs once each; what turns ready meanwhile is left for the next call.
  std::vector<Work> ready;
  const auto now = std::chrono::steady_clock::now();
  CollectEntities();
  // The snapshot keeps the order timers, services, clients. Timers are claimed against the single
  // `now` read above.
  for (const auto& timer : entities_.timers) {
    if (timer->Claim(now)) {
      ready.push_back(Work{timer, nullptr, nullptr});
    }
  }
  for (const auto& service : entities_.services) {
    if (service->HasPendingRequest()) {
      ready.push_back(Work{nullptr, service, nullptr});
    }
  }
  for (const auto& client : entities_.clients) {
    if (client->HasPendingResponse()) {
      ready.push_back(Work{nullptr, nullptr, client});
    }
  }
  // The Work entries hold their own shared pointers, so the entity lists can be emptied before
  // anything runs.
  entities_.Clear();
  for (const auto& work : ready) {
    // Checked before each item, so a cancel() or shutdown from inside a callback stops the items
    // that remain.
    if (!rclcpp::ok(context_) || !spinning.load()) {
      break;
    }
    if (max_duration.count() > 0 && std::chrono::steady_clock::now() - start >= max_duration) {
      break;
    }
    Execute(work);
  }
}

void Executor::spin_once(std::chrono::nanoseconds timeout) {
  SpinGuard guard(this, "spin_once() called while already spinning");
  spin_once_impl(timeout);
}

// The flag is set before notifying, which is the order the generation check in spin_once_impl
// relies on. A cancel() made while nothing is spinning has no lasting effect, because the next
// SpinGuard sets the flag again.
void Executor::cancel() {
  spinning.store(false);
  detail::GetInternals(*context_).Notify();
}

// Runs at most one item. A zero timeout only polls, and a negative one waits with no deadline
// except the next timer's due time. A positive timeout below kUnboundedTimeout caps the wait at
// start plus timeout; larger values count as unbounded. For example, with a 50ms timeout and a
// timer due in 20ms, the wait ends at 20ms; with the timer due in 80ms, it ends at 50ms.
void Executor::spin_once_impl(std::chrono::nanoseconds timeout) {
  auto& internals = detail::GetInternals(*context_);
  const auto start = std::chrono::steady_clock::now();
  // Shutdown and cancel change their flag before notifying, so a flag checked after reading the
  // generation is either seen here or wakes the wait below.
  const uint64_t seen = internals.Generation();
  if (!rclcpp::ok(context_) || !spinning.load()) {
    return;
  }
  Work work;
  std::optional<TimePoint> next_due;
  if (!NextReady(&work, &next_due)) {
    if (timeout.count() == 0) {
      return;
    }
    std::optional<TimePoint> wake_at = next_due;
    if (timeout.count() > 0 && timeout < kUnboundedTimeout) {
      const TimePoint deadline = start + timeout;
      if (!wake_at || deadline < *wake_at) {
        wake_at = deadline;
      }
    }
    // Returns when the generation moves past `seen` or when wake_at passes. One more look is taken
    // after that. If nothing is ready then (the timeout expired, or the change was unrelated), it
    // returns without running anything, and spin() simply calls again.
    internals.WaitForChange(seen, wake_at);
    if (!rclcpp::ok(context_) || !spinning.load() || !NextReady(&work, &next_due)) {
      return;
    }
  }
  Execute(work);
}

// Live nodes are copied out under the lock, so gathering groups and entities runs without holding
// nodes_mutex_. Expired nodes are pruned on the way. The scratch vectors are cleared at the end,
// so no node or group stays referenced between calls. Entities are appended to entities_, which
// callers clear afterwards.
void Executor::CollectEntities() {
  {
    std::lock_guard<std::mutex> lock(nodes_mutex_);
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [this](const std::weak_ptr<rclcpp::Node>& weak) {
                                  auto node = weak.lock();
                                  if (!node) {
                                    return true;
                                  }
                                  live_nodes_.push_back(std::move(node));
                                  return false;
                                }),
                 nodes_.end());
  }
  for (const auto& node : live_nodes_) {
    node->GroupsForExecutor(&groups_);
  }
  for (const auto& group : groups_) {
    group->CollectEntities(&entities_);
  }
  groups_.clear();
  live_nodes_.clear();
}

bool Executor::NextReady(Work* work, std::optional<TimePoint>* next_due) {
  CollectEntities();
  const bool found = FirstReady(work, next_due);
  entities_.Clear();
  return found;
}

// Priority is timers, then services, then clients, each in collection order. next_due covers only
// the timers examined before any early return. It matters only when false is returned, and then
// every timer has been examined.
bool Executor::FirstReady(Work* work, std::optional<TimePoint>* next_due) {
  const auto now = std::chrono::steady_clock::now();
  next_due->reset();
  for (const auto& timer : entities_.timers) {
    if (timer->Claim(now)) {
      *work = Work{timer, nullptr, nullptr};
      return true;
    }
    const auto due = timer->NextDue();
    // Keeps the earliest due time. Timers that report no due time are left out.
    if (due && (!*next_due || *due < **next_due)) {
      *next_due = due;
    }
  }
  for (const auto& service : entities_.services) {
    if (service->HasPendingRequest()) {
      *work = Work{nullptr, service, nullptr};
      return true;
    }
  }
  for (const auto& client : entities_.clients) {
    if (client->HasPendingResponse()) {
      *work = Work{nullptr, nullptr, client};
      return true;
    }
  }
  return false;
}

void Executor::Execute(const Work& work) {
  if (work.timer) {
    work.timer->execute_callback();
  } else if (work.service) {
    work.service->ExecuteOnePendingRequest();
  } else if (work.client) {
    work.client->ExecuteOnePendingResponse();
  }
}

namespace executors {

SingleThreadedExecutor::SingleThreadedExecutor(const rclcpp::ExecutorOptions& options)
    : rclcpp::Executor(options) {}

SingleThreadedExecutor::~SingleThreadedExecutor() = default;

// A timeout of -1 makes each round wait with no deadline. The loop ends on shutdown or cancel().
void SingleThreadedExecutor::spin() {
  SpinGuard guard(this, "spin() called while already spinning");
  while (rclcpp::ok(context_) && spinning.load()) {
    spin_once_impl(std::chrono::nanoseconds(-1));
  }
}

}  // namespace executors

// Blocks until shutdown or cancel(). If spin() throws, remove_node is skipped, but the executor's
// destructor still clears the node's flag.
void spin(rclcpp::Node::SharedPtr node_ptr) {
  executors::SingleThreadedExecutor executor;
  executor.add_node(node_ptr);
  executor.spin();
  executor.remove_node(node_ptr);
}

// No notification is sent, because nothing can be waiting on an executor that has only just been
// made.
void spin_some(rclcpp::Node::SharedPtr node_ptr) {
  executors::SingleThreadedExecutor executor;
  executor.add_node(node_ptr, false);
  executor.spin_some();
  executor.remove_node(node_ptr, false);
}

}  // namespace rclcpp
