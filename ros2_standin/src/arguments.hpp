// Copyright 2026 lift_control authors
// The ROS part of a command line (or of NodeOptions::arguments), parsed once.
#ifndef ROS2_STANDIN__SRC__ARGUMENTS_HPP_
#define ROS2_STANDIN__SRC__ARGUMENTS_HPP_

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rcl_refusals.hpp"
#include "rclcpp/parameter_value.hpp"

namespace rclcpp {
namespace detail {

// Parameter overrides per node key ("/lift_control", "/robot/*", "/**"), keys in the order they
// first appeared. A later value for a key and name replaces the earlier one in place, so a
// wildcard key seen before a node's own key loses to it whatever the order of the values.
class ParameterOverrideTable {
 public:
  void Set(const std::string& node_key, const std::string& name, rclcpp::ParameterValue value);
  // Writes into `out` every override whose node key matches the node, in table order.
  void ApplyTo(const std::string& node_fqn,
               std::map<std::string, rclcpp::ParameterValue>* out) const;

 private:
  struct NodeEntry {
    std::string key;
    std::vector<std::pair<std::string, rclcpp::ParameterValue>> values;
  };
  std::vector<NodeEntry> nodes_;
};

// "/*" stands for one namespace level, "/**" for any number of them.
bool NodeKeyMatches(const std::string& node_key, const std::string& node_fqn);

struct RemapRule {
  std::string node;  // empty: applies to every node
  std::string from;  // "__ns", "__node" (or "__name"), or a name
  std::string to;
};

struct Arguments {
  ParameterOverrideTable parameters;
  std::vector<RemapRule> remaps;
  std::optional<int> default_log_level;
  std::vector<std::pair<std::string, int>> logger_levels;
  bool stdout_logs = true;
};

enum class ArgumentsSource {
  kCommandLine,  // rclcpp::init's, the global arguments
  kNode,         // NodeOptions::arguments
};

// Only what follows --ros-args (up to "--") is read. A malformed rule or an unreadable parameters
// file throws RCLInvalidROSArgsError (logged on logger "rcl" for the command line), anything
// unrecognised UnknownROSArgsError.
Arguments ParseArguments(const std::vector<std::string>& args,
                         ArgumentsSource source = ArgumentsSource::kCommandLine);

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__ARGUMENTS_HPP_
