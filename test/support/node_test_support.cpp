// Copyright 2026 lift_control authors
#include "node_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace node_test {

namespace {

// Kept at namespace scope because an rcutils output handler is a plain function pointer with no
// user data; every LogCapture reads this one list, and the mutex guards it against logging from
// other threads.
std::mutex g_lines_mutex;
std::vector<LogLine> g_lines;

// Formats in two passes: vsnprintf with no buffer measures the length, then a second call writes
// into a string of that size. Each pass needs its own va_copy because a va_list is consumed once
// read. For example "floor %d" with 12 measures 8 and yields "floor 12".
void Record(const rcutils_log_location_t*, int severity, const char* name,
            rcutils_time_point_value_t, const char* format, va_list* args) {
  va_list copy;
  va_copy(copy, *args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative size from a format error gives an empty text; the size + 1 below lets vsnprintf
  // write its terminating NUL into the slot std::string keeps past its end.
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  va_copy(copy, *args);
  std::vsnprintf(text.data(), text.size() + 1, format, copy);
  va_end(copy);
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  // A null logger name is stored as empty; the raw format is kept next to the formatted text.
  g_lines.push_back({severity, name ? name : "", format, text});
}

}  // namespace

void InitRos(const std::vector<std::string>& ros_args) {
  if (rclcpp::ok()) rclcpp::shutdown();
  std::vector<std::string> args = {"lift_control_test", "--ros-args"};
  args.insert(args.end(), ros_args.begin(), ros_args.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  rclcpp::init(static_cast<int>(argv.size()), argv.data());
}

std::shared_ptr<lift_control::LiftControl> MakeNode(const std::vector<std::string>& ros_args) {
  g_node.reset();
  InitRos(ros_args);
  g_node = std::make_shared<lift_control::LiftControl>();
  return g_node;
}

LogCapture::LogCapture() {
  // The list is shared, so a new capture clears lines left by an earlier one.
  Clear();
  // Initialising later would put the default handler back over ours.
  if (rcutils_logging_initialize() != RCUTILS_RET_OK) ADD_FAILURE() << "rcutils logging failed";
  // The previous handler and level are saved so the destructor can restore them for whatever runs
  // after this capture.
  previous_ = rcutils_logging_get_output_handler();
  previous_level_ = rcutils_logging_get_default_logger_level();
  rcutils_logging_set_output_handler(&Record);
  // Loggers that keep the default level now pass every severity from debug up.
  rcutils_logging_set_default_logger_level(RCUTILS_LOG_SEVERITY_DEBUG);
}

LogCapture::~LogCapture() {
  rcutils_logging_set_output_handler(previous_);
  rcutils_logging_set_default_logger_level(previous_level_);
}

const std::vector<LogLine>& LogCapture::lines() const { return g_lines; }

std::vector<LogLine> LogCapture::Matching(const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  std::vector<LogLine> found;
  for (const LogLine& line : g_lines) {
    // Plain substring search, so one fragment can match several lines and all of them are
    // returned.
    if (line.text.find(fragment) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  std::vector<std::string> found;
  for (const LogLine& line : g_lines) {
    // Only ERROR counts; WARN and FATAL lines are left out.
    if (line.severity == RCUTILS_LOG_SEVERITY_ERROR) found.push_back(line.text);
  }
  return found;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  g_lines.clear();
}

// Calls the service callback directly, so no executor or client is involved and the response is
// complete on return.
lift_control::LiftControlSrv::Response Call(lift_control::LiftControl& node, int cmd,
                                            const std::string& data) {
  auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
  request->cmd = cmd;
  request->data = data;
  auto response = std::make_shared<lift_control::LiftControlSrv::Response>();
  node.HandleRequest(request, response);
  return *response;
}

}  // namespace node_test
