// Copyright 2026 lift_control authors
// lift_control_call's own part: which arguments are its own, how they read, and how a request is
// written and an answer decoded.
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lift_control/call/call_options.hpp"
#include "lift_control/call/command_messages.hpp"
#include "robot/lift_system.pb.h"

namespace {

using lift_control::CallOptions;

// Each argv starts with the program name, which never appears in the result. A "--ros-args" opens
// a stretch for ROS that runs to the next "--", or to the end when none follows, and the whole
// stretch is dropped. The last case shows that a second "--ros-args" opens another stretch, even
// an empty one, and that a "--" after it, and everything past that, stays the program's own.
TEST(CallArguments, RosPartsAreLeftToRos) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<std::string> own;
  };
  const std::vector<Case> cases = {
      {{"call", "0", "text"}, {"0", "text"}},
      {{"call", "0", "--ros-args", "-r", "__ns:=/robot", "-p", "x:=1"}, {"0"}},
      {{"call", "--ros-args", "--log-level", "debug", "--", "6", "--timeout", "2"},
       {"6", "--timeout", "2"}},
      {{"call", "1", "--ros-args", "-r", "a:=b", "--", "t", "--ros-args", "--", "--", "-x"},
       {"1", "t", "--", "-x"}},
  };
  for (const Case& c : cases) {
    // The count goes in as an int, the way main gets argc.
    EXPECT_EQ(lift_control::NonRosArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.own)
        << c.argv.size();
  }
}

TEST(CallArguments, OptionsAndPositionalsInAnyOrder) {
  CallOptions options;
  std::string error;
  // The command may be named by its enum name instead of its number. Options may come before,
  // between or after the positionals, and take their value either from the next argument or after
  // "=". A value such as "-2" that follows an option is read as that option's value, not as an
  // option.
  ASSERT_TRUE(lift_control::ParseCallOptions(
      {"--origin-floor", "-2", "CMD_ORDER_LIFT_DEV_API", "--target-floor=4", "--open-time", "15",
       "lift_device_id: \"x\"", "--device-id", "L7", "--service", "/robot/lift_control",
       "--timeout", "2.5"},
      &options, &error))
      << error;
  EXPECT_EQ(options.cmd, lift_system::CMD_ORDER_LIFT_DEV_API);
  EXPECT_EQ(options.request_text, "lift_device_id: \"x\"");
  EXPECT_EQ(options.origin_floor, -2);
  EXPECT_EQ(options.target_floor, 4);
  EXPECT_EQ(options.open_time, 15);
  EXPECT_EQ(options.lift_device_id, "L7");
  EXPECT_EQ(options.service, "/robot/lift_control");
  // The 2.5 seconds given come out as a count of 2500, so the timeout is kept in milliseconds.
  EXPECT_EQ(options.timeout.count(), 2500);

  // A second parse starts afresh, and defaults hold where nothing is given.
  CallOptions plain;
  ASSERT_TRUE(lift_control::ParseCallOptions({"10001"}, &plain, &error)) << error;
  EXPECT_EQ(plain.cmd, 10001);
  EXPECT_EQ(plain.request_text, "");
  EXPECT_EQ(plain.service, "lift_control");
  // 10000 milliseconds is the ten-second timeout used when --timeout is absent.
  EXPECT_EQ(plain.timeout.count(), 10000);
  // After "--" a request text may start with a dash.
  ASSERT_TRUE(lift_control::ParseCallOptions({"4242", "--", "-raw"}, &plain, &error)) << error;
  EXPECT_EQ(plain.request_text, "-raw");
}

