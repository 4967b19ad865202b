// Copyright 2026 lift_control authors
// Node construction: names after remapping, logger, callback groups and the parameter overrides
// that apply to this node.
#include "rclcpp/node.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "arguments.hpp"
#include "dds/participant.hpp"

namespace rclcpp {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters, digits and underscore only.
bool IsNameChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Checks run in this order: empty, then bad character, then leading digit. The index given is the
// offending position, so "9a-b" is reported for '-' at index 2, not for its leading digit.
void ValidateNodeName(const std::string& name) {
  if (name.empty()) {
    throw exceptions::InvalidNodeNameError(name.c_str(), "node name must not be empty", 0);
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (!IsNameChar(name[i])) {
      throw exceptions::InvalidNodeNameError(
          name.c_str(), "node name must not contain characters other than alphanumerics or '_'", i);
    }
  }
  if (IsDigit(name[0])) {
    throw exceptions::InvalidNodeNameError(name.c_str(), "node name must not start with a number",
                                           0);
  }
}

// Expects a non-empty absolute namespace, as AbsoluteNamespace produces, so ns[0] is '/' and the
// loop starts at index 1. The trailing-slash check comes first: "/a/" fails at index 2. After
// that, "/a//b" fails on a repeated '/' at index 3, and "/a/1b" fails on a token starting with a
// digit at index 3.
void ValidateNamespace(const std::string& ns) {
  if (ns == "/") {
    return;
  }
  if (ns.back() == '/') {
    throw exceptions::InvalidNamespaceError(
        ns.c_str(), "namespace must not end with a '/', unless only a '/'", ns.size() - 1);
  }
  for (size_t i = 1; i < ns.size(); ++i) {
    if (ns[i] == '/' && ns[i - 1] == '/') {
      throw exceptions::InvalidNamespaceError(ns.c_str(), "namespace must not contain repeated '/'",
                                              i);
    }
    if (ns[i] != '/' && !IsNameChar(ns[i])) {
      throw exceptions::InvalidNamespaceError(
          ns.c_str(), "namespace must not contain characters other than alphanumerics, '_', or '/'",
          i);
    }
    if (ns[i - 1] == '/' && IsDigit(ns[i])) {
      throw exceptions::InvalidNamespaceError(
          ns.c_str(), "namespace must not have a token that starts with a number", i);
    }
  }
}

// An empty namespace is the root; a relative one is taken from the root.
std::string AbsoluteNamespace(const std::string& ns) {
  if (ns.empty()) {
    return "/";
  }
  return ns[0] == '/' ? ns : "/" + ns;
}

// "/" + "n" -> "n"; "/a/b" + "n" -> "a.b.n".
std::string LoggerName(const std::string& ns, const std::string& name) {
  if (ns == "/") {
    return name;
  }
  // Drops the leading '/' before the remaining slashes become dots.
  std::string dotted = ns.substr(1);
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  return dotted + "." + name;
}

// With fqn "/ns/n", "~/x" becomes "/ns/n/x". Absolute names are kept as they are. Relative names
// get the namespace in front: "srv" becomes "/ns/srv", or "/srv" under the root.
std::string ExpandName(const std::string& name, const std::string& ns, const std::string& fqn) {
  if (!name.empty() && name[0] == '~') {
    return fqn + name.substr(1);
  }
  if (!name.empty() && name[0] == '/') {
    return name;
  }
  return (ns == "/" ? "/" : ns + "/") + name;
}

bool RuleAppliesTo(const detail::RemapRule& rule, const std::string& node_name) {
  // A rule with no node prefix applies to every node.
  return rule.node.empty() || rule.node == node_name;
}

// The node's own arguments are consulted before the global ones, the first match winning.
const detail::RemapRule* FindRemap(const std::vector<const detail::Arguments*>& sources,
                                   const std::string& node_name,
                                   std::initializer_list<const char*> from) {
  // Rules are matched against the name the node was constructed with, not the remapped one.
  for (const detail::Arguments* source : sources) {
    for (const auto& rule : source->remaps) {
      if (RuleAppliesTo(rule, node_name) &&
          std::find(from.begin(), from.end(), rule.from) != from.end()) {
        return &rule;
      }
    }
  }
  return nullptr;
}

}  // namespace

Node::Node(const std::string& node_name, const NodeOptions& options)
    : Node(node_name, "", options) {}

