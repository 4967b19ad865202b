// Copyright 2026 lift_control authors
// The ROS context: valid between init and shutdown, and the meeting point of everything in the
// process that waits (executors, clients) and everything that wakes them.
#ifndef ROS2_STANDIN__RCLCPP__CONTEXT_HPP_
#define ROS2_STANDIN__RCLCPP__CONTEXT_HPP_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "rclcpp/init_options.hpp"
#include "rclcpp/macros.hpp"

namespace rclcpp {

class Context;

namespace detail {
class ContextInternals;
ContextInternals& GetInternals(const Context& context);
}  // namespace detail

class ContextAlreadyInitialized : public std::runtime_error {
 public:
  ContextAlreadyInitialized() : std::runtime_error("context is already initialized") {}
};

class Context : public std::enable_shared_from_this<Context> {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(Context)

  using OnShutdownCallback = std::function<void()>;

  Context();
  virtual ~Context();

  // Parses the ROS arguments in argv (parameter overrides, remappings, log levels) and makes
  // the context valid. Throws ContextAlreadyInitialized on a valid context, and the argument
  // errors of rclcpp (UnknownROSArgsError, RCLInvalidROSArgsError) on bad arguments.
  virtual void init(int argc, char const* const* argv,
                    const rclcpp::InitOptions& init_options = rclcpp::InitOptions());

  bool is_valid() const;
  const rclcpp::InitOptions& get_init_options() const;
  std::string shutdown_reason() const;

  // False when the context was not valid. Wakes every executor and waiting client.
  virtual bool shutdown(const std::string& reason);

  virtual OnShutdownCallback on_shutdown(OnShutdownCallback callback);

 private:
  RCLCPP_DISABLE_COPY(Context)
  friend detail::ContextInternals& detail::GetInternals(const Context& context);

  mutable std::mutex mutex_;
  std::atomic<bool> valid_{false};
  rclcpp::InitOptions init_options_;
  std::string shutdown_reason_;
  std::vector<OnShutdownCallback> on_shutdown_callbacks_;
  bool logging_configured_ = false;
  std::shared_ptr<detail::ContextInternals> internals_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__CONTEXT_HPP_
