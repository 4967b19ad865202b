// Copyright 2026 lift_control authors
// What a test program logs while a capture is alive: the node's lines through rcutils and the
// protobuf runtime's own lines, in one list.
#ifndef LIFT_CONTROL_TEST_SUPPORT_LOG_CAPTURE_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_LOG_CAPTURE_HPP_

#include <google/protobuf/stubs/logging.h>

#include <string>
#include <vector>

#include "rcutils/logging.h"

namespace lift_control::test {

// The logger name of the protobuf runtime's lines.
inline constexpr char kProtobufLogger[] = "protobuf";

struct LogLine {
  int severity;        // an RCUTILS_LOG_SEVERITY_* value
  std::string name;    // the logger's name
  std::string format;  // the format as written (for protobuf lines, the text)
  std::string text;    // the formatted line
};

// Collects every line written through rcutils, at every severity, and every line of the
// protobuf runtime, while alive. The lines are kept for the whole program: a new capture starts
// with an empty list.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Lines whose formatted text contains the fragment.
  std::vector<LogLine> Matching(const std::string& fragment) const;
  // Formatted texts of the ERROR lines, in order.
  std::vector<std::string> Errors() const;
  void Clear();

 private:
  rcutils_logging_output_handler_t previous_handler_;
  int previous_level_;
  google::protobuf::LogHandler* previous_protobuf_handler_;
};

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_LOG_CAPTURE_HPP_
