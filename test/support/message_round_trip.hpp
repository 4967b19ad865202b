// Copyright 2026 lift_control authors
// Helpers shared by the schema wire tests: round-trip tables and log capture.
#ifndef MESSAGE_TEST_UTIL_HPP_
#define MESSAGE_TEST_UTIL_HPP_

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wire_hex.hpp"

namespace message_test {

using google::protobuf::Message;
using MessageFactory = std::function<std::unique_ptr<Message>()>;
using MessageCheck = std::function<void(const Message&)>;

template <typename T>
MessageFactory Make() {
  return [] { return std::make_unique<T>(); };
}

template <typename T>
MessageCheck Check(std::function<void(const T&)> f) {
  return [f](const Message& m) { f(static_cast<const T&>(m)); };
}

// Input bytes that parse, the bytes they serialize back to, and what must hold in between.
struct RoundTrip {
  const char* name;
  MessageFactory make;
  const char* input;
  const char* output;
  MessageCheck check;
};

inline void ExpectRoundTrips(const std::vector<RoundTrip>& cases) {
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Message> message = c.make();
    ASSERT_TRUE(message->ParseFromString(wire_hex::FromHex(c.input)));
    if (c.check) c.check(*message);
    std::string out;
    ASSERT_TRUE(message->SerializeToString(&out));
    EXPECT_EQ(wire_hex::ToHex(out), wire_hex::ToHex(wire_hex::FromHex(c.output)));
  }
}

// Collects what the protobuf runtime logs while alive.
class ProtobufLogCapture {
 public:
  ProtobufLogCapture() {
    lines_ = &captured_;
    previous_ = google::protobuf::SetLogHandler(&Record);
  }
  ~ProtobufLogCapture() {
    google::protobuf::SetLogHandler(previous_);
    lines_ = nullptr;
  }
  ProtobufLogCapture(const ProtobufLogCapture&) = delete;
  ProtobufLogCapture& operator=(const ProtobufLogCapture&) = delete;

  const std::vector<std::string>& lines() const { return captured_; }

 private:
  static void Record(google::protobuf::LogLevel, const char*, int, const std::string& message) {
    if (lines_) lines_->push_back(message);
  }
  static inline std::vector<std::string>* lines_ = nullptr;
  std::vector<std::string> captured_;
  google::protobuf::LogHandler* previous_;
};

}  // namespace message_test

#endif  // MESSAGE_TEST_UTIL_HPP_
