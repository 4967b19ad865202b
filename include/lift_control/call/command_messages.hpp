// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__CALL__COMMAND_MESSAGES_HPP_
#define LIFT_CONTROL__CALL__COMMAND_MESSAGES_HPP_

#include <google/protobuf/message.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lift_control {

// The protobuf messages a command's `data` carries each way; request is null for commands whose
// handler reads no data.
struct CommandMessages {
  int32_t cmd;
  const google::protobuf::Message* request;
  const google::protobuf::Message* response;
};

// Null for a command the schema does not name.
const CommandMessages* FindCommandMessages(int32_t cmd);
// Every command the schema names, in number order.
std::vector<CommandMessages> AllCommandMessages();

// Reads a command number, in digits or as its schema name ("CMD_GET_LIFT_SYSTEM_ID").
bool ParseCommand(const std::string& text, int32_t* cmd);

// The service `data` of a command's request written in text format. An unknown command sends
// the text unchanged. False with the parser's line and column when the text is not the
// command's request message, or when the command takes none and text was given.
bool EncodeRequest(int32_t cmd, const std::string& text, std::string* data, std::string* error);

// The answer as the program prints it: "result: N", then the data decoded as the command's
// response message in text format, or C-escaped when it is not one.
std::string DescribeResponse(int32_t cmd, int32_t result, const std::string& data);

}  // namespace lift_control

#endif  // LIFT_CONTROL__CALL__COMMAND_MESSAGES_HPP_
