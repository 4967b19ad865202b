// Copyright 2026 lift_control authors
// Wire-format behaviour of the map and point-of-interest record schemas, pinned as known
// bytes.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "atlas/query/v1/collection_operators.pb.h"
#include "cloud/map_types.pb.h"
#include "cloud/operate_poi.pb.h"
#include "robot/task_center.pb.h"
#include "support/log_capture.hpp"
#include "support/message_round_trip.hpp"
#include "support/wire_hex.hpp"
#include "utils/uuid.pb.h"

namespace {

using google::protobuf::Message;
using lift_control::test::Check;
using lift_control::test::ExpectRoundTrips;
using lift_control::test::FromHex;
using lift_control::test::LogCapture;
using lift_control::test::Make;
using lift_control::test::MessageFactory;
using lift_control::test::RoundTrip;
using lift_control::test::ToHex;
namespace api = infoblox::api;

// Each case gives a name, a factory for the message type, the bytes to parse, the bytes expected
// back on serialization, and a check of the parsed message, or nullptr when there is none.
TEST(RecordSchemaWire, ParsedBytesSerializeBackAsExpected) {
  const std::vector<RoundTrip> cases = {
      // Oneofs and their field numbers.
      {"empty condition as the filter root", Make<api::Filtering>(), "12 00", "12 00",
       Check<api::Filtering>(
           [](const auto& m) { EXPECT_EQ(m.root_case(), api::Filtering::kStringCondition); })},
      {"a later member of the oneof replaces the earlier one", Make<api::Filtering>(),
       "1203 0a0161  1a09 11000000000000f03f", "1a09 11000000000000f03f",
       Check<api::Filtering>([](const auto& m) {
         // Only the last oneof member read survives: tag 0x1a is field 3, length-delimited, so the
         // earlier field 2 record is dropped and never written back.
         EXPECT_EQ(m.root_case(), api::Filtering::kNumberCondition);
         // After the 0x11 tag (field 2, fixed64), 000000000000f03f is the little-endian double
         // 1.0, compared exactly because 1.0 is representable.
         EXPECT_EQ(m.number_condition().value(), 1.0);
       })},
      {"two records of the same member merge", Make<api::Filtering>(), "1203 0a0161  1203 0a0162",
       "1206 0a0161 0a0162", Check<api::Filtering>([](const auto& m) {
         // Two records of the same oneof submessage merge rather than replace, so the repeated
         // field_path entries concatenate into one record of six bytes.
         ASSERT_EQ(m.string_condition().field_path_size(), 2);
         EXPECT_EQ(m.string_condition().field_path(1), "b");
       })},
      {"right normal condition has a two-byte tag", Make<api::LogicalOperator>(), "8201 00",
       "8201 00", Check<api::LogicalOperator>([](const auto& m) {
         // Field 16 with wire type 2 gives tag (16 << 3) | 2 = 130, which as a varint needs two
         // bytes, 0x82 0x01, unlike fields up to 15.
         EXPECT_EQ(m.right_case(), api::LogicalOperator::kRightNormalCondition);
         EXPECT_EQ(m.left_case(), api::LogicalOperator::LEFT_NOT_SET);
       })},
      {"operator written by field number: 9, 10, 13, 15", Make<api::LogicalOperator>(),
       "7a00 6a00 4801 5001", "4801 5001 6a00 7a00", Check<api::LogicalOperator>([](const auto& m) {
         // The tags arrive as 0x7a (field 15), 0x6a (13), 0x48 (9), 0x50 (10); serialization
         // writes them in field-number order whatever order they were read in.
         EXPECT_EQ(m.left_case(), api::LogicalOperator::kLeftNormalCondition);
         EXPECT_EQ(m.right_case(), api::LogicalOperator::kRightStringArrayCondition);
         EXPECT_EQ(m.type(), api::LogicalOperator::OR);
         EXPECT_TRUE(m.is_negative());
       })},
      {"operator written by field number: 5, 10, 11", Make<api::LogicalOperator>(),
       "5a00 2a00 5001", "2a00 5001 5a00", nullptr},
      // Packed doubles.
      {"array condition values read unpacked, written packed", Make<api::NumberArrayCondition>(),
       "11 000000000000f03f 11 0000000000000040", "1210 000000000000f03f 0000000000000040",
       Check<api::NumberArrayCondition>([](const auto& m) {
         // The parser accepts unpacked 0x11 records for this repeated double, and the writer emits
         // one packed record: tag 0x12, then length 0x10 = 16 bytes for two 8-byte values.
         ASSERT_EQ(m.values_size(), 2);
         EXPECT_EQ(m.values(1), 2.0);
       })},
      {"array condition values read packed", Make<api::NumberArrayCondition>(),
       "1210 000000000000f03f 0000000000000040", "1210 000000000000f03f 0000000000000040", nullptr},
      {"pose dims: packed record then unpacked one, written as one",
       Make<task_center::PoseRequest>(),
       "1210 000000000000f03f 0000000000000040  11 0000000000000840",
       "1218 000000000000f03f 0000000000000040 0000000000000840",
       Check<task_center::PoseRequest>([](const auto& m) {
         // A packed record and a following unpacked one append in arrival order, so the output is
         // one packed record of 0x18 = 24 bytes holding 1.0, 2.0 and 3.0.
         ASSERT_EQ(m.dims_size(), 3);
         EXPECT_EQ(m.dims(2), 3.0);
       })},
      // Paging numbers differ between request and reply.
      {"pagination field 2 is the offset", Make<api::Pagination>(), "10 05", "10 05",
       Check<api::Pagination>([](const auto& m) { EXPECT_EQ(m.offset(), 5); })},
      {"negative offset is eleven bytes", Make<api::Pagination>(), "10 ffffffffffffffffff01",
       "10 ffffffffffffffffff01",
       Check<api::Pagination>([](const auto& m) { EXPECT_EQ(m.offset(), -1); })},
      {"page info field 2 is the size", Make<api::PageInfo>(), "10 05", "10 05",
       Check<api::PageInfo>([](const auto& m) {
         // The same bytes "10 05" mean offset in Pagination but size in PageInfo, so code moving
         // paging values between the two must map fields by name, not number; an absent offset
         // reads as 0.
         EXPECT_EQ(m.size(), 5);
         EXPECT_EQ(m.offset(), 0);
       })},
      {"page info field 3 is the offset", Make<api::PageInfo>(), "18 05", "18 05",
       Check<api::PageInfo>([](const auto& m) { EXPECT_EQ(m.offset(), 5); })},
      // Maps.
      {"entry with no key and no value is written whole", Make<api::FieldSelection>(), "0a00",
       "0a04 0a00 1200",
       Check<api::FieldSelection>([](const auto& m) { EXPECT_EQ(m.fields().count(""), 1u); })},
      {"same key twice keeps the later value", Make<api::FieldSelection>(),
       "0a05 0a0161 1200  0a08 0a0161 1203 0a0178", "0a08 0a0161 1203 0a0178",
       Check<api::FieldSelection>([](const auto& m) {
         // A map entry is an embedded message of key (field 1) and value (field 2); when a key
         // repeats, the later value replaces the earlier, so only the entry whose value names "x"
         // is written back.
         ASSERT_EQ(m.fields().size(), 1u);
         EXPECT_EQ(m.fields().at("a").name(), "x");
       })},
      // Field order of the task records.
      {"action zone: 13 and 14 come after 12", Make<task_center::ActionZone>(),
       "7001 6801 6202 6d31", "6202 6d31 6801 7001",
       Check<task_center::ActionZone>([](const auto& m) {
         // Fields 14, 13 and 12 arrive in reverse (tags 0x70, 0x68, 0x62) and come out ascending;
         // 0x62 is field 12, length-delimited, holding the two bytes of "m1".
         EXPECT_EQ(m.map_id_str(), "m1");
         EXPECT_TRUE(m.dynamic_nav());
         EXPECT_EQ(m.edgeflg(), 1);
       })},
      {"largest time stamp", Make<task_center::LocationScore>(), "10 ffffffffffffffffff01",
       "10 ffffffffffffffffff01", Check<task_center::LocationScore>([](const auto& m) {
         // The largest uint64 as a varint fills ten bytes after the tag, the same ten bytes that
         // int64 -1 produced in the offset case, so only the field's type tells them apart.
         EXPECT_EQ(m.time_stamp(), std::numeric_limits<uint64_t>::max());
       })},
      // Protobuf 3.15 and later keep the sign of a zero float; older runtimes dropped -0.0.
      {"float minus zero keeps its sign", Make<task_center::SubTaskStationDesc>(), "15 00000080",
       "15 00000080", Check<task_center::SubTaskStationDesc>([](const auto& m) {
         // 00000080 is the little-endian float with only the sign bit set; signbit is needed
         // because -0.0 == 0.0 would pass for either sign.
         EXPECT_TRUE(std::signbit(m.disinfectant()));
       })},
      // Enum numbers outside their enums are kept.
      {"sub status 250", Make<task_center::FsmStatus>(), "10 fa01", "10 fa01",
       Check<task_center::FsmStatus>([](const auto& m) {
         // The number outside the enum stays in the field itself rather than going to unknown
         // fields; 250 encodes as the two-byte varint fa 01, and IsValid confirms it is not an
         // enum value.
         EXPECT_EQ(static_cast<int>(m.sub_status()), 250);
         EXPECT_FALSE(task_center::EnumFsmSubStatus_IsValid(250));
       })},
      {"polygon level 7", Make<robot_api_server::Polygon>(), "30 07", "30 07",
       Check<robot_api_server::Polygon>(
           [](const auto& m) { EXPECT_EQ(static_cast<int>(m.haic_level()), 7); })},
      {"point type 5 and description type 2", Make<manage_task_map::PointOfInterest>(),
       "10 05 48 02", "10 05 48 02", Check<manage_task_map::PointOfInterest>([](const auto& m) {
         // Tag 0x10 is field 2 and 0x48 is field 9, both varints; each keeps its unlisted number
         // unchanged.
         EXPECT_EQ(static_cast<int>(m.type()), 5);
         EXPECT_EQ(static_cast<int>(m.desc_type()), 2);
       })},
      {"sort order 5", Make<api::SortCriteria>(), "10 05", "10 05",
       Check<api::SortCriteria>([](const auto& m) { EXPECT_EQ(static_cast<int>(m.order()), 5); })},
      // Identifier lists.
      {"identifier list keeps its order and its empty element", Make<utils::UUIDs>(),
       "0a03 0a0101  0a00  0a03 0a0103", "0a03 0a0101  0a00  0a03 0a0103",
       Check<utils::UUIDs>([](const auto& m) {
         // Each element is a length-delimited UUID message; the zero-length middle record becomes
         // an element with empty uuid bytes rather than being skipped, so the count stays three.
         ASSERT_EQ(m.uuids_size(), 3);
         EXPECT_TRUE(m.uuids(1).uuid().empty());
         EXPECT_EQ(m.uuids(2).uuid(), "\x03");
       })},
  };
  ExpectRoundTrips(cases);
}

// Writes through a CodedOutputStream so deterministic mode can be turned on, which orders map
// entries by key; the inner scope ends both streams before out is returned.
std::string SerializeDeterministic(const Message& message) {
  std::string out;
  {
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    // Without deterministic mode the order of map entries is unspecified, so the expected bytes
    // below could not be pinned.
    coded.SetSerializationDeterministic(true);
    EXPECT_TRUE(message.SerializeToCodedStream(&coded));
  }
  // Returned only after the streams are destroyed, because CodedOutputStream flushes its buffer
  // into out in its destructor.
  return out;
}

// Keys are inserted out of order, "b" before "a" and "q" before "p", so sorted output shows the
// sort took place.
TEST(RecordSchemaWire, DeterministicMapEntriesAreSortedByKey) {
  api::FieldSelection two;
  (*two.mutable_fields())["b"];
  (*two.mutable_fields())["a"];

  api::FieldSelection empty_key;
  (*empty_key.mutable_fields())[""];

  api::Field nested;
  api::Field& y = (*nested.mutable_subs())["y"];
  (*y.mutable_subs())["q"];
  (*y.mutable_subs())["p"];
  (*nested.mutable_subs())["x"];

  // The nested case expects "x" before "y" and, inside y's 0x13 = 19-byte entry, "p" before "q":
  // sorting applies at each level of nesting.
  const std::vector<std::pair<const Message*, const char*>> cases = {
      {&two, "0a05 0a0161 1200  0a05 0a0162 1200"},
      {&empty_key, "0a04 0a00 1200"},
      {&nested, "1205 0a0178 1200  1213 0a0179 120e 1205 0a0170 1200 1205 0a0171 1200"},
  };
  for (const auto& [message, hex] : cases) {
    // Both sides go through ToHex, so a mismatch prints as comparable hex, and the expected text
    // is first normalised by FromHex.
    EXPECT_EQ(ToHex(SerializeDeterministic(*message)), ToHex(FromHex(hex)));
  }
}

// Types of the same fields read each other's bytes.
TEST(RecordSchemaWire, SameShapedTypesShareTheirBytes) {
  struct Case {
    const char* name;
    MessageFactory first;
    MessageFactory second;
    const char* hex;
  };
  // Each pair has the same field numbers and wire types, so bytes written by one type parse fully
  // into the other.
  const std::vector<Case> cases = {
      {"lift point and pose vector", Make<robot_api_server::LiftPoint>(),
       Make<robot_api_server::PoseVector>(), "0a09 09000000000000f03f 1209 190000000000000040"},
      {"slam work and map deletion", Make<task_center::SlamWork>(),
       Make<task_center::DelMapRequest>(), "0807 1202 6d31"},
      {"slam work and default map", Make<task_center::SlamWork>(),
       Make<task_center::SetDefaultMap>(), "0807 1202 6d31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = c.first();
    auto second = c.second();
    ASSERT_TRUE(first->ParseFromString(FromHex(c.hex)));
    ASSERT_TRUE(second->ParseFromString(first->SerializeAsString()));
    // Equal debug strings show that field names and values match, not just the bytes.
    EXPECT_EQ(second->ShortDebugString(), first->ShortDebugString());
    // No unknown fields means every field of first had a known counterpart in second, and nothing
    // was carried through as opaque bytes.
    EXPECT_TRUE(second->GetReflection()->GetUnknownFields(*second).empty());
    EXPECT_EQ(ToHex(second->SerializeAsString()), ToHex(FromHex(c.hex)));
  }
}

struct Utf8Case {
  MessageFactory make;
  const char* input;
  const char* field;  // the field the runtime names, or nullptr when the bytes are not checked
};

// String fields and map keys are checked for valid UTF-8 on parse, bytes fields are not; c3 28 is
// invalid because 0x28 is not a continuation byte after the lead byte 0xc3.
TEST(RecordSchemaWire, InvalidUtf8FailsStringFieldsAndMapKeysOnly) {
  const std::vector<Utf8Case> cases = {
      {Make<manage_task_map::PointOfInterest>(), "1a02 c328",
       "manage_task_map.PointOfInterest.name"},
      {Make<manage_task_map::PointOfInterest>(), "5202 c328",
       "manage_task_map.PointOfInterest.bs_id"},
      {Make<manage_task_map::PointOfInterest>(), "5a02 c328",
       "manage_task_map.PointOfInterest.lift_id"},
      {Make<task_center::TaskInfo>(), "3a02 c328", "task_center.TaskInfo.committer"},
      {Make<task_center::SubTaskDesc>(), "0a02 c328", "task_center.SubTaskDesc.uuid"},
      {Make<robot_api_server::MapPGMData>(), "0a02 c328", "robot_api_server.MapPGMData.map_data"},
      {Make<api::SortCriteria>(), "0a02 c328", "infoblox.api.SortCriteria.tag"},
      {Make<api::StringArrayCondition>(), "1202 c328", "infoblox.api.StringArrayCondition.values"},
      {Make<api::Filtering>(), "1204 1202 c328", "infoblox.api.StringCondition.value"},
      {Make<api::FieldSelection>(), "0a04 0a02 c328",
       "infoblox.api.FieldSelection.FieldsEntry.key"},
      {Make<api::Field>(), "1204 0a02 c328", "infoblox.api.Field.SubsEntry.key"},
      // Identifiers are bytes: never checked, on parse or on serialization.
      {Make<utils::UUID>(), "0a02 c328", nullptr},
      {Make<robot_api_server::EditLayout>(), "5204 0a02 c328", nullptr},
      {Make<manage_task_map::PointOfInterest>(), "0a04 0a02 c328  7204 0a02 c328", nullptr},
  };
  for (const Utf8Case& c : cases) {
    std::unique_ptr<Message> message = c.make();
    SCOPED_TRACE(message->GetTypeName() + " " + c.input);
    // Constructed before parsing so it captures the one error line the runtime logs for this case.
    LogCapture log;
    const bool parsed = message->ParseFromString(FromHex(c.input));
    if (c.field == nullptr) {
      EXPECT_TRUE(parsed);
      EXPECT_EQ(ToHex(message->SerializeAsString()), ToHex(FromHex(c.input)));
      // The text after << is built only when the expectation fails, that is when the log is
      // non-empty, so front() is then valid.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
      continue;
    }
    // Parsing fails and one log line names the full field path, an inner message's field or a
    // map's FieldsEntry/SubsEntry key, together with the word "parsing".
    EXPECT_FALSE(parsed);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(c.field), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("parsing"), std::string::npos) << log.lines()[0].text;
  }
}

// Serialization does not refuse invalid UTF-8: it returns true, writes the bytes unchanged and
// logs one line containing "serializing".
TEST(RecordSchemaWire, InvalidUtf8IsStillSerializedWithOneErrorLine) {
  manage_task_map::PointOfInterest poi;
  // The setter accepts any bytes, so invalid UTF-8 can be stored without going through a parse.
  poi.set_lift_id(FromHex("c328"));
  api::FieldSelection selection;
  (*selection.mutable_fields())[FromHex("c328")];

  const std::vector<std::tuple<const Message*, const char*, const char*>> cases = {
      {&poi, "5a02 c328", "manage_task_map.PointOfInterest.lift_id"},
      {&selection, "0a06 0a02c328 1200", "infoblox.api.FieldSelection.FieldsEntry.key"},
  };
  for (const auto& [message, hex, field] : cases) {
    LogCapture log;
    std::string out;
    EXPECT_TRUE(message->SerializeToString(&out)) << field;
    EXPECT_EQ(ToHex(out), ToHex(FromHex(hex))) << field;
    ASSERT_EQ(log.lines().size(), 1u) << field;
    EXPECT_NE(log.lines()[0].text.find(field), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("serializing"), std::string::npos) << log.lines()[0].text;
  }
}

}  // namespace
