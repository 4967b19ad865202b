// Copyright 2026 lift_control authors
#include "lift_control/call/command_messages.hpp"

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/stubs/strutil.h>
#include <google/protobuf/text_format.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "robot/lift_system.pb.h"

namespace lift_control {

namespace {

using google::protobuf::Message;
using google::protobuf::TextFormat;

// Which message each command's handler parses and answers with. The entrance-guard and
// map-switching commands are answered as unsupported today; their schema messages are listed so
// that a node that serves them is read right.
const std::vector<CommandMessages>& Table() {
  using namespace lift_system;  // NOLINT(build/namespaces): the table reads as the schema does
  // Built once, on the first call, and never changed afterwards. Each pointer is a generated
  // default instance that lives as long as the program, so pointers handed out by
  // FindCommandMessages stay valid. A null request marks a command that sends no request message.
  // Every entry has a non-null response, and each command value appears only once.
  static const std::vector<CommandMessages> table = {
      {CMD_GET_TAKE_LIFT_INFO, &GetLiftInfoReq::default_instance(),
       &GetLiftInfoResp::default_instance()},
      {CMD_ORDER_LIFT, &OrderLiftReq::default_instance(), &OrderLiftResp::default_instance()},
      {CMD_GET_LIFT_STATUS, &GetLiftStatusReq::default_instance(),
       &GetLiftStatusResp::default_instance()},
      {CMD_OPEN_LIFT_DOOR, &OperateDoorReq::default_instance(),
       &OperateDoorResp::default_instance()},
      {CMD_CLOSE_LIFT_DOOR, &OperateDoorReq::default_instance(),
       &OperateDoorResp::default_instance()},
      {CMD_END_TAKE_LIFT, &EndLiftTaskReq::default_instance(),
       &EndLiftTaskResp::default_instance()},
      {CMD_GET_DEVICE_STATUS, &GetLiftDeviceStatusReq::default_instance(),
       &GetLiftDeviceStatusResp::default_instance()},
      {CMD_GET_ENTRANCE_GUARD_INFO, &GetEntranceGuardInfoReq::default_instance(),
       &GetEntranceGuardInfoResp::default_instance()},
      {CMD_OPEN_ENTRANCE_GUARD, &OperateEntranceGuardReq::default_instance(),
       &OperateEntranceGuardResp::default_instance()},
      {CMD_CLOSE_ENTRANCE_GUARD, &OperateEntranceGuardReq::default_instance(),
       &OperateEntranceGuardResp::default_instance()},
      {CMD_QUERY_MAP_SWITCHING_MODE, &QueryMapSwitchingModeReq::default_instance(),
       &QueryMapSwitchingModeResp::default_instance()},
      // The answer is the configuration in force before the update.
      {CMD_UPDATE_LIFT_SYSTEM_CONFIG, &LiftSystemConfig::default_instance(),
       &LiftSystemConfig::default_instance()},
      {CMD_GET_LIFT_SYSTEM_ID, nullptr, &GetLiftSystemIdResp::default_instance()},
      // The device commands take floors, open time and device from the service fields.
      {CMD_ORDER_LIFT_DEV_API, &OrderLiftReq::default_instance(),
       &OrderLiftResp::default_instance()},
      {CMD_CLOSE_LIFT_DEV_API, &OperateDoorReq::default_instance(),
       &OperateDoorResp::default_instance()},
  };
  return table;
}

// Keeps the parser's first complaint, with 1-based line and column.
class FirstError : public google::protobuf::io::ErrorCollector {
 public:
  void AddError(int line, google::protobuf::io::ColumnNumber column,
                const std::string& message) override {
    if (!text_.empty()) return;
    text_ = "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) + ": " +
            message;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// LiftControlCmd_Name gives an empty string for a value with no enum name. Such a value, for
// example 99, prints as just "99". A named value prints as its number followed by the name in
// parentheses.
std::string CommandName(int32_t cmd) {
  const std::string& name = lift_system::LiftControlCmd_Name(cmd);
  return name.empty() ? std::to_string(cmd) : std::to_string(cmd) + " (" + name + ")";
}

// CEscape turns quotes, backslashes and non-printable bytes into C escapes. This puts a binary
// payload on one quoted line, ended by a newline.
std::string Raw(const std::string& data) { return "\"" + google::protobuf::CEscape(data) + "\"\n"; }

}  // namespace

// Linear search over the short table. Null means the command is not described here, and the
// callers then pass the bytes through unchanged.
const CommandMessages* FindCommandMessages(int32_t cmd) {
  const std::vector<CommandMessages>& table = Table();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [cmd](const CommandMessages& entry) { return entry.cmd == cmd; });
  return found == table.end() ? nullptr : &*found;
}

// Returns a copy, so the caller may sort or edit it without touching the shared table.
std::vector<CommandMessages> AllCommandMessages() { return Table(); }

// The enum name, for example "CMD_ORDER_LIFT", is tried first.
bool ParseCommand(const std::string& text, int32_t* cmd) {
  lift_system::LiftControlCmd named;
  if (lift_system::LiftControlCmd_Parse(text, &named)) {
    *cmd = named;
    return true;
  }
  const char* end = text.data() + text.size();
  // Otherwise only a whole decimal integer counts. "12" and "-3" pass. "12x" fails because stop is
  // short of end. An empty text fails, and so does a value beyond int32, which sets
  // result_out_of_range.
  const auto [stop, failure] = std::from_chars(text.data(), end, *cmd);
  return !text.empty() && failure == std::errc() && stop == end;
}

// Handles three cases. For a command with no table entry, the text itself is sent as the raw data.
// For a command with no request message, only blank text is accepted. For any other command, the
// text-format message is parsed and then serialized to binary.
bool EncodeRequest(int32_t cmd, const std::string& text, std::string* data, std::string* error) {
  const CommandMessages* messages = FindCommandMessages(cmd);
  if (messages == nullptr) {
    *data = text;
    return true;
  }
  if (messages->request == nullptr) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
      data->clear();
      return true;
    }
    *error = "command " + CommandName(cmd) + " takes no request message";
    return false;
  }
  // New() makes an empty message of the same concrete type as the table's default instance, so one
  // path serves every request type. An empty text parses to an empty message, which serializes to
  // empty data.
  std::unique_ptr<Message> request(messages->request->New());
  FirstError errors;
  TextFormat::Parser parser;
  parser.RecordErrorsTo(&errors);
  if (!parser.ParseFromString(text, request.get())) {
    *error = "the request of command " + CommandName(cmd) + " is not a " + request->GetTypeName() +
             " in text format: " + errors.text();
    return false;
  }
  return request->SerializeToString(data);
}

// The result line always comes first. Data for an unknown command, or data that does not parse as
// the table's response type, is printed raw with its byte count. Empty data parses as an empty
// message and prints no fields.
std::string DescribeResponse(int32_t cmd, int32_t result, const std::string& data) {
  std::string text = "result: " + std::to_string(result) + "\n";
  const CommandMessages* messages = FindCommandMessages(cmd);
  if (messages == nullptr) {
    return text + "data (" + std::to_string(data.size()) + " bytes): " + Raw(data);
  }
  std::unique_ptr<Message> response(messages->response->New());
  if (!response->ParseFromString(data)) {
    return text + "data (" + std::to_string(data.size()) + " bytes, not a " +
           response->GetTypeName() + "): " + Raw(data);
  }
  TextFormat::Printer printer;
  // Map and device names may be Chinese: keep them readable.
  printer.SetUseUtf8StringEscaping(true);
  std::string decoded;
  printer.PrintToString(*response, &decoded);
  return text + "data (" + response->GetTypeName() + "):\n" + decoded;
}

}  // namespace lift_control
