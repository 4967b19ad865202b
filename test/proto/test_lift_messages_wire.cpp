// Copyright 2026 lift_control authors
// Wire-format behaviour of the lift service messages, pinned as known bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "robot/inner_task_center.pb.h"
#include "robot/lift_system.pb.h"
#include "robot/pose.pb.h"
#include "support/log_capture.hpp"
#include "support/message_round_trip.hpp"
#include "support/wire_hex.hpp"

namespace {

using google::protobuf::Message;
using lift_control::test::Check;
using lift_control::test::ExpectRoundTrips;
using lift_control::test::FromHex;
using lift_control::test::LogCapture;
using lift_control::test::Make;
using lift_control::test::RoundTrip;
using lift_control::test::ToHex;

// Each case names a message type through Make, gives the bytes to parse and the bytes expected
// back, and may add a check on the parsed fields; a nullptr check means only the bytes are
// compared.
TEST(LiftMessagesWire, ParsedBytesSerializeBackAsExpected) {
  // Hex tokens are grouped per field for reading. In the int32 case, 18 is field 3 as a varint,
  // and 85 80 80 80 10 encodes 2^32 + 5; the int32 field keeps only the low 32 bits, so it holds 5
  // and is written back as the single byte 05.
  const std::vector<RoundTrip> cases = {
      {"empty response", Make<lift_system::OrderLiftResp>(), "", "",
       Check<lift_system::OrderLiftResp>(
           [](const auto& m) { EXPECT_EQ(m.status_code(), lift_system::SUCCESS); })},
      {"negative int32 is a ten-byte varint", Make<lift_system::OrderLiftResp>(),
       "10 ffffffffffffffffff01", "10 ffffffffffffffffff01",
       Check<lift_system::OrderLiftResp>([](const auto& m) { EXPECT_EQ(m.origin_floor(), -1); })},
      {"int32 keeps the low 32 bits", Make<lift_system::OrderLiftResp>(), "18 8580808010", "18 05",
       Check<lift_system::OrderLiftResp>([](const auto& m) { EXPECT_EQ(m.target_floor(), 5); })},
      {"bool varint 2 reads true and is written as 1", Make<lift_system::OperateDoorReq>(), "08 02",
       "08 01",
       Check<lift_system::OperateDoorReq>([](const auto& m) { EXPECT_TRUE(m.robot_in_lift()); })},
      {"enum number outside its table is kept", Make<lift_system::GetLiftDeviceStatusResp>(),
       "08 2a 18 2a", "08 2a 18 2a", Check<lift_system::GetLiftDeviceStatusResp>([](const auto& m) {
         // The casts compare raw numbers, so the check does not depend on any named constant of
         // either enum.
         EXPECT_EQ(static_cast<int>(m.status_code()), 42);
         EXPECT_EQ(static_cast<int>(m.lift_door_status()), 42);
       })},
      {"unknown field is written after the known ones", Make<lift_system::GetLiftInfoReq>(),
       "980601 0a0141", "0a0141 980601",
       Check<lift_system::GetLiftInfoReq>([](const auto& m) { EXPECT_EQ(m.origin_map(), "A"); })},
      {"known number with the wrong wire type stays unknown", Make<lift_system::OrderLiftReq>(),
       "08 05", "08 05", Check<lift_system::OrderLiftReq>([](const auto& m) {
         // The varint under field 1 is not read into the string field. It survives only as unknown
         // bytes, which is why the same two bytes come back out.
         EXPECT_TRUE(m.origin_map().empty());
       })},
      {"bytes for the empty request are kept", Make<lift_system::GetLiftStatusReq>(), "08 01 12 00",
       "08 01 12 00", nullptr},
      {"string given twice: last wins", Make<lift_system::GetLiftInfoReq>(), "0a0141 0a0142",
       "0a0142",
       Check<lift_system::GetLiftInfoReq>([](const auto& m) { EXPECT_EQ(m.origin_map(), "B"); })},
      {"message given twice: merged", Make<lift_system::GetLiftInfoResp>(),
       "120b 0a09 09000000000000f03f  120b 1209 110000000000000040",
       "1216 0a09 09000000000000f03f 1209 110000000000000040",
       Check<lift_system::GetLiftInfoResp>([](const auto& m) {
         // Each value comes from a different copy of field 2. Both being set shows the copies were
         // merged rather than the second replacing the first, and the output length 0x16 is the
         // two 0x0b bodies added together.
         EXPECT_EQ(m.point_set().ori_map_wait_lift_point().x(), 1.0);
         EXPECT_EQ(m.point_set().ori_map_take_lift_point().y(), 2.0);
       })},
      {"present all-zero point stays present", Make<task_center::ElevatorPointSet>(), "0a00",
       "0a00", Check<task_center::ElevatorPointSet>([](const auto& m) {
         // Presence of a message field is tracked apart from its content, so an empty body still
         // counts as set and is written back as 0a00.
         EXPECT_TRUE(m.has_ori_map_wait_lift_point());
         EXPECT_FALSE(m.has_ori_map_take_lift_point());
       })},
      {"points in reverse order are written in field order", Make<task_center::ElevatorPointSet>(),
       "2200 1a00 1200 0a00", "0a00 1200 1a00 2200", nullptr},
      // Protobuf 3.15 and later keep the sign of a zero double; older runtimes dropped -0.0.
      {"minus zero keeps its sign", Make<task_center::InnerPoint>(), "09 0000000000000080",
       "09 0000000000000080",
       Check<task_center::InnerPoint>([](const auto& m) { EXPECT_TRUE(std::signbit(m.x())); })},
      {"plus zero read from the wire is not written", Make<task_center::InnerPoint>(),
       "09 0000000000000000", "", nullptr},
      {"NaN is written", Make<pose::Pose>(), "19 000000000000f87f", "19 000000000000f87f",
       Check<pose::Pose>([](const auto& m) { EXPECT_TRUE(std::isnan(m.yaw())); })},
      {"64-bit token time", Make<lift_system::WanglongConfig>(), "08 8080808010", "08 8080808010",
       Check<lift_system::WanglongConfig>(
           [](const auto& m) { EXPECT_EQ(m.timestamp(), 4294967296LL); })},
      {"repeated poses keep their order", Make<pose::Poses>(),
       "0a09 09000000000000f03f 0a00 0a09 110000000000000040",
       "0a09 09000000000000f03f 0a00 0a09 110000000000000040",
       Check<pose::Poses>([](const auto& m) {
         ASSERT_EQ(m.poses_size(), 3);
         EXPECT_EQ(m.poses(0).x(), 1.0);
         EXPECT_EQ(m.poses(2).y(), 2.0);
       })},
  };
  ExpectRoundTrips(cases);
}

// Messages built by code, and the exact bytes they must produce.
TEST(LiftMessagesWire, BuiltMessagesSerializeToKnownBytes) {
  // Negative int32 values are sign-extended to 64 bits on the wire, so -2 takes ten bytes starting
  // with fe, while 3 takes one.
  lift_system::OrderLiftResp basement;
  basement.set_origin_floor(-2);
  basement.set_target_floor(3);

  lift_system::GetLiftInfoResp with_empty_set;
  // Calling the mutable accessor alone marks the submessage present, so an empty point set is
  // still written as tag 12 with length 00.
  with_empty_set.mutable_point_set();

  task_center::InnerPoint minus_zero;
  // Minus zero differs from the default 0.0 in its sign bit, so it is written even though it
  // compares equal to zero.
  minus_zero.set_x(-0.0);

  pose::Pose nan_yaw;
  // NaN is not the default value, so the field is written.
  nan_yaw.set_yaw(std::numeric_limits<double>::quiet_NaN());

  lift_system::OperateDoorReq door;
  // The fields are set out of order here, yet the expected bytes put field 2 (the device id)
  // before field 4, because serialization follows field number.
  door.set_open_door_time(-1);
  door.set_lift_device_id("L1");

  // Default instances have no field set, so each must serialize to no bytes at all.
  const std::vector<std::pair<const Message*, const char*>> cases = {
      {&lift_system::GetLiftInfoResp::default_instance(), ""},
      {&lift_system::WanglongConfig::default_instance(), ""},
      {&lift_system::GetLiftStatusReq::default_instance(), ""},
      {&basement, "10 feffffffffffffffff01 18 03"},
      {&with_empty_set, "12 00"},
      {&minus_zero, "09 0000000000000080"},
      {&nan_yaw, "19 000000000000f87f"},
      {&door, "12 024c31 20 ffffffffffffffffff01"},
  };
  for (const auto& [message, hex] : cases) {
    std::string out;
    ASSERT_TRUE(message->SerializeToString(&out));
    // Both sides go through ToHex, so the spaced expected text and the unspaced output are
    // compared in one form; the type name labels any failure.
    EXPECT_EQ(ToHex(out), ToHex(FromHex(hex))) << message->GetTypeName();
  }
}

TEST(LiftMessagesWire, MalformedInputFailsToParse) {
  // Every input is cut short or holds a tag the parser must reject. Field number 0 is never valid,
  // 0c is an end-group tag with no group open, and 0a 7f claims 127 bytes where only one follows.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"cut inside a varint", "10 ff"},        {"cut inside a string", "0a 05 4142"},
      {"length past the end", "0a 7f 41"},     {"zero tag", "00"},
      {"zero tag after a field", "0a0141 00"}, {"end-group tag", "0c"},
      {"cut inside a fixed64", "09 000000"},
  };
  for (const auto& [name, hex] : cases) {
    lift_system::OrderLiftReq req;
    // OrderLiftReq is used for every case, because the failures come from the framing, not from
    // which fields the type declares.
    EXPECT_FALSE(req.ParseFromString(FromHex(hex))) << name;
  }
}

