// Copyright 2026 lift_control authors
// A client on DDS: requests go out on rq/<name>Request to the service in whatever process serves
// it (this one included). Its replies, picked out of rr/<name>Reply by this client's id, wait in a
// queue and complete their futures when the executor serving the client's callback group runs
// them, so the client's node must be spun.
#ifndef ROS2_STANDIN__RCLCPP__CLIENT_HPP_
#define ROS2_STANDIN__RCLCPP__CLIENT_HPP_

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "rclcpp/context.hpp"
#include "rclcpp/detail/dds_transport.hpp"
#include "rclcpp/detail/service_wire.hpp"
#include "rclcpp/macros.hpp"
#include "rmw/types.h"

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
  // A request reader and a reply writer of the service are matched with this client's endpoints.
  bool service_is_ready() const;

  // A negative timeout waits for ever, zero looks once. True as soon as the service is ready,
  // false on timeout and once the context is shut down while waiting. The first wait that
  // blocks needs a valid context: after shutdown it throws exceptions::RCLError.
  template <typename RepT = int64_t, typename RatioT = std::milli>
  bool wait_for_service(
      std::chrono::duration<RepT, RatioT> timeout = std::chrono::duration<RepT, RatioT>(-1)) {
    return wait_for_service_nanoseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
  }

 protected:
  ClientBase(rclcpp::Context::SharedPtr context, std::string service_name,
             detail::EndpointOwner owner, const char* request_type, const char* response_type,
             const rmw_qos_profile_t& qos);

  bool wait_for_service_nanoseconds(std::chrono::nanoseconds timeout);
  // The header of this client's next request: its id and the process's next sequence number.
  detail::RequestHeader NextRequestHeader() const;
  // Puts a serialized request on the wire.
  void Send(detail::Bytes request);

  rclcpp::Context::SharedPtr context_;

 private:
  RCLCPP_DISABLE_COPY(ClientBase)
  friend class Executor;

  bool HasPendingResponse();
  // Hands the oldest reply to HandleResponse; false when there was none.
  bool ExecuteOnePendingResponse();
  // False when the reply does not deserialize.
  virtual bool HandleResponse(const detail::Sample& reply) = 0;

  const std::string service_name_;
  detail::ClientTransport transport_;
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

  // Throws exceptions::RCLError when its DDS endpoints cannot be created.
  Client(rclcpp::Context::SharedPtr context, const std::string& service_name,
         detail::EndpointOwner owner, const rmw_qos_profile_t& qos)
      : ClientBase(std::move(context), service_name, std::move(owner),
                   rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::kRequestTypeName,
                   rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::kResponseTypeName,
                   qos) {}

  // With no service there the request is lost, as on any network, and the future stays pending.
  FutureAndRequestId async_send_request(SharedRequest request) {
    Promise promise;
    Future future = promise.get_future();
    std::lock_guard<std::mutex> lock(pending_mutex_);
    const detail::RequestHeader header = NextRequestHeader();
    Send(detail::Serialize<ServiceT>(header, *request));
    pending_.emplace(header.seq, std::move(promise));
    return FutureAndRequestId(std::move(future), header.seq);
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

  bool HandleResponse(const detail::Sample& reply) override {
    detail::RequestHeader header;
    auto response = std::make_shared<typename ServiceT::Response>();
    if (!detail::Deserialize<ServiceT>(reply.data(), reply.size(), &header, response.get())) {
      return false;
    }
    Promise promise;
    {
      std::lock_guard<std::mutex> lock(pending_mutex_);
      auto it = pending_.find(header.seq);
      if (it == pending_.end()) {
        return true;  // given up on by remove_pending_request
      }
      promise = std::move(it->second);
      pending_.erase(it);
    }
    promise.set_value(std::move(response));
    return true;
  }

  std::mutex pending_mutex_;
  std::map<int64_t, Promise> pending_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__CLIENT_HPP_
