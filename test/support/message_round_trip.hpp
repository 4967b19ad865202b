// Copyright 2026 lift_control authors
// Round-trip tables of the schema wire tests: bytes in, bytes out, and what holds between.
#ifndef LIFT_CONTROL_TEST_SUPPORT_MESSAGE_ROUND_TRIP_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_MESSAGE_ROUND_TRIP_HPP_

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/wire_hex.hpp"

namespace lift_control::test {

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
    ASSERT_TRUE(message->ParseFromString(FromHex(c.input)));
    if (c.check) c.check(*message);
    std::string out;
    ASSERT_TRUE(message->SerializeToString(&out));
    EXPECT_EQ(ToHex(out), ToHex(FromHex(c.output)));
  }
}

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_MESSAGE_ROUND_TRIP_HPP_
