// Copyright 2026 lift_control authors
// Holds a service callback in one of the two immediate-answer forms: (request, response) or
// (request header, request, response). The form is chosen by what the callable accepts, so a
// bound member that returns something (its result is dropped) is as good as a void one.
#ifndef ROS2_STANDIN__RCLCPP__ANY_SERVICE_CALLBACK_HPP_
#define ROS2_STANDIN__RCLCPP__ANY_SERVICE_CALLBACK_HPP_

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "rclcpp/parameter_value.hpp"
#include "rmw/types.h"

namespace rclcpp {

template <typename ServiceT>
class AnyServiceCallback {
 public:
  using SharedRequest = std::shared_ptr<typename ServiceT::Request>;
  using SharedResponse = std::shared_ptr<typename ServiceT::Response>;
  using SharedPtrCallback = std::function<void(std::shared_ptr<typename ServiceT::Request>,
                                               std::shared_ptr<typename ServiceT::Response>)>;
  using SharedPtrWithRequestHeaderCallback = std::function<void(
      std::shared_ptr<rmw_request_id_t>, std::shared_ptr<typename ServiceT::Request>,
      std::shared_ptr<typename ServiceT::Response>)>;

  template <typename CallbackT>
  void set(CallbackT&& callback) {
    using C = std::remove_reference_t<CallbackT>;
    if constexpr (std::is_invocable_v<C&, SharedRequest, SharedResponse>) {
      Store(SharedPtrCallback(std::forward<CallbackT>(callback)));
    } else if constexpr (std::is_invocable_v<C&, std::shared_ptr<rmw_request_id_t>, SharedRequest,
                                             SharedResponse>) {
      Store(SharedPtrWithRequestHeaderCallback(std::forward<CallbackT>(callback)));
    } else {
      static_assert(detail::kAlwaysFalse<CallbackT>,
                    "service callback must take (request, response) or "
                    "(request header, request, response)");
    }
  }

  void dispatch(const std::shared_ptr<rmw_request_id_t>& request_header, SharedRequest request,
                SharedResponse response) {
    if (auto* plain = std::get_if<SharedPtrCallback>(&callback_)) {
      (*plain)(std::move(request), std::move(response));
    } else if (auto* with_header = std::get_if<SharedPtrWithRequestHeaderCallback>(&callback_)) {
      (*with_header)(request_header, std::move(request), std::move(response));
    }
  }

 private:
  template <typename FunctionT>
  void Store(FunctionT function) {
    if (!function) {
      throw std::invalid_argument("AnyServiceCallback::set(): callback cannot be nullptr");
    }
    callback_ = std::move(function);
  }

  std::variant<std::monostate, SharedPtrCallback, SharedPtrWithRequestHeaderCallback> callback_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__ANY_SERVICE_CALLBACK_HPP_
