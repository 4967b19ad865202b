// Copyright 2026 lift_control authors
#ifndef ROS2_STANDIN__RCLCPP__UTILITIES_HPP_
#define ROS2_STANDIN__RCLCPP__UTILITIES_HPP_

#include <functional>
#include <string>

#include "rclcpp/context.hpp"
#include "rclcpp/init_options.hpp"

namespace rclcpp {

enum class SignalHandlerOptions {
  All,
  SigInt,
  SigTerm,
  None,
};

// Initialises the global default context from the process arguments, then installs the signal
// handlers: SIGINT/SIGTERM shut the context down so that spinning returns normally.
void init(int argc, char const* const* argv, const InitOptions& init_options = InitOptions(),
          SignalHandlerOptions signal_handler_options = SignalHandlerOptions::All);

// False when handlers were already installed.
bool install_signal_handlers(
    SignalHandlerOptions signal_handler_options = SignalHandlerOptions::All);
bool signal_handlers_installed();
SignalHandlerOptions get_current_signal_handler_options();
// Restores the handlers that were there before; false when none were installed.
bool uninstall_signal_handlers();

bool ok(rclcpp::Context::SharedPtr context = nullptr);

// Shutting down the global default context also uninstalls the signal handlers.
bool shutdown(rclcpp::Context::SharedPtr context = nullptr,
              const std::string& reason = "user called rclcpp::shutdown()");

void on_shutdown(std::function<void()> callback, rclcpp::Context::SharedPtr context = nullptr);

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__UTILITIES_HPP_
