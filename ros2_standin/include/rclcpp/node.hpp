// Copyright 2026 lift_control authors
// rclcpp::Node: names, logger, typed parameters with command-line overrides, and the factories
// for callback groups, wall timers, services and clients.
#ifndef ROS2_STANDIN__RCLCPP__NODE_HPP_
#define ROS2_STANDIN__RCLCPP__NODE_HPP_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rcl_interfaces/msg/list_parameters_result.hpp"
#include "rcl_interfaces/msg/parameter_descriptor.hpp"
#include "rclcpp/any_service_callback.hpp"
#include "rclcpp/callback_group.hpp"
#include "rclcpp/client.hpp"
#include "rclcpp/context.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/detail/dds_transport.hpp"
#include "rclcpp/exceptions.hpp"
#include "rclcpp/logger.hpp"
#include "rclcpp/macros.hpp"
#include "rclcpp/node_options.hpp"
#include "rclcpp/parameter.hpp"
#include "rclcpp/parameter_value.hpp"
#include "rclcpp/service.hpp"
#include "rclcpp/timer.hpp"
#include "rmw/qos_profiles.h"
#include "rmw/types.h"

namespace rclcpp {

class Executor;

class Node : public std::enable_shared_from_this<Node> {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(Node)

  // Throws RCLError when the context is not initialised or DDS cannot start, InvalidNodeNameError /
  // InvalidNamespaceError for bad names, the argument errors for bad node arguments, and
  // InvalidParameterTypeException when an override of use_sim_time is not a bool.
  explicit Node(const std::string& node_name, const NodeOptions& options = NodeOptions());
  explicit Node(const std::string& node_name, const std::string& namespace_,
                const NodeOptions& options = NodeOptions());
  virtual ~Node();

  const char* get_name() const { return name_.c_str(); }
  const char* get_namespace() const { return namespace_.c_str(); }
  const char* get_fully_qualified_name() const { return fully_qualified_name_.c_str(); }
  // Named after the node: "lift_control" in the root namespace, "a.b.lift_control" in /a/b.
  rclcpp::Logger get_logger() const { return *logger_; }
  const NodeOptions& get_node_options() const { return options_; }

  CallbackGroup::SharedPtr create_callback_group(
      CallbackGroupType group_type, bool automatically_add_to_executor_with_node = true);

  template <typename DurationRepT = int64_t, typename DurationT = std::milli, typename CallbackT>
  typename rclcpp::WallTimer<CallbackT>::SharedPtr create_wall_timer(
      std::chrono::duration<DurationRepT, DurationT> period, CallbackT callback,
      CallbackGroup::SharedPtr group = nullptr) {
    auto timer = std::make_shared<rclcpp::WallTimer<CallbackT>>(CheckedPeriod(period),
                                                                std::move(callback), context_);
    GroupForEntity(group, "timer")->add_timer(timer);
    detail::GetInternals(*context_).Notify();
    return timer;
  }

  // Throws exceptions::RCLError when the service's DDS endpoints cannot be created.
  template <typename ServiceT, typename CallbackT>
  typename rclcpp::Service<ServiceT>::SharedPtr create_service(
      const std::string& service_name, CallbackT&& callback,
      const rmw_qos_profile_t& qos_profile = rmw_qos_profile_services_default,
      CallbackGroup::SharedPtr group = nullptr) {
    AnyServiceCallback<ServiceT> any_callback;
    any_callback.set(std::forward<CallbackT>(callback));
    auto target_group = GroupForEntity(group, "service");
    auto service = std::make_shared<rclcpp::Service<ServiceT>>(
        context_, ResolveServiceName(service_name), std::move(any_callback), EndpointOwner(),
        qos_profile);
    target_group->add_service(service);
    detail::GetInternals(*context_).Notify();
    return service;
  }

  template <typename ServiceT>
  typename rclcpp::Client<ServiceT>::SharedPtr create_client(
      const std::string& service_name,
      const rmw_qos_profile_t& qos_profile = rmw_qos_profile_services_default,
      CallbackGroup::SharedPtr group = nullptr) {
    auto target_group = GroupForEntity(group, "client");
    auto client = std::make_shared<rclcpp::Client<ServiceT>>(
        context_, ResolveServiceName(service_name), EndpointOwner(), qos_profile);
    target_group->add_client(client);
    detail::GetInternals(*context_).Notify();
    return client;
  }

