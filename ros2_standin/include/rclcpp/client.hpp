// Copyright 2026 lift_control authors
// An in-process client. A request goes to the service registered under the resolved name at the
// moment it is sent (none there: it is lost, as on a network, and the future stays pending).
// The answer comes back to this client's queue and completes the future when the executor
// serving the client's callback group runs it, so the client's node must be spun.
#ifndef ROS2_STANDIN__RCLCPP__CLIENT_HPP_
#define ROS2_STANDIN__RCLCPP__CLIENT_HPP_

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

#include "rclcpp/context.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/macros.hpp"
#include "rclcpp/service.hpp"

namespace rclcpp {

class Executor;

namespace detail {

// A future with the sequence number of its request; move-only like the future it wraps.
template <typename FutureT>
struct FutureAndRequestId {
  FutureT future;
  int64_t request_id;

  FutureAndRequestId(FutureT impl, int64_t req_id) : future(std::move(impl)), request_id(req_id) {}

  auto get() { return future.get(); }
  bool valid() const noexcept { return future.valid(); }
  void wait() const { future.wait(); }
  template <class Rep, class Period>
  std::future_status wait_for(const std::chrono::duration<Rep, Period>& timeout_duration) const {
    return future.wait_for(timeout_duration);
  }
  template <class Clock, class Duration>
  std::future_status wait_until(
      const std::chrono::time_point<Clock, Duration>& timeout_time) const {
    return future.wait_until(timeout_time);
  }

  FutureAndRequestId(FutureAndRequestId&& other) noexcept = default;
  FutureAndRequestId(const FutureAndRequestId& other) = delete;
  FutureAndRequestId& operator=(FutureAndRequestId&& other) noexcept = default;
  FutureAndRequestId& operator=(const FutureAndRequestId& other) = delete;
  ~FutureAndRequestId() = default;
};

}  // namespace detail

class ClientBase {
 public:
  RCLCPP_SMART_PTR_ALIASES_ONLY(ClientBase)

  virtual ~ClientBase();

  const char* get_service_name() const { return service_name_.c_str(); }
  bool service_is_ready() const;

  // A negative timeout waits for ever, zero looks once. False on timeout and whenever the
  // context is not (or no longer) valid.
  template <typename RepT = int64_t, typename RatioT = std::milli>
  bool wait_for_service(
      std::chrono::duration<RepT, RatioT> timeout = std::chrono::duration<RepT, RatioT>(-1)) {
    return wait_for_service_nanoseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
  }

 protected:
  // Answers wait here, not in the client, so that a reply can outlive the client harmlessly.
  struct Inbox {
    std::mutex mutex;
    std::deque<std::pair<int64_t, std::shared_ptr<void>>> responses;
  };

  ClientBase(rclcpp::Context::SharedPtr context, std::string service_name,
             std::type_index service_type);

  bool wait_for_service_nanoseconds(std::chrono::nanoseconds timeout);
  std::shared_ptr<ServiceBase> FindService() const;

  rclcpp::Context::SharedPtr context_;
  const std::shared_ptr<Inbox> inbox_;

 private:
  RCLCPP_DISABLE_COPY(ClientBase)
  friend class Executor;

  bool HasPendingResponse();
  // Hands the oldest answer to HandleResponse; false when there was none.
  bool ExecuteOnePendingResponse();
  virtual void HandleResponse(int64_t request_id, std::shared_ptr<void> response) = 0;

  const std::string service_name_;
  const std::type_index service_type_;
};

template <typename ServiceT>
class Client : public ClientBase {
 public:
  using SharedRequest = typename ServiceT::Request::SharedPtr;
  using SharedResponse = typename ServiceT::Response::SharedPtr;
  using Promise = std::promise<SharedResponse>;
  using SharedPromise = std::shared_ptr<Promise>;
  using Future = std::future<SharedResponse>;
  using SharedFuture = std::shared_future<SharedResponse>;
  using CallbackType = std::function<void(SharedFuture)>;

  RCLCPP_SMART_PTR_DEFINITIONS(Client)

  struct FutureAndRequestId : detail::FutureAndRequestId<std::future<SharedResponse>> {
    using detail::FutureAndRequestId<std::future<SharedResponse>>::FutureAndRequestId;
    SharedFuture share() noexcept { return this->future.share(); }
  };

  Client(rclcpp::Context::SharedPtr context, const std::string& service_name)
      : ClientBase(std::move(context), service_name, typeid(ServiceT)) {}

  FutureAndRequestId async_send_request(SharedRequest request) {
    Promise promise;
    Future future = promise.get_future();
    int64_t request_id = 0;
    {
      std::lock_guard<std::mutex> lock(pending_mutex_);
      request_id = next_request_id_++;
      pending_.emplace(request_id, std::move(promise));
    }
    if (auto found = FindService()) {
      std::weak_ptr<Inbox> inbox = inbox_;
      auto reply = [inbox, context = context_, request_id](SharedResponse response) {
        if (auto box = inbox.lock()) {
          {
            std::lock_guard<std::mutex> lock(box->mutex);
            box->responses.emplace_back(request_id, std::move(response));
          }
          detail::GetInternals(*context).Notify();
        }
      };
      // The server works on its own copy, as it would after a trip through the middleware.
      std::static_pointer_cast<Service<ServiceT>>(found)->Enqueue(
          std::make_shared<typename ServiceT::Request>(*request), request_id, std::move(reply));
    }
    return FutureAndRequestId(std::move(future), request_id);
  }

  bool remove_pending_request(int64_t request_id) {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    return pending_.erase(request_id) != 0;
  }

  bool remove_pending_request(const FutureAndRequestId& future) {
    return remove_pending_request(future.request_id);
  }

  size_t prune_pending_requests() {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    const size_t count = pending_.size();
    pending_.clear();
    return count;
  }

 private:
  RCLCPP_DISABLE_COPY(Client)

  void HandleResponse(int64_t request_id, std::shared_ptr<void> response) override {
    Promise promise;
    {
      std::lock_guard<std::mutex> lock(pending_mutex_);
      auto it = pending_.find(request_id);
      if (it == pending_.end()) {
        return;  // given up on by remove_pending_request
      }
      promise = std::move(it->second);
      pending_.erase(it);
    }
    promise.set_value(std::static_pointer_cast<typename ServiceT::Response>(response));
  }

  std::mutex pending_mutex_;
  std::map<int64_t, Promise> pending_;
  int64_t next_request_id_ = 1;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__CLIENT_HPP_