Node::Node(const std::string& node_name, const std::string& namespace_in,
           const NodeOptions& options)
    : context_(options.context()), options_(options) {
  // rclcpp's node makes its guard condition before anything else of rcl's.
  detail::RequireValidContext(*context_, detail::ContextCheck::kContext,
                              "failed to create guard condition");
  const detail::Arguments local =
      detail::ParseArguments(options.arguments(), detail::ArgumentsSource::kNode);
  const auto global = options.use_global_arguments()
                          ? detail::GetInternals(*context_).GlobalArguments()
                          : std::shared_ptr<const detail::Arguments>();
  // Putting the local arguments first gives them priority in FindRemap and in the name remaps
  // below.
  std::vector<const detail::Arguments*> sources{&local};
  if (global) {
    sources.push_back(global.get());
  }

  name_ = node_name;
  namespace_ = AbsoluteNamespace(namespace_in);
  // The given name and namespace are validated before any remap, so an invalid name throws even
  // when a remap would replace it.
  ValidateNodeName(name_);
  ValidateNamespace(namespace_);
  // Either "__node" or "__name" renames the node, and the new name is validated again.
  if (const auto* rule = FindRemap(sources, node_name, {"__node", "__name"})) {
    name_ = rule->to;
    ValidateNodeName(name_);
  }
  if (const auto* rule = FindRemap(sources, node_name, {"__ns"})) {
    namespace_ = AbsoluteNamespace(rule->to);
    ValidateNamespace(namespace_);
  }
  // For example, namespace "/a" with name "n" gives "/a/n"; under the root it gives "/n".
  fully_qualified_name_ = (namespace_ == "/" ? "/" : namespace_ + "/") + name_;
  participant_ = detail::GetInternals(*context_).Participant();
  logger_.emplace(rclcpp::get_logger(LoggerName(namespace_, name_)));

  for (const detail::Arguments* source : sources) {
    for (const auto& rule : source->remaps) {
      // Every rule whose source does not start with "__" is stored with both sides expanded
      // against the final namespace and name. In ResolveServiceName the first stored match wins,
      // so local rules beat global ones.
      if (RuleAppliesTo(rule, node_name) && rule.from.rfind("__", 0) != 0) {
        name_remaps_.emplace_back(ExpandName(rule.from, namespace_, fully_qualified_name_),
                                  ExpandName(rule.to, namespace_, fully_qualified_name_));
      }
    }
  }

  // The default group is mutually exclusive and is always picked up by an executor that has this
  // node.
  default_group_ = std::make_shared<CallbackGroup>(CallbackGroupType::MutuallyExclusive, true);
  groups_.push_back(default_group_);

  // Later sources overwrite earlier ones: global arguments, node arguments, NodeOptions.
  if (global) {
    global->parameters.ApplyTo(fully_qualified_name_, &overrides_);
  }
  local.parameters.ApplyTo(fully_qualified_name_, &overrides_);
  // Values from NodeOptions are applied last and replace any earlier entry with the same name.
  for (const auto& parameter : options.parameter_overrides()) {
    overrides_[parameter.get_name()] = parameter.get_parameter_value();
  }

  // Every rclcpp node publishes parameter events; the QoS of that publisher is open to overrides
  // through read-only parameters holding rmw_qos_profile_parameter_events (keep last 1000,
  // reliable, volatile), declared in this order when the publisher is made.
  const std::string qos_prefix = "qos_overrides./parameter_events.publisher.";
  rcl_interfaces::msg::ParameterDescriptor read_only;
  read_only.read_only = true;
  // These declarations go through overrides_. An override of a different type throws, because
  // these descriptors are statically typed.
  declare_parameter(qos_prefix + "depth", rclcpp::ParameterValue(int64_t{1000}), read_only);
  declare_parameter(qos_prefix + "durability", rclcpp::ParameterValue("volatile"), read_only);
  declare_parameter(qos_prefix + "history", rclcpp::ParameterValue("keep_last"), read_only);
  declare_parameter(qos_prefix + "reliability", rclcpp::ParameterValue("reliable"), read_only);
  // And from its time source.
  declare_parameter("use_sim_time", rclcpp::ParameterValue(false));
  // Last, so that a node whose construction failed is never listed.
  listing_key_ = participant_->AddNode(namespace_, name_);
}

// Withdraws the listing that construction added last.
Node::~Node() { participant_->RemoveNode(listing_key_); }

detail::EndpointOwner Node::EndpointOwner() const {
  return detail::EndpointOwner{participant_, listing_key_, &detail::GetInternals(*context_)};
}

CallbackGroup::SharedPtr Node::create_callback_group(CallbackGroupType group_type,
                                                     bool automatically_add_to_executor_with_node) {
  // groups_ holds weak references, so the returned pointer is what keeps the group alive. The
  // notification lets a waiting executor pick up the new group.
  auto group = std::make_shared<CallbackGroup>(group_type, automatically_add_to_executor_with_node);
  {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    groups_.push_back(group);
  }
  detail::GetInternals(*context_).Notify();
  return group;
}

// A null group means the default group. Any other group must be a live member of this node, or the
// call throws with `kind` in the message.
CallbackGroup::SharedPtr Node::GroupForEntity(CallbackGroup::SharedPtr group, const char* kind) {
  if (!group) {
    return default_group_;
  }
  std::lock_guard<std::mutex> lock(groups_mutex_);
  for (const auto& weak : groups_) {
    if (weak.lock() == group) {
      return group;
    }
  }
  throw std::runtime_error(std::string("Cannot create ") + kind + ", group not in node.");
}

// The name is expanded first, then the first remap whose source equals it exactly gives the
// result; with no match, the expanded name is returned.
std::string Node::ResolveServiceName(const std::string& name) const {
  const std::string expanded = ExpandName(name, namespace_, fully_qualified_name_);
  for (const auto& remap : name_remaps_) {
    if (remap.first == expanded) {
      return remap.second;
    }
  }
  return expanded;
}

// Emits live groups that are marked to be added automatically and prunes expired ones. Live groups
// without that mark stay listed but are not emitted.
void Node::GroupsForExecutor(std::vector<CallbackGroup::SharedPtr>* out) {
  std::lock_guard<std::mutex> lock(groups_mutex_);
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                               [out](const CallbackGroup::WeakPtr& weak) {
                                 auto group = weak.lock();
                                 if (group && group->automatically_add_to_executor_with_node()) {
                                   out->push_back(std::move(group));
                                   return false;
                                 }
                                 return !group;
                               }),
                groups_.end());
}

}  // namespace rclcpp