  // Takes the override when there is one (unless ignore_override), else the default; the type of
  // the default is the parameter's type for good unless the descriptor asks for dynamic typing.
  const rclcpp::ParameterValue& declare_parameter(
      const std::string& name, const rclcpp::ParameterValue& default_value,
      const rcl_interfaces::msg::ParameterDescriptor& parameter_descriptor =
          rcl_interfaces::msg::ParameterDescriptor(),
      bool ignore_override = false);

  // Returns int64_t for every integral T, double for floating T, std::string for text.
  template <typename ParameterT>
  auto declare_parameter(const std::string& name, const ParameterT& default_value,
                         const rcl_interfaces::msg::ParameterDescriptor& parameter_descriptor =
                             rcl_interfaces::msg::ParameterDescriptor(),
                         bool ignore_override = false) {
    try {
      return declare_parameter(name, rclcpp::ParameterValue(default_value), parameter_descriptor,
                               ignore_override)
          .template get<ParameterT>();
    } catch (const ParameterTypeException& ex) {
      throw exceptions::InvalidParameterTypeException(name, ex.what());
    }
  }

  bool has_parameter(const std::string& name) const;
  // Throws ParameterNotDeclaredException.
  rclcpp::Parameter get_parameter(const std::string& name) const;

  template <typename ParameterT>
  bool get_parameter(const std::string& name, ParameterT& parameter) const {
    if (!has_parameter(name)) {
      return false;
    }
    parameter = get_parameter(name).get_value<ParameterT>();
    return true;
  }

  // Sorted names; depth 0 means any depth, prefixes filter on "."-separated name parts.
  rcl_interfaces::msg::ListParametersResult list_parameters(
      const std::vector<std::string>& prefixes, uint64_t depth) const;

 private:
  RCLCPP_DISABLE_COPY(Node)
  friend class Executor;

  struct ParameterInfo {
    rclcpp::ParameterValue value;
    rcl_interfaces::msg::ParameterDescriptor descriptor;
  };

  template <typename DurationRepT, typename DurationT>
  static std::chrono::nanoseconds CheckedPeriod(std::chrono::duration<DurationRepT, DurationT> p) {
    if (p < std::chrono::duration<DurationRepT, DurationT>::zero()) {
      throw std::invalid_argument("timer period cannot be negative");
    }
    // Compare in floating point so that huge periods of any unit cannot overflow on the way.
    using DoubleNs = std::chrono::duration<double, std::nano>;
    if (std::chrono::duration_cast<DoubleNs>(p) >=
        std::chrono::duration_cast<DoubleNs>(std::chrono::nanoseconds::max())) {
      throw std::invalid_argument("timer period must be less than std::chrono::nanoseconds::max()");
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(p);
  }

  // The node's default group for nullptr; throws if `group` was made by another node.
  CallbackGroup::SharedPtr GroupForEntity(CallbackGroup::SharedPtr group, const char* kind);
  // Expands a relative or private name against this node and applies name remappings.
  std::string ResolveServiceName(const std::string& name) const;
  // Where this node's services and clients put their DDS endpoints.
  detail::EndpointOwner EndpointOwner() const;
  // Appends the groups an executor holding this node serves now.
  void GroupsForExecutor(std::vector<CallbackGroup::SharedPtr>* out);

  rclcpp::Context::SharedPtr context_;
  std::shared_ptr<detail::DdsParticipant> participant_;
  uint64_t listing_key_ = 0;  // this node's entry in the participant's node listing
  NodeOptions options_;
  std::string name_;
  std::string namespace_;
  std::string fully_qualified_name_;
  std::optional<rclcpp::Logger> logger_;
  std::vector<std::pair<std::string, std::string>> name_remaps_;  // expanded from -> to

  std::mutex groups_mutex_;
  CallbackGroup::SharedPtr default_group_;
  std::vector<CallbackGroup::WeakPtr> groups_;
  std::atomic<bool> associated_with_executor_{false};

  mutable std::mutex parameters_mutex_;
  std::map<std::string, ParameterInfo> parameters_;
  std::map<std::string, rclcpp::ParameterValue> overrides_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__NODE_HPP_
