// Copyright 2026 lift_control authors
// A service on DDS: requests arrive on rq/<name>Request from clients in any process (this one
// included), wait in a queue, and the executor serving the service's callback group answers them
// one at a time on the spinning thread, on rr/<name>Reply.
#ifndef ROS2_STANDIN__RCLCPP__SERVICE_HPP_
#define ROS2_STANDIN__RCLCPP__SERVICE_HPP_

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "rclcpp/any_service_callback.hpp"
#include "rclcpp/context.hpp"
#include "rclcpp/detail/dds_transport.hpp"
#include "rclcpp/detail/service_wire.hpp"
#include "rclcpp/logging.hpp"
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
  ServiceBase(rclcpp::Context::SharedPtr context, std::string service_name,
              detail::EndpointOwner owner, const char* request_type, const char* response_type,
              const rmw_qos_profile_t& qos);

  // Answers the oldest queued request; false when there was none.
  bool ExecuteOnePendingRequest();

  rclcpp::Context::SharedPtr context_;

 private:
  RCLCPP_DISABLE_COPY(ServiceBase)
  friend class Executor;

  bool HasPendingRequest();
  // Runs the callback on a request read from the wire; false when it does not deserialize.
  virtual bool Answer(const detail::Sample& request, detail::Bytes* reply) = 0;

  const std::string service_name_;
  detail::ServiceTransport transport_;
};

template <typename ServiceT>
class Service : public ServiceBase, public std::enable_shared_from_this<Service<ServiceT>> {
 public:
  using SharedRequest = std::shared_ptr<typename ServiceT::Request>;
  using SharedResponse = std::shared_ptr<typename ServiceT::Response>;
  using CallbackType = std::function<void(const SharedRequest, SharedResponse)>;
  using CallbackWithHeaderType = std::function<void(const std::shared_ptr<rmw_request_id_t>,
                                                    const SharedRequest, SharedResponse)>;

  RCLCPP_SMART_PTR_DEFINITIONS(Service)

  // Throws exceptions::RCLError when its DDS endpoints cannot be created.
  Service(rclcpp::Context::SharedPtr context, const std::string& service_name,
          AnyServiceCallback<ServiceT> any_callback, detail::EndpointOwner owner,
          const rmw_qos_profile_t& qos)
      : ServiceBase(std::move(context), service_name, std::move(owner),
                    rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::kRequestTypeName,
                    rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::kResponseTypeName,
                    qos),
        any_callback_(std::move(any_callback)) {}

 private:
  RCLCPP_DISABLE_COPY(Service)

  bool Answer(const detail::Sample& sample, detail::Bytes* reply) override {
    detail::RequestHeader wire_header;
    auto request = std::make_shared<typename ServiceT::Request>();
    if (!detail::Deserialize<ServiceT>(sample.data(), sample.size(), &wire_header, request.get())) {
      return false;
    }
    auto header = std::make_shared<rmw_request_id_t>();
    std::memcpy(header->writer_guid, &wire_header.guid, sizeof(wire_header.guid));
    header->sequence_number = wire_header.seq;
    auto response = std::make_shared<typename ServiceT::Response>();
    any_callback_.dispatch(header, std::move(request), response);
    *reply = detail::Serialize<ServiceT>(wire_header, *response);
    return true;
  }

  AnyServiceCallback<ServiceT> any_callback_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__SERVICE_HPP_
