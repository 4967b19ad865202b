// Copyright 2026 lift_control authors
#include "rclcpp/utilities.hpp"

#include "rclcpp/contexts/default_context.hpp"
#include "rclcpp/future_return_code.hpp"

namespace rclcpp {

// Only the global default context is initialised here; signal handlers are installed after it, as
// signal_handler_options chooses.
void init(int argc, char const* const* argv, const InitOptions& init_options,
          SignalHandlerOptions signal_handler_options) {
  contexts::get_global_default_context()->init(argc, argv, init_options);
  install_signal_handlers(signal_handler_options);
}

// A null context stands for the global default one, so ok() with no argument reports on the
// context that init() set up.
bool ok(Context::SharedPtr context) {
  if (!context) {
    context = contexts::get_global_default_context();
  }
  return context->is_valid();
}

bool shutdown(Context::SharedPtr context, const std::string& reason) {
  const Context::SharedPtr default_context = contexts::get_global_default_context();
  if (!context) {
    context = default_context;
  }
  // The result is whatever Context::shutdown reports, so a second shutdown of the same context
  // returns its answer rather than throwing here.
  const bool was_valid = context->shutdown(reason);
  // Also after a signal already shut it down: that is when a program ending normally gets here.
  if (context == default_context) {
    uninstall_signal_handlers();
  }
  return was_valid;
}

// A null context means the global default one; the callback is moved into that context.
void on_shutdown(std::function<void()> callback, Context::SharedPtr context) {
  if (!context) {
    context = contexts::get_global_default_context();
  }
  context->on_shutdown(std::move(callback));
}

// Each of the three known codes gives its name followed by its integer in brackets; any other
// value cast into the enum falls out of the switch to the unknown text.
std::string to_string(const FutureReturnCode& future_return_code) {
  const std::string number = std::to_string(static_cast<int>(future_return_code));
  switch (future_return_code) {
    case FutureReturnCode::SUCCESS:
      return "SUCCESS (" + number + ")";
    case FutureReturnCode::INTERRUPTED:
      return "INTERRUPTED (" + number + ")";
    case FutureReturnCode::TIMEOUT:
      return "TIMEOUT (" + number + ")";
  }
  return "Unknown enum value (" + number + ")";
}

std::ostream& operator<<(std::ostream& os, const FutureReturnCode& future_return_code) {
  return os << to_string(future_return_code);
}

}  // namespace rclcpp
