// Copyright 2026 lift_control authors
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace lift_control::test {

namespace {

// The lines live in a global rather than a member because the rcutils and protobuf handlers are
// plain functions with no object to reach. Every read and write goes through the mutex.
std::mutex g_lines_mutex;
std::vector<LogLine> g_lines;

void Keep(LogLine line) {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  g_lines.push_back(std::move(line));
}

// Formats in two passes. The first vsnprintf, on a copy of the arguments, only measures the
// length. The second writes into a string of that size, and size() + 1 lets the terminator land on
// the string's own trailing byte. Each pass needs its own va_copy because using a va_list consumes
// it. A negative size leaves the text empty.
void RecordRcutils(const rcutils_log_location_t*, int severity, const char* name,
                   rcutils_time_point_value_t, const char* format, va_list* args) {
  va_list copy;
  va_copy(copy, *args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  va_copy(copy, *args);
  std::vsnprintf(text.data(), text.size() + 1, format, copy);
  va_end(copy);
  Keep({severity, name ? name : "", format, text});
}

// Maps protobuf levels onto rcutils severities so that Errors() also sees protobuf ERROR lines.
// FATAL and any other level become FATAL.
int Severity(google::protobuf::LogLevel level) {
  switch (level) {
    case google::protobuf::LOGLEVEL_INFO:
      return RCUTILS_LOG_SEVERITY_INFO;
    case google::protobuf::LOGLEVEL_WARNING:
      return RCUTILS_LOG_SEVERITY_WARN;
    case google::protobuf::LOGLEVEL_ERROR:
      return RCUTILS_LOG_SEVERITY_ERROR;
    default:
      return RCUTILS_LOG_SEVERITY_FATAL;
  }
}

// Protobuf passes no format, so the message fills both format and text.
void RecordProtobuf(google::protobuf::LogLevel level, const char*, int,
                    const std::string& message) {
  Keep({Severity(level), kProtobufLogger, message, message});
}

}  // namespace

// The old list is cleared first. The saved handler and level let the destructor put back what was
// there before.
LogCapture::LogCapture() {
  Clear();
  // Initialising later would put the default handler back over ours.
  if (rcutils_logging_initialize() != RCUTILS_RET_OK) ADD_FAILURE() << "rcutils logging failed";
  previous_handler_ = rcutils_logging_get_output_handler();
  previous_level_ = rcutils_logging_get_default_logger_level();
  rcutils_logging_set_output_handler(&RecordRcutils);
  // DEBUG is the lowest level, so every line reaches RecordRcutils.
  rcutils_logging_set_default_logger_level(RCUTILS_LOG_SEVERITY_DEBUG);
  previous_protobuf_handler_ = google::protobuf::SetLogHandler(&RecordProtobuf);
}

// Only the handlers and the level are restored; the captured lines stay until the next Clear.
LogCapture::~LogCapture() {
  google::protobuf::SetLogHandler(previous_protobuf_handler_);
  rcutils_logging_set_output_handler(previous_handler_);
  rcutils_logging_set_default_logger_level(previous_level_);
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  return g_lines;
}

// Matches against the formatted text, not the format, so arguments count: "id 7" matches a line
// written as "id %d" with 7.
std::vector<LogLine> LogCapture::Matching(const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  std::vector<LogLine> found;
  for (const LogLine& line : g_lines) {
    if (line.text.find(fragment) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  std::vector<std::string> found;
  for (const LogLine& line : g_lines) {
    if (line.severity == RCUTILS_LOG_SEVERITY_ERROR) found.push_back(line.text);
  }
  return found;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  g_lines.clear();
}

}  // namespace lift_control::test
