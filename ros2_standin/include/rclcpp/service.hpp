// Copyright 2026 lift_control authors
// An in-process service: registered on its context under its resolved name while the handle
// lives; clients of the same process queue requests on it, and the executor serving its
// callback group answers them one at a time on the spinning thread.
#ifndef ROS2_STANDIN__RCLCPP__SERVICE_HPP_
#define ROS2_STANDIN__RCLCPP__SERVICE_HPP_

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "rclcpp/any_service_callback.hpp"
#include "rclcpp/context.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/macros.hpp"
#include "rmw/types.h"

namespace rclcpp {

class Executor;

class ServiceBase {
 public:
  RCLCPP_SMART_PTR_ALIASES_ONLY(ServiceBase)

  virtual ~ServiceBase();

  // The fully qualified name, e.g. "/lift_control".
  const char* get_service_name() const { return service_name_.c_str(); }

 protected:
  ServiceBase(rclcpp::Context::SharedPtr context, std::string service_name)
      : context_(std::move(context)), service_name_(std::move(service_name)) {}

  rclcpp::Context::SharedPtr context_;

 private:
  RCLCPP_DISABLE_COPY(ServiceBase)
  friend class Executor;

  virtual bool HasPendingRequest() = 0;
  // Answers the oldest queued request; false when there was none.
  virtual bool ExecuteOnePendingRequest() = 0;

  const std::string service_name_;
};

template <typename ServiceT>
class Service : public ServiceBase, public std::enable_shared_from_this<Service<ServiceT>> {
 public:
  using SharedRequest = std::shared_ptr<typename ServiceT::Request>;
  using SharedResponse = std::shared_ptr<typename ServiceT::Response>;
  using CallbackType = std::function<void(const SharedRequest, SharedResponse)>;
  using CallbackWithHeaderType = std::function<void(const std::shared_ptr<rmw_request_id_t>,
                                                    const SharedRequest, SharedResponse)>;
  // How an answer travels back to the asking client.
  using Reply = std::function<void(SharedResponse)>;

  RCLCPP_SMART_PTR_DEFINITIONS(Service)

  Service(rclcpp::Context::SharedPtr context, const std::string& service_name,
          AnyServiceCallback<ServiceT> any_callback)
      : ServiceBase(std::move(context), service_name), any_callback_(std::move(any_callback)) {}

  // Called from the client's thread.
  void Enqueue(SharedRequest request, int64_t sequence_number, Reply reply) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.push_back(Pending{std::move(request), sequence_number, std::move(reply)});
    }
    detail::GetInternals(*context_).Notify();
  }

 private:
  RCLCPP_DISABLE_COPY(Service)

  struct Pending {
    SharedRequest request;
    int64_t sequence_number;
    Reply reply;
  };

  bool HasPendingRequest() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_.empty();
  }

  bool ExecuteOnePendingRequest() override {
    Pending next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) {
        return false;
      }
      next = std::move(pending_.front());
      pending_.pop_front();
    }
    auto header = std::make_shared<rmw_request_id_t>();
    header->sequence_number = next.sequence_number;
    auto response = std::make_shared<typename ServiceT::Response>();
    any_callback_.dispatch(header, std::move(next.request), response);
    next.reply(std::move(response));
    return true;
  }

  AnyServiceCallback<ServiceT> any_callback_;
  std::mutex mutex_;
  std::deque<Pending> pending_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__SERVICE_HPP_