TEST(LiftMessagesWire, InvalidUtf8FailsTheParseAndNamesTheField) {
  // A nullptr field name marks the InnerNavigationPoint case, whose string sits under another
  // field number, so both the input and the expected name are chosen per case below.
  const std::vector<std::pair<std::function<std::unique_ptr<Message>()>, const char*>> cases = {
      {Make<lift_system::OrderLiftReq>(), "lift_system.OrderLiftReq.origin_map"},
      {Make<lift_system::GetLiftInfoReq>(), "lift_system.GetLiftInfoReq.origin_map"},
      {Make<lift_system::LiftSystemConfig>(), "lift_system.LiftSystemConfig.wl_robot_id"},
      {Make<task_center::InnerNavigationPoint>(), nullptr},
  };
  for (const auto& [make, field] : cases) {
    std::unique_ptr<Message> message = make();
    // Field 1 of InnerNavigationPoint is an enum, so its string is field 3.
    const std::string input = field ? FromHex("0a 02 c328") : FromHex("1a 02 c328");
    const std::string name = field ? field : "task_center.InnerNavigationPoint.map_path";
    // Constructed right before the parse. The checks below require exactly one captured line, and
    // it must hold the full field name and the word parsing.
    LogCapture log;
    EXPECT_FALSE(message->ParseFromString(input)) << name;
    ASSERT_EQ(log.lines().size(), 1u) << name;
    EXPECT_NE(log.lines()[0].text.find(name), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("parsing"), std::string::npos) << log.lines()[0].text;
  }
}

