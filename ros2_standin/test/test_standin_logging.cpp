// Copyright 2026 lift_control authors
// `--ros-args --log-level` handed to rcutils. A program of its own: real rclcpp sets logging up
// once per process, and not at all once an init has failed on unknown arguments (that init
// leaves logging counted as set up), so these cases hold only where no init has failed before.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rclcpp/rclcpp.hpp"
#include "rcutils/logging.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_debug_loggers;  // names of the loggers that wrote a DEBUG line

void CaptureDebug(const rcutils_log_location_t*, int severity, const char* name,
                  rcutils_time_point_value_t, const char*, va_list*) {
  if (severity == RCUTILS_LOG_SEVERITY_DEBUG && name != nullptr) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_debug_loggers.push_back(name);
  }
}

bool WroteDebug(const std::string& logger) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& name : g_debug_loggers) {
    if (name == logger) {
      return true;
    }
  }
  return false;
}

struct LogLevelCase {
  std::vector<std::string> args;
  bool node_debug;   // the node's logger writes DEBUG lines
  bool other_debug;  // so does any other logger
};

TEST(StandinLogLevel, LevelArgumentsReachRcutils) {
  const LogLevelCase cases[] = {
      {{}, false, false},
      {{"--ros-args", "--log-level", "DEBUG"}, true, true},
      {{"--ros-args", "--log-level", "lift_control:=debug"}, true, false},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"test_standin_logging"};
    for (const auto& arg : c.args) {
      argv.push_back(arg.c_str());
    }
    rclcpp::init(static_cast<int>(argv.size()), argv.data());
    // rclcpp::init installs its own handler, so capturing starts after it.
    rcutils_logging_set_output_handler(CaptureDebug);
    auto node = std::make_shared<rclcpp::Node>("lift_control");
    RCLCPP_DEBUG(node->get_logger(), "port : %u", 3306u);
    RCLCPP_DEBUG(rclcpp::get_logger("other"), "port : %u", 3306u);
    EXPECT_EQ(WroteDebug("lift_control"), c.node_debug) << ::testing::PrintToString(c.args);
    EXPECT_EQ(WroteDebug("other"), c.other_debug) << ::testing::PrintToString(c.args);

    rclcpp::shutdown();
    // Levels outlive the context, as in rcutils.
    rcutils_logging_set_default_logger_level(RCUTILS_LOG_SEVERITY_INFO);
    EXPECT_EQ(rcutils_logging_set_logger_level("lift_control", RCUTILS_LOG_SEVERITY_UNSET),
              RCUTILS_RET_OK);
    rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_debug_loggers.clear();
  }
}

}  // namespace
