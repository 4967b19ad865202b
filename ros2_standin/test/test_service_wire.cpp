// Copyright 2026 lift_control authors
// The lift service's samples as the ROS 2 middleware on Cyclone DDS puts them on the wire: bytes
// captured from a real client read to their fields and are written back unchanged; a sample that
// stops short of its last field, of any kind, is not read.
#include <gtest/gtest.h>

#include <string>

#include "rclcpp/detail/service_wire.hpp"
#include "support/wire_hex.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

// A reply that ends in a fixed-size field, after a string that leaves it padding: nothing read
// after the field can notice that a sample stops short of it.
struct CountSrv {
  struct Request {};
  struct Response {
    std::string note;
    int32_t count = 0;
  };
};

namespace rosidl_typesupport_standin {
template <>
struct ServiceTypeSupport<CountSrv> {
  static constexpr const char* kRequestTypeName = "test_msgs::srv::dds_::Count_Request_";
  static constexpr const char* kResponseTypeName = "test_msgs::srv::dds_::Count_Response_";
  static void Write(const CountSrv::Request&, CdrWriter*) {}
  static bool Read(CdrReader*, CountSrv::Request*) { return true; }
  static void Write(const CountSrv::Response& response, CdrWriter* out) {
    out->String(response.note);
    out->Int32(response.count);
  }
  static bool Read(CdrReader* in, CountSrv::Response* response) {
    return in->String(&response->note) && in->Int32(&response->count);
  }
};
}  // namespace rosidl_typesupport_standin

namespace {

using lift_control::test::FromHex;
using lift_control::test::ToHex;
using rclcpp::detail::RequestHeader;
using vantorel_protocol::srv::LiftControlSrv;

rosidl_typesupport_standin::Bytes Bytes(const std::string& hex) {
  const std::string raw = FromHex(hex);
  return rosidl_typesupport_standin::Bytes(raw.begin(), raw.end());
}

std::string Text(const rosidl_typesupport_standin::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// From a real rclcpp client: cmd 42, 16 bytes of data with NULs, floors 3/9/15, "liftdev-7".
const char kRealRequest[] =
    "00010000 1948a75137963a7a 0100000000000000 2a000000 11000000"
    "0a00ff001262696e617279007461696c00 000000 03000000 09000000 0f000000 0a000000"
    "6c6966746465762d3700 0000";

TEST(ServiceWire, RequestFromARealClientRoundTrips) {
  const auto image = Bytes(kRealRequest);
  ASSERT_EQ(image.size(), 76u);
  RequestHeader header;
  LiftControlSrv::Request request;
  ASSERT_TRUE((rclcpp::detail::Deserialize<LiftControlSrv>(image, &header, &request)));
  EXPECT_EQ(header.guid, 0x7a3a963751a74819u);
  EXPECT_EQ(header.seq, 1);
  EXPECT_EQ(request.cmd, 42);
  EXPECT_EQ(request.data, std::string("\x0a\x00\xff\x00\x12"
                                      "binary\x00tail",
                                      16));
  EXPECT_EQ(request.origin_floor, 3);
  EXPECT_EQ(request.target_floor, 9);
  EXPECT_EQ(request.open_time, 15);
  EXPECT_EQ(request.lift_device_id, "liftdev-7");
  EXPECT_EQ(ToHex(Text(rclcpp::detail::Serialize<LiftControlSrv>(header, request))),
            ToHex(Text(image)));
}

TEST(ServiceWire, ReplyCarriesTheRequestHeaderThenResultAndData) {
  // guid and seq of the request above, result 1, data "\0ok".
  const auto image = Bytes("00010000 1948a75137963a7a 0100000000000000 01000000 04000000 006f6b00");
  LiftControlSrv::Response response;
  response.result = 1;
  response.data = std::string("\0ok", 3);
  EXPECT_EQ(ToHex(Text(rclcpp::detail::Serialize<LiftControlSrv>(
                RequestHeader{0x7a3a963751a74819u, 1}, response))),
            ToHex(Text(image)));

  RequestHeader header;
  LiftControlSrv::Response read;
  ASSERT_TRUE((rclcpp::detail::Deserialize<LiftControlSrv>(image, &header, &read)));
  EXPECT_EQ(read, response);
  EXPECT_EQ(header.seq, 1);
}

struct ReadCase {
  const char* label;
  const char* hex;
  bool readable;
  const char* data;  // the reply's data when readable
};

TEST(ServiceWire, RepliesAreReadOnlyWhenWhole) {
  const ReadCase cases[] = {
      {"option bytes are ignored",
       "00010002 0100000000000000 0200000000000000 07000000 02000000 6100 0000", true, "a"},
      {"length 0 reads as empty", "00010000 0100000000000000 0200000000000000 07000000 00000000",
       true, ""},
      {"big-endian CDR", "00000000 0000000000000001 0000000000000002 00000007 00000002 6100 0000",
       true, "a"},
      {"no encapsulation header", "0001", false, ""},
      {"unknown encapsulation", "00080000 0100000000000000 0200000000000000 07000000 00000000",
       false, ""},
      {"cut inside the header", "00010000 01000000000000", false, ""},
      {"string longer than the sample",
       "00010000 0100000000000000 0200000000000000 07000000 ff000000 6100", false, ""},
      {"string without its NUL",
       "00010000 0100000000000000 0200000000000000 07000000 02000000 6162 0000", false, ""},
      {"huge string length", "00010000 0100000000000000 0200000000000000 07000000 ffffffff 6100",
       false, ""},
  };
  for (const auto& c : cases) {
    RequestHeader header;
    LiftControlSrv::Response response;
    const bool readable =
        rclcpp::detail::Deserialize<LiftControlSrv>(Bytes(c.hex), &header, &response);
    EXPECT_EQ(readable, c.readable) << c.label;
    if (readable && c.readable) {
      EXPECT_EQ(response.result, 7) << c.label;
      EXPECT_EQ(response.data, c.data) << c.label;
      EXPECT_EQ(header.seq, 2) << c.label;
    }
  }
}

struct CountCase {
  const char* label;
  const char* hex;
  bool readable;
};

TEST(ServiceWire, RepliesEndingInAFixedSizeFieldAreReadOnlyWhenWhole) {
  // guid 1, seq 2, note "a", then the count 7 after two bytes of padding.
  const CountCase cases[] = {
      {"whole", "00010000 0100000000000000 0200000000000000 02000000 6100 0000 07000000", true},
      {"cut inside the count", "00010000 0100000000000000 0200000000000000 02000000 6100 0000 0700",
       false},
      {"cut inside the padding", "00010000 0100000000000000 0200000000000000 02000000 6100 00",
       false},
  };
  for (const auto& c : cases) {
    RequestHeader header;
    CountSrv::Response response;
    const bool readable = rclcpp::detail::Deserialize<CountSrv>(Bytes(c.hex), &header, &response);
    EXPECT_EQ(readable, c.readable) << c.label;
    if (readable && c.readable) {
      EXPECT_EQ(response.note, "a");
      EXPECT_EQ(response.count, 7);
    }
  }
}

}  // namespace