TEST(LiftMessagesWire, InvalidUtf8IsStillSerializedWithOneErrorLine) {
  lift_system::WanglongConfig config;
  config.set_token(FromHex("c328"));
  LogCapture log;
  std::string out;
  // Serialization does not refuse invalid UTF-8 in a string field. It returns true, writes the
  // bytes unchanged under tag 32 (field 6, length-delimited), and logs one line naming the field
  // and the word serializing.
  EXPECT_TRUE(config.SerializeToString(&out));
  EXPECT_EQ(ToHex(out), "3202c328");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("lift_system.WanglongConfig.token"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("serializing"), std::string::npos);
}

TEST(LiftMessagesWire, ParseClearsWhileMergeKeepsUnsetValues) {
  lift_system::OrderLiftReq req;
  req.set_origin_map("old");
  req.set_lift_device_id("L9");
  // ParseFromString clears the message before reading, so origin_map and lift_device_id lose their
  // earlier values. Only target_map, the one field on the wire, ends up set.
  ASSERT_TRUE(req.ParseFromString(FromHex("12 0142")));
  EXPECT_EQ(req.origin_map(), "");
  EXPECT_EQ(req.target_map(), "B");
  EXPECT_EQ(req.lift_device_id(), "");

  lift_system::OrderLiftReq source;
  source.set_target_map("C");
  req.set_origin_map("A");
  // MergeFrom copies only the fields set in source, so target_map is replaced, while origin_map,
  // which is empty in source, keeps A.
  req.MergeFrom(source);
  EXPECT_EQ(req.origin_map(), "A");
  EXPECT_EQ(req.target_map(), "C");

  // Copying a message onto itself must leave it unchanged rather than clearing it first.
  req.CopyFrom(req);
  EXPECT_EQ(req.origin_map(), "A");
}

TEST(LiftMessagesWire, AbsentMessageGetterDoesNotCreateIt) {
  lift_system::GetLiftInfoResp resp;
  // Reading an absent submessage returns the shared default instance rather than a new object, and
  // has_point_set stays false; only the mutable accessor creates the submessage.
  EXPECT_EQ(&resp.point_set(), &task_center::ElevatorPointSet::default_instance());
  EXPECT_FALSE(resp.has_point_set());
  resp.mutable_point_set();
  EXPECT_TRUE(resp.has_point_set());
}

}  // namespace
