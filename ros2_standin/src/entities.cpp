// Copyright 2026 lift_control authors
// The untyped halves of timers, services, clients and callback groups.
#include <algorithm>
#include <utility>

#include "rclcpp/callback_group.hpp"
#include "rclcpp/client.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/service.hpp"
#include "rclcpp/timer.hpp"
#include "rclcpp/utilities.hpp"

namespace rclcpp {

namespace {

template <typename T>
void AppendLive(std::vector<std::weak_ptr<T>>* members, std::vector<std::shared_ptr<T>>* out) {
  members->erase(std::remove_if(members->begin(), members->end(),
                                [out](const std::weak_ptr<T>& member) {
                                  auto live = member.lock();
                                  if (!live) {
                                    return true;
                                  }
                                  out->push_back(std::move(live));
                                  return false;
                                }),
                 members->end());
}

}  // namespace

void CallbackGroup::add_timer(const std::shared_ptr<TimerBase>& timer) {
  std::lock_guard<std::mutex> lock(mutex_);
  timers_.push_back(timer);
}

void CallbackGroup::add_service(const std::shared_ptr<ServiceBase>& service) {
  std::lock_guard<std::mutex> lock(mutex_);
  services_.push_back(service);
}

void CallbackGroup::add_client(const std::shared_ptr<ClientBase>& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  clients_.push_back(client);
}

void CallbackGroup::CollectEntities(Entities* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  AppendLive(&timers_, &out->timers);
  AppendLive(&services_, &out->services);
  AppendLive(&clients_, &out->clients);
}

TimerBase::TimerBase(std::chrono::nanoseconds period, Context::SharedPtr context)
    : period_(period),
      next_due_(std::chrono::steady_clock::now() + period),
      context_(std::move(context)) {}

TimerBase::~TimerBase() = default;

void TimerBase::cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  canceled_ = true;
}

bool TimerBase::is_canceled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return canceled_;
}

void TimerBase::reset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    canceled_ = false;
    next_due_ = std::chrono::steady_clock::now() + period_;
  }
  detail::GetInternals(*context_).Notify();
}

bool TimerBase::is_ready() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !canceled_ && std::chrono::steady_clock::now() >= next_due_;
}

std::chrono::nanoseconds TimerBase::time_until_trigger() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_) {
    return std::chrono::nanoseconds::max();
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(next_due_ -
                                                              std::chrono::steady_clock::now());
}

bool TimerBase::Claim(TimePoint now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_ || now < next_due_) {
    return false;
  }
  if (period_.count() == 0) {
    next_due_ = now;
  } else {
    const auto late = now - next_due_;
    next_due_ += period_ * (late / period_ + 1);
  }
  return true;
}

std::optional<TimerBase::TimePoint> TimerBase::NextDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_) {
    return std::nullopt;
  }
  return next_due_;
}

ServiceBase::~ServiceBase() { detail::GetInternals(*context_).RemoveService(this); }

ClientBase::ClientBase(Context::SharedPtr context, std::string service_name,
                       std::type_index service_type)
    : context_(std::move(context)),
      inbox_(std::make_shared<Inbox>()),
      service_name_(std::move(service_name)),
      service_type_(service_type) {}

ClientBase::~ClientBase() = default;

std::shared_ptr<ServiceBase> ClientBase::FindService() const {
  return detail::GetInternals(*context_).FindService(service_name_, service_type_);
}

bool ClientBase::service_is_ready() const { return FindService() != nullptr; }

bool ClientBase::wait_for_service_nanoseconds(std::chrono::nanoseconds timeout) {
  auto& internals = detail::GetInternals(*context_);
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    const uint64_t seen = internals.Generation();
    if (!rclcpp::ok(context_)) {
      return false;
    }
    if (service_is_ready()) {
      return true;
    }
    if (timeout == std::chrono::nanoseconds::zero()) {
      return false;
    }
    std::optional<detail::ContextInternals::TimePoint> deadline;
    if (timeout > std::chrono::nanoseconds::zero()) {
      deadline = start + timeout;
      if (std::chrono::steady_clock::now() >= *deadline) {
        return false;
      }
    }
    internals.WaitForChange(seen, deadline);
  }
}

bool ClientBase::HasPendingResponse() {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  return !inbox_->responses.empty();
}

bool ClientBase::ExecuteOnePendingResponse() {
  std::pair<int64_t, std::shared_ptr<void>> next;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    if (inbox_->responses.empty()) {
      return false;
    }
    next = std::move(inbox_->responses.front());
    inbox_->responses.pop_front();
  }
  HandleResponse(next.first, std::move(next.second));
  return true;
}

}  // namespace rclcpp
