// Copyright 2026 lift_control authors
// Loggers and the process's logging set-up, both thin layers over rcutils.
#include "rcutils/logging.h"

#include <mutex>
#include <string>

#include "process_state.hpp"
#include "rclcpp/exceptions.hpp"
#include "rclcpp/logger.hpp"
#include "rcutils/error_handling.h"

namespace rclcpp {

Logger get_logger(const std::string& name) { return Logger(name); }

// A nameless logger gives a nameless child. Otherwise the names are dotted, so "a.b" with suffix
// "c" becomes "a.b.c".
Logger Logger::get_child(const std::string& suffix) const {
  if (!name_) {
    return Logger();
  }
  return Logger(*name_ + "." + suffix);
}

void Logger::set_level(Level level) {
  const rcutils_ret_t ret = rcutils_logging_set_logger_level(get_name(), static_cast<int>(level));
  if (ret != RCUTILS_RET_OK) {
    // The error string is copied before the reset, which clears it. It is then carried in the
    // RCLError together with the return code.
    const std::string message = rcutils_get_error_string().str;
    rcutils_reset_error();
    throw exceptions::RCLError(ret, message, "Couldn't set logger level");
  }
}

namespace detail {

namespace {

std::mutex g_logging_mutex;
// The number of current acquirers; only the transitions from 0 to 1 and from 1 to 0 do any work.
size_t g_logging_users = 0;

// --disable-stdout-logs leaves the console silent; there is no other output here.
void DiscardOutput(const rcutils_log_location_t*, int, const char*, rcutils_time_point_value_t,
                   const char*, va_list*) {}

// A failed call only has its error state cleared; the failure is otherwise ignored.
void Check(rcutils_ret_t ret) {
  if (ret != RCUTILS_RET_OK) {
    rcutils_reset_error();
  }
}

}  // namespace

void AcquireLogging(const Arguments& arguments) {
  std::lock_guard<std::mutex> lock(g_logging_mutex);
  // Only the first acquirer configures rcutils. Arguments passed by later acquirers have no
  // effect.
  if (g_logging_users++ > 0) {
    return;
  }
  if (!g_rcutils_logging_initialized) {
    Check(rcutils_logging_initialize());
  }
  if (arguments.default_log_level) {
    rcutils_logging_set_default_logger_level(*arguments.default_log_level);
  }
  for (const auto& rule : arguments.logger_levels) {
    Check(rcutils_logging_set_logger_level(rule.first.c_str(), rule.second));
  }
  rcutils_logging_set_output_handler(arguments.stdout_logs ? rcutils_logging_console_output_handler
                                                           : DiscardOutput);
}

void ReleaseLogging() {
  std::lock_guard<std::mutex> lock(g_logging_mutex);
  // A release with no users is a no-op, so an unmatched release cannot wrap the counter. Logger
  // levels set at acquisition stay in place; only the output handler is reset.
  if (g_logging_users == 0 || --g_logging_users > 0) {
    return;
  }
  rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
}

}  // namespace detail
}  // namespace rclcpp
