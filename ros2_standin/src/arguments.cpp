// Copyright 2026 lift_control authors
#include "arguments.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "rclcpp/exceptions.hpp"
#include "rcutils/error_handling.h"
#include "rcutils/logging.h"
#include "rcutils/logging_macros.h"
#include "yaml_params.hpp"

namespace rclcpp {
namespace detail {

namespace {

[[noreturn]] void ThrowInvalidRosArgs(const std::string& message) {
  throw exceptions::RCLInvalidROSArgsError(kRetInvalidRosArgs, message, "failed to initialize rcl");
}

std::string WithLeadingSlash(const std::string& name) {
  return (!name.empty() && name[0] == '/') ? name : "/" + name;
}

void ParseParamRule(const std::string& flag, const std::string& rule, Arguments* out) {
  auto fail = [&](const std::string& why) {
    ThrowInvalidRosArgs("Couldn't parse parameter override rule: '" + flag + " " + rule +
                        "'. Error: " + why);
  };
  const auto assign = rule.find(":=");
  if (assign == std::string::npos) {
    fail("expected ':=' between parameter name and value");
  }
  const std::string target = rule.substr(0, assign);
  const std::string value = rule.substr(assign + 2);
  std::string node_key = "/**";
  std::string name = target;
  const auto colon = target.rfind(':');
  if (colon != std::string::npos) {
    if (colon == 0) {
      fail("empty node name");
    }
    node_key = WithLeadingSlash(target.substr(0, colon));
    name = target.substr(colon + 1);
  }
  if (name.empty()) {
    fail("empty parameter name");
  }
  if (value.empty()) {
    // rcl gives up on an empty value without setting an error of its own.
    fail("error not set");
  }
  try {
    out->parameters.Set(node_key, name, ParseYamlValue(value));
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
}

void ParseRemapRule(const std::string& flag, const std::string& rule, Arguments* out) {
  const auto assign = rule.find(":=");
  std::string lhs = assign == std::string::npos ? std::string() : rule.substr(0, assign);
  RemapRule remap;
  // A node prefix is separated by the first ':' that is not part of ':='.
  const auto colon = lhs.find(':');
  if (colon != std::string::npos) {
    remap.node = lhs.substr(0, colon);
    lhs = lhs.substr(colon + 1);
  }
  remap.from = lhs;
  remap.to = assign == std::string::npos ? std::string() : rule.substr(assign + 2);
  if (remap.from.empty() || remap.to.empty() ||
      (colon != std::string::npos && remap.node.empty())) {
    ThrowInvalidRosArgs("Couldn't parse remap rule: '" + flag + " " + rule + "'.");
  }
  out->remaps.push_back(remap);
}

void ParseLogLevelRule(const std::string& rule, Arguments* out) {
  std::string logger;
  std::string level_text = rule;
  const auto assign = rule.find(":=");
  if (assign != std::string::npos) {
    logger = rule.substr(0, assign);
    level_text = rule.substr(assign + 2);
  }
  auto fail = [&rule](const std::string& why) {
    ThrowInvalidRosArgs("Couldn't parse log level: '--log-level " + rule + "'. Error: " + why);
  };
  if (assign != std::string::npos && logger.empty()) {
    fail("Argument has an invalid logger item that name is empty");
  }
  int level = 0;
  const rcutils_ret_t ret = rcutils_logging_severity_level_from_string(
      level_text.c_str(), rcutils_get_default_allocator(), &level);
  if (ret != RCUTILS_RET_OK) {
    rcutils_reset_error();
    fail("Argument does not use a valid severity level");
  }
  if (logger.empty()) {
    out->default_log_level = level;
  } else {
    out->logger_levels.emplace_back(logger, level);
  }
}

}  // namespace

void ParameterOverrideTable::Set(const std::string& node_key, const std::string& name,
                                 rclcpp::ParameterValue value) {
  NodeEntry* entry = nullptr;
  for (auto& candidate : nodes_) {
    if (candidate.key == node_key) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) {
    nodes_.push_back(NodeEntry{node_key, {}});
    entry = &nodes_.back();
  }
  for (auto& existing : entry->values) {
    if (existing.first == name) {
      existing.second = std::move(value);
      return;
    }
  }
  entry->values.emplace_back(name, std::move(value));
}

void ParameterOverrideTable::ApplyTo(const std::string& node_fqn,
                                     std::map<std::string, rclcpp::ParameterValue>* out) const {
  for (const auto& entry : nodes_) {
    if (!NodeKeyMatches(entry.key, node_fqn)) {
      continue;
    }
    for (const auto& value : entry.values) {
      (*out)[value.first] = value.second;
    }
  }
}

namespace {

// The '/'-separated names of a node key or fully qualified node name, without the leading '/'.
std::vector<std::string> NameSegments(const std::string& name) {
  std::vector<std::string> segments;
  size_t start = (!name.empty() && name[0] == '/') ? 1 : 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    segments.push_back(name.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) {
      return segments;
    }
    start = slash + 1;
  }
}

}  // namespace

// rcl's wildcards, matched segment by segment: "*" stands for one name, "**" for any number
// (none included); every other segment is compared as it stands. The key's possible positions
// are carried along the node's names at once, so no key makes the match backtrack: each node
// name is compared with each key segment at most once.
bool NodeKeyMatches(const std::string& node_key, const std::string& node_fqn) {
  const std::vector<std::string> key = NameSegments(node_key);
  const std::vector<std::string> names = NameSegments(node_fqn);
  // reached[i]: the names read so far can be matched by the first i key segments.
  std::vector<char> reached(key.size() + 1, 0);
  auto skip_any = [&key](std::vector<char>* positions) {
    for (size_t i = 0; i < key.size(); ++i) {
      if ((*positions)[i] && key[i] == "**") {
        (*positions)[i + 1] = 1;
      }
    }
  };
  reached[0] = 1;
  skip_any(&reached);
  std::vector<char> next(key.size() + 1, 0);
  for (const std::string& name : names) {
    std::fill(next.begin(), next.end(), 0);
    for (size_t i = 0; i < key.size(); ++i) {
      if (!reached[i]) {
        continue;
      }
      if (key[i] == "**") {
        next[i] = 1;
      } else if ((key[i] == "*" && !name.empty()) || key[i] == name) {
        next[i + 1] = 1;
      }
    }
    skip_any(&next);
    reached.swap(next);
  }
  return reached[key.size()] != 0;
}

namespace {

Arguments ParseRosArguments(const std::vector<std::string>& args) {
  Arguments out;
  std::vector<std::string> unknown;
  bool in_ros_args = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!in_ros_args) {
      in_ros_args = arg == "--ros-args";
      continue;
    }
    if (arg == "--ros-args") {
      continue;
    }
    if (arg == "--") {
      in_ros_args = false;
      continue;
    }
    // rcl names most flags as given in this message, the log level flag in words.
    auto operand = [&](const char* missing, const std::string& flag_name) -> const std::string& {
      if (i + 1 >= args.size()) {
        ThrowInvalidRosArgs("Couldn't parse trailing " + flag_name + " flag. " + missing);
      }
      return args[++i];
    };
    if (arg == "-p" || arg == "--param") {
      ParseParamRule(arg, operand("No parameter override rule found.", arg), &out);
    } else if (arg == "--params-file") {
      const std::string& path = operand("No file path provided.", arg);
      try {
        LoadParamsFile(path, &out.parameters);
      } catch (const std::runtime_error& e) {
        ThrowInvalidRosArgs("Couldn't parse params file: '--params-file " + path +
                            "'. Error: " + e.what());
      }
    } else if (arg == "-r" || arg == "--remap") {
      ParseRemapRule(arg, operand("No remap rule found.", arg), &out);
    } else if (arg == "--log-level") {
      ParseLogLevelRule(operand("No log level argument found.", "log level"), &out);
    } else if (arg == "--log-config-file" || arg == "-e" || arg == "--enclave") {
      // Meaningful only with the real middleware and logging back ends; accepted and unused.
      operand("No argument found.", arg);
    } else if (arg == "--enable-stdout-logs" || arg == "--disable-stdout-logs") {
      out.stdout_logs = arg == "--enable-stdout-logs";
    } else if (arg == "--enable-rosout-logs" || arg == "--disable-rosout-logs" ||
               arg == "--enable-external-lib-logs" || arg == "--disable-external-lib-logs") {
      // There is no /rosout and no log file here; the console is the only output.
    } else {
      unknown.push_back(arg);
    }
  }
  if (!unknown.empty()) {
    throw exceptions::UnknownROSArgsError(std::move(unknown));
  }
  return out;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args, ArgumentsSource source) {
  try {
    return ParseRosArguments(args);
  } catch (const exceptions::RCLInvalidROSArgsError&) {
    if (source == ArgumentsSource::kCommandLine) {
      // rcl_init says so before rclcpp throws; a node's own arguments fail silently.
      RCUTILS_LOG_ERROR_NAMED("rcl", "Failed to parse global arguments");
    }
    throw;
  }
}

}  // namespace detail
}  // namespace rclcpp
