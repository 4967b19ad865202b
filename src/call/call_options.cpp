// Copyright 2026 lift_control authors
#include "lift_control/call/call_options.hpp"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "lift_control/call/command_messages.hpp"
#include "robot/lift_system.pb.h"

namespace lift_control {

namespace {

// Ids start at 1000 so they cannot collide with short option letters such as 'h' or with the ':'
// and '?' that getopt_long returns for errors.
enum OptionId { kOriginFloor = 1000, kTargetFloor, kOpenTime, kDeviceId, kService, kTimeout };

// getopt_long needs the all-zero entry at the end to know where the table stops; OptionName skips
// it by its null name.
const option kOptions[] = {
    {"origin-floor", required_argument, nullptr, kOriginFloor},
    {"target-floor", required_argument, nullptr, kTargetFloor},
    {"open-time", required_argument, nullptr, kOpenTime},
    {"device-id", required_argument, nullptr, kDeviceId},
    {"service", required_argument, nullptr, kService},
    {"timeout", required_argument, nullptr, kTimeout},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// Turns an option id back into its long name for error messages, giving "?" for an id that no long
// option has, such as a short option letter held in optopt.
std::string OptionName(int id) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == id) return o.name;
  }
  return "?";
}

// from_chars takes no leading '+' or whitespace, and stop must reach the end, so "12x" fails; a
// value outside int32_t fails as out of range, and empty text fails.
bool ReadInt32(const char* text, int32_t* value) {
  const std::string s(text);
  const char* end = s.data() + s.size();
  const auto [stop, failure] = std::from_chars(s.data(), end, *value);
  return !s.empty() && failure == std::errc() && stop == end;
}

// strtod must use up the whole text, so "2s" fails; "inf" and "nan" fail the finiteness check;
// "0.25" becomes 250 ms.
bool ReadSeconds(const char* text, std::chrono::milliseconds* value) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // Under a millisecond would never find a service; over a day is a typing slip.
  if (end == text || *end != '\0' || !std::isfinite(seconds) || seconds < 0.001 ||
      seconds > 86400) {
    return false;
  }
  *value = std::chrono::milliseconds(std::llround(seconds * 1000));
  return true;
}

}  // namespace

// Drops argv[0] and every word from "--ros-args" up to and including the closing "--"; for example
// "10001 --ros-args -p a:=1 -- --timeout 5" gives "10001", "--timeout", "5". A "--" outside a ROS
// block is kept.
std::vector<std::string> NonRosArguments(int argc, const char* const* argv) {
  std::vector<std::string> own;
  bool in_ros_args = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ros-args") {
      in_ros_args = true;
    } else if (in_ros_args && arg == "--") {
      in_ros_args = false;
    } else if (!in_ros_args) {
      own.push_back(arg);
    }
  }
  return own;
}

bool ParseCallOptions(const std::vector<std::string>& args, CallOptions* options,
                      std::string* error) {
  // The program name goes first because getopt_long starts reading at argv[1]; argv points into
  // copy, which is not resized after this, so the pointers stay valid.
  std::vector<std::string> copy = {"lift_control_call"};
  copy.insert(copy.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copy) argv.push_back(arg.data());
  // The closing null pointer ends argv and is left out of the positional arguments again below.
  argv.push_back(nullptr);

  // getopt keeps its place in globals: start over on every parse, and report through error.
  optind = 0;
  opterr = 0;
  int id = 0;
  // The leading ':' makes getopt_long return ':' for a missing value instead of '?', so that case
  // gets its own message.
  while ((id = getopt_long(static_cast<int>(copy.size()), argv.data(), ":h", kOptions, nullptr)) !=
         -1) {
    bool ok = true;
    switch (id) {
      case kOriginFloor:
        ok = ReadInt32(optarg, &options->origin_floor);
        break;
      case kTargetFloor:
        ok = ReadInt32(optarg, &options->target_floor);
        break;
      case kOpenTime:
        ok = ReadInt32(optarg, &options->open_time);
        break;
      case kDeviceId:
        // Unlike --service, an empty device id is accepted.
        options->lift_device_id = optarg;
        break;
      case kService:
        options->service = optarg;
        if (options->service.empty()) {
          *error = "--service wants a service name";
          return false;
        }
        break;
      case kTimeout:
        if (!ReadSeconds(optarg, &options->timeout)) {
          *error = std::string("--timeout wants seconds above 0, not '") + optarg + "'";
          return false;
        }
        break;
      // Help ends the parse at once, so later options are not read and no command number is
      // required.
      case 'h':
        options->help = true;
        return true;
      case ':':
        *error = "option --" + OptionName(optopt) + " wants a value";
        return false;
      // An unknown short option leaves its letter in optopt; for an unknown long option optopt is
      // 0, so the word just consumed, at argv[optind - 1], is reported instead.
      default:
        *error = optopt != 0 ? std::string("unknown option -") + static_cast<char>(optopt)
                             : std::string("unknown option ") + argv[optind - 1];
        return false;
    }
    if (!ok) {
      *error = "option --" + OptionName(id) + " wants a 32-bit integer, not '" + optarg + "'";
      return false;
    }
  }

  // getopt has moved the options in front of the other arguments.
  const std::vector<std::string> positional(argv.begin() + optind, argv.end() - 1);
  if (positional.empty()) {
    *error = "no command number given";
    return false;
  }
  // Only the command and one request text are allowed, so unquoted request text such as
  // origin_map: "a1" splits into extra words, and the message names the first extra one.
  if (positional.size() > 2) {
    *error = "too many arguments from '" + positional[2] +
             "' on: quote the request text as one argument";
    return false;
  }
  if (!ParseCommand(positional[0], &options->cmd)) {
    *error = "'" + positional[0] + "' is not a command number";
    return false;
  }
  // With only a command given, request_text keeps whatever value it had before.
  if (positional.size() == 2) options->request_text = positional[1];
  return true;
}

std::string CallUsage() {
  std::ostringstream text;
  text << "Usage: lift_control_call COMMAND [REQUEST] [options] [--ros-args ...]\n"
          "Calls the lift_control service once and prints its answer.\n"
          "\n"
          "  COMMAND  a command number or name (e.g. 10001 or CMD_GET_LIFT_SYSTEM_ID)\n"
          "  REQUEST  the command's request message in protobuf text format, one argument,\n"
          "           e.g. 'origin_map: \"a1\" target_map: \"b2\"'; unknown commands send it as\n"
          "           it stands\n"
          "\n"
          "  --origin-floor N, --target-floor N, --open-time N, --device-id ID\n"
          "                   the service fields (the device commands 20000 and 20001 read them)\n"
          "  --service NAME   service to call (default lift_control)\n"
          "  --timeout SEC    give up when no service answers within SEC seconds (default 10)\n"
          "\n"
          "Exit status: 0 answered, 1 no answer in time, 2 bad arguments or request text.\n"
          "\n"
          "Commands (request -> response):\n";
  // One line per entry of AllCommandMessages, showing the number, its enum name and the request
  // and response type names; an entry without a request prints "(no request)".
  for (const CommandMessages& entry : AllCommandMessages()) {
    text << "  " << entry.cmd << " " << lift_system::LiftControlCmd_Name(entry.cmd) << ": "
         << (entry.request ? entry.request->GetTypeName() : std::string("(no request)")) << " -> "
         << entry.response->GetTypeName() << "\n";
  }
  return text.str();
}

}  // namespace lift_control
