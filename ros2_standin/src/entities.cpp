// Copyright 2026 lift_control authors
// The untyped halves of timers, services, clients and callback groups.
#include <algorithm>
#include <utility>

#include "rcl_refusals.hpp"
#include "rclcpp/callback_group.hpp"
#include "rclcpp/client.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/logging.hpp"
#include "rclcpp/service.hpp"
#include "rclcpp/timer.hpp"
#include "rclcpp/utilities.hpp"

namespace rclcpp {

namespace {

// The context of a new timer, service or client, once rcl would make one in it.
Context::SharedPtr Checked(Context::SharedPtr context, detail::ContextCheck check,
                           const char* failed) {
  // The context is passed on only after RequireValidContext has checked it with the given check
  // and failure message.
  detail::RequireValidContext(*context, check, failed);
  return context;
}

// This collects the members that are still alive into `out` and erases expired ones from `members`
// in the same pass, so the group's lists do not grow with dead entries.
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

// Groups hold services and clients as weak references, which CollectEntities locks later.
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

// `mutex_` is held across all three lists, so a concurrent add lands either wholly before or
// wholly after the collection.
void CallbackGroup::CollectEntities(Entities* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  AppendLive(&timers_, &out->timers);
  AppendLive(&services_, &out->services);
  AppendLive(&clients_, &out->clients);
}

// The first trigger is due one period after construction.
TimerBase::TimerBase(std::chrono::nanoseconds period, Context::SharedPtr context)
    : period_(period),
      next_due_(std::chrono::steady_clock::now() + period),
      context_(Checked(std::move(context), detail::ContextCheck::kContext,
                       "Couldn't initialize rcl timer handle")) {}

TimerBase::~TimerBase() = default;

void TimerBase::cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  canceled_ = true;
}

bool TimerBase::is_canceled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return canceled_;
}

// The context is notified after the lock is released, so that a wait can recompute its wake time
// against the new due time.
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

// The result is negative when the timer is overdue, and the maximum duration when it is canceled.
std::chrono::nanoseconds TimerBase::time_until_trigger() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_) {
    return std::chrono::nanoseconds::max();
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(next_due_ -
                                                              std::chrono::steady_clock::now());
}

// This returns true only for a due, uncanceled timer, and moves the due time past `now`. For
// example, with a period of 10 ms, due at 100 and now at 125, late is 25, 25/10+1 is 3, and the
// next due time becomes 130. Skipped periods are dropped rather than fired in a burst.
bool TimerBase::Claim(TimePoint now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_ || now < next_due_) {
    return false;
  }
  // With a zero period the timer becomes due again at once.
  if (period_.count() == 0) {
    next_due_ = now;
  } else {
    const auto late = now - next_due_;
    next_due_ += period_ * (late / period_ + 1);
  }
  return true;
}

// A canceled timer has no due time, so it adds no deadline to a wait.
std::optional<TimerBase::TimePoint> TimerBase::NextDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (canceled_) {
    return std::nullopt;
  }
  return next_due_;
}

ServiceBase::ServiceBase(Context::SharedPtr context, std::string service_name,
                         detail::EndpointOwner owner, const char* request_type,
                         const char* response_type, const rmw_qos_profile_t& qos)
    : context_(Checked(std::move(context), detail::ContextCheck::kThroughNode,
                       "could not create service")),
      service_name_(std::move(service_name)),
      transport_(std::move(owner), service_name_, request_type, response_type, qos) {}

ServiceBase::~ServiceBase() = default;

bool ServiceBase::HasPendingRequest() { return transport_.HasRequest(); }

// This returns false only when no request was waiting. A request that fails to deserialize is
// consumed and logged but never answered, and still counts as handled.
bool ServiceBase::ExecuteOnePendingRequest() {
  detail::ReceivedRequest request;
  if (!transport_.TakeRequest(&request)) {
    return false;
  }
  detail::Bytes reply;
  if (!Answer(request.sample, &reply)) {
    RCLCPP_ERROR(rclcpp::get_logger("rclcpp"),
                 "dropped a request to %s that does not deserialize (%zu bytes)",
                 service_name_.c_str(), request.sample.size());
    return true;
  }
  transport_.SendReply(request, std::move(reply));
  return true;
}

ClientBase::ClientBase(Context::SharedPtr context, std::string service_name,
                       detail::EndpointOwner owner, const char* request_type,
                       const char* response_type, const rmw_qos_profile_t& qos)
    : context_(Checked(std::move(context), detail::ContextCheck::kThroughNode,
                       "could not create client")),
      service_name_(std::move(service_name)),
      transport_(std::move(owner), service_name_, request_type, response_type, qos) {}

ClientBase::~ClientBase() = default;

bool ClientBase::service_is_ready() const { return transport_.ServiceIsReady(); }

// The header pairs the client's GUID with the next sequence number from NextRequestSequence.
detail::RequestHeader ClientBase::NextRequestHeader() const {
  return detail::RequestHeader{transport_.Guid(), detail::NextRequestSequence()};
}

void ClientBase::Send(detail::Bytes request) { transport_.SendRequest(std::move(request)); }

// As rclcpp does it: a ready service answers at once and a zero timeout only looks; a wait
// that blocks first starts the graph listener, which needs the context to be valid.
bool ClientBase::wait_for_service_nanoseconds(std::chrono::nanoseconds timeout) {
  // A zero timeout returns here without waiting. A negative timeout has no deadline and waits in
  // 100 ms slices until the service is ready or the context stops being ok.
  if (service_is_ready()) {
    return true;
  }
  if (timeout == std::chrono::nanoseconds::zero()) {
    return false;
  }
  auto& internals = detail::GetInternals(*context_);
  internals.StartGraphListener(rclcpp::ok(context_));
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    // The generation is read before the checks, so a change that lands between a check and
    // WaitForChange wakes the wait at once instead of being missed.
    const uint64_t seen = internals.Generation();
    if (!rclcpp::ok(context_)) {
      return false;
    }
    if (service_is_ready()) {
      return true;
    }
    // Matching is announced by listeners; the slice is a safety net, as rclcpp's own is.
    auto wake_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    if (timeout > std::chrono::nanoseconds::zero()) {
      const auto deadline = start + timeout;
      if (std::chrono::steady_clock::now() >= deadline) {
        return false;
      }
      wake_at = std::min(wake_at, deadline);
    }
    internals.WaitForChange(seen, wake_at);
  }
}

bool ClientBase::HasPendingResponse() { return transport_.HasReply(); }

// Like ExecuteOnePendingRequest, this returns false only when no reply was waiting. A reply that
// fails to deserialize is logged and dropped.
bool ClientBase::ExecuteOnePendingResponse() {
  detail::Sample reply;
  if (!transport_.TakeReply(&reply)) {
    return false;
  }
  if (!HandleResponse(reply)) {
    RCLCPP_ERROR(rclcpp::get_logger("rclcpp"),
                 "dropped a reply from %s that does not deserialize (%zu bytes)",
                 service_name_.c_str(), reply.size());
  }
  return true;
}

}  // namespace rclcpp