// Each case must fail with exactly this text. The value 2147483648 is one past the largest signed
// 32-bit number, so it is refused like a word. Only one request text is taken, so the first extra
// positional is the one named. "nan" is refused like zero and negative timeouts. "--service=" with
// nothing after it is refused as an empty name.
TEST(CallArguments, ArgumentsThatMakeNoCallAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{}, "no command number given"},
      {{"--timeout", "3"}, "no command number given"},
      {{"lift"}, "'lift' is not a command number"},
      {{"7x"}, "'7x' is not a command number"},
      {{"2147483648"}, "'2147483648' is not a command number"},
      {{"0", "a", "b"}, "too many arguments from 'b' on: quote the request text as one argument"},
      {{"0", "--origin-floor", "2F"}, "option --origin-floor wants a 32-bit integer, not '2F'"},
      {{"0", "--open-time=99999999999"},
       "option --open-time wants a 32-bit integer, not '99999999999'"},
      {{"0", "--target-floor"}, "option --target-floor wants a value"},
      {{"0", "--timeout", "0"}, "--timeout wants seconds above 0, not '0'"},
      {{"0", "--timeout", "-1"}, "--timeout wants seconds above 0, not '-1'"},
      {{"0", "--timeout", "nan"}, "--timeout wants seconds above 0, not 'nan'"},
      {{"0", "--service="}, "--service wants a service name"},
      {{"0", "--frob"}, "unknown option --frob"},
      {{"0", "-x"}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    // A fresh options object for each case, so no field set by an earlier case can hide a failure.
    CallOptions options;
    std::string error;
    EXPECT_FALSE(lift_control::ParseCallOptions(c.args, &options, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The loop walks every value of the generated LiftControlCmd enum, so any schema command without a
// table entry fails here. Only a response type is required; a command may have no request type, as
// 10001 shows below.
TEST(CallMessages, EveryCommandOfTheSchemaHasItsMessages) {
  const google::protobuf::EnumDescriptor* commands = lift_system::LiftControlCmd_descriptor();
  for (int i = 0; i < commands->value_count(); ++i) {
    const int cmd = commands->value(i)->number();
    const lift_control::CommandMessages* messages = lift_control::FindCommandMessages(cmd);
    ASSERT_NE(messages, nullptr) << commands->value(i)->name();
    EXPECT_NE(messages->response, nullptr) << commands->value(i)->name();
  }
  // 4242 is outside the enum, so the lookup gives null.
  EXPECT_EQ(lift_control::FindCommandMessages(4242), nullptr);
}

// The expected bytes come from serializing the same messages built in code. The text parse must
// therefore agree field for field, with single quotes, several fields on one line, and UTF-8
// strings. Empty or blank text gives no bytes, even for 10001, which has no request type.
TEST(CallMessages, RequestTextBecomesTheCommandsRequestBytes) {
  lift_system::GetLiftInfoReq info;
  info.set_origin_map("地图-1");
  info.set_target_map("b2");
  lift_system::OperateDoorReq door;
  door.set_robot_in_lift(true);
  door.set_open_door_time(-3);
  struct Case {
    int cmd;
    std::string text;
    std::string data;
  };
  const std::vector<Case> cases = {
      {0, "origin_map: \"地图-1\"\ntarget_map: 'b2'", info.SerializeAsString()},
      {3, "open_door_time: -3 robot_in_lift: true", door.SerializeAsString()},
      {2, "", ""},
      {10001, " \n", ""},
      // Not a command of the schema: the text goes as it stands.
      {4242, "any \"bytes\" {", "any \"bytes\" {"},
  };
  for (const Case& c : cases) {
    std::string data;
    std::string error;
    ASSERT_TRUE(lift_control::EncodeRequest(c.cmd, c.text, &data, &error)) << c.cmd << error;
    EXPECT_EQ(data, c.data) << c.cmd;
  }
}

// Each error names the command number, its enum name and the expected message type, then gives the
// parser's line and column. 10001 refuses any text that is not blank, because it has no request
// message.
TEST(CallMessages, MalformedRequestTextIsRefusedWithWhereItWentWrong) {
  struct Case {
    int cmd;
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {0, "origin_map: \"a\"\ntarget_map: 5",
       "the request of command 0 (CMD_GET_TAKE_LIFT_INFO) is not a lift_system.GetLiftInfoReq in "
       "text format: line 2, column 13: Expected string, got: 5"},
      {6, "device: \"L4\"",
       "the request of command 6 (CMD_GET_DEVICE_STATUS) is not a "
       "lift_system.GetLiftDeviceStatusReq in text format: line 1, column 7: Message type "
       "\"lift_system.GetLiftDeviceStatusReq\" has no field named \"device\"."},
      {5, "is_tmp_cancel: maybe",
       "the request of command 5 (CMD_END_TAKE_LIFT) is not a lift_system.EndLiftTaskReq in text "
       "format: line 1, column 21: Invalid value for boolean field \"is_tmp_cancel\". Value: "
       "\"maybe\"."},
      {10001, "id: 1", "command 10001 (CMD_GET_LIFT_SYSTEM_ID) takes no request message"},
  };
  for (const Case& c : cases) {
    std::string data;
    std::string error;
    EXPECT_FALSE(lift_control::EncodeRequest(c.cmd, c.text, &data, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CallMessages, AnswersAreDecodedAsTheCommandsResponse) {
  lift_system::GetLiftSystemIdResp id;
  id.set_id(lift_system::WANGLONG);
  id.mutable_config()->set_wl_robot_id("机器人-9");
  const std::string decoded = lift_control::DescribeResponse(10001, 1, id.SerializeAsString());
  // The header gives the result, then the response type. The message follows in text format, with
  // nested fields indented by two spaces.
  EXPECT_EQ(decoded,
            "result: 1\n"
            "data (lift_system.GetLiftSystemIdResp):\n"
            "id: WANGLONG\n"
            "config {\n"
            "  wl_robot_id: \"机器人-9\"\n"
            "}\n");
  // What is printed reads back as the same message.
  lift_system::GetLiftSystemIdResp back;
  // Skipping past "):\n" (three characters) leaves only the message text, which must parse back to
  // identical bytes.
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
      decoded.substr(decoded.find("):\n") + 3), &back));
  EXPECT_EQ(back.SerializeAsString(), id.SerializeAsString());

  struct Case {
    int cmd;
    int result;
    std::string data;
    const char* printed;
  };
  // An empty payload for a known command prints only the header, since an empty message has no
  // fields. For an unknown command, the data is shown as a byte count and a C-escaped string, with
  // octal for bytes 0 and 0xff. In the last case, tag 0x0a (field 1, length-delimited) announces 5
  // bytes but only 2 follow. The parse fails, so the raw 4 bytes are shown together with the type
  // they failed to be.
  const std::vector<Case> cases = {
      {2, 0, "", "result: 0\ndata (lift_system.GetLiftStatusResp):\n"},
      {4242, 0, "", "result: 0\ndata (0 bytes): \"\"\n"},
      {4242, 1, std::string("a\0\xff\"", 4), "result: 1\ndata (4 bytes): \"a\\000\\377\\\"\"\n"},
      // A cut-short string field is no response message: shown raw, not dropped.
      {6, 1,
       "\x0a\x05"
       "ab",
       "result: 1\ndata (4 bytes, not a lift_system.GetLiftDeviceStatusResp): \"\\n\\005ab\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lift_control::DescribeResponse(c.cmd, c.result, c.data), c.printed) << c.cmd;
  }
}

}  // namespace
