// Copyright 2026 lift_control authors
#include "yaml_params.hpp"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace rclcpp {
namespace detail {

namespace {

// Compared exactly and case-sensitively, so an unquoted "TRUE" is a bool but "tRUE" stays a
// string.
const char* const kBoolTrue[] = {"Y",    "y",    "yes", "Yes", "YES", "true",
                                 "True", "TRUE", "on",  "On",  "ON"};
const char* const kBoolFalse[] = {"N",     "n",     "no",  "No",  "NO", "false",
                                  "False", "FALSE", "off", "Off", "OFF"};
// strtod cannot read these because of the leading dot, so TypeScalar checks them before it calls
// strtod.
const char* const kYamlSpecialDoubles[] = {".nan",  ".NaN",  ".NAN",  ".inf",  ".Inf",  ".INF",
                                           "+.inf", "+.Inf", "+.INF", "-.inf", "-.Inf", "-.INF"};

// Linear exact match against every word in the array; N is deduced from the array, so the tables
// need no separate count.
template <size_t N>
bool OneOf(const std::string& text, const char* const (&words)[N]) {
  for (const char* word : words) {
    if (text == word) {
      return true;
    }
  }
  return false;
}

[[noreturn]] void Fail(const std::string& what, const YAML::Mark& mark) {
  throw std::runtime_error(what + " at line " + std::to_string(mark.line + 1));
}

// yaml-cpp reads `~` and `null` as a null node and keeps no text for it; rcl keeps the text and
// makes it a string. The node's mark points at the token, so the source gives it back. An empty
// value's mark points past it, at the next key, and yields nothing.
std::optional<std::string> NullToken(const YAML::Node& node, const std::string& source) {
  const int pos = node.Mark().pos;
  if (pos < 0 || static_cast<size_t>(pos) >= source.size()) {
    return std::nullopt;
  }
  size_t end = static_cast<size_t>(pos);
  // The token ends at whitespace, a flow bracket, a comma, a comment sign or a colon.
  while (end < source.size() &&
         std::string(" \t\r\n,]}#:").find(source[end]) == std::string::npos) {
    ++end;
  }
  const std::string token = source.substr(static_cast<size_t>(pos), end - static_cast<size_t>(pos));
  // A token directly followed by ':' is a key. For example, in "a:\nb: 1" the empty value's mark
  // lands on "b", which is followed by ':', so it yields nothing.
  if (end < source.size() && source[end] == ':') {
    return std::nullopt;
  }
  // Only these four spellings count; any other text at the mark gives nullopt, and ScalarValue
  // then fails with "No value".
  if (token == "~" || token == "null" || token == "Null" || token == "NULL") {
    return token;
  }
  return std::nullopt;
}

// A null node with a null token becomes that token as a string, e.g. "~". A null node with no
// value at all is an error.
rclcpp::ParameterValue ScalarValue(const YAML::Node& node, const std::string& source) {
  if (node.IsNull()) {
    if (auto token = NullToken(node, source)) {
      return rclcpp::ParameterValue(*token);
    }
    Fail("No value", node.Mark());
  }
  // A quoted (non-plain) scalar carries the tag "!"; plain ones "?" or an explicit tag, which
  // rcl does not interpret.
  return TypeScalar(node.Scalar(), node.Tag() == "!");
}

rclcpp::ParameterValue SequenceValue(const YAML::Node& node, const std::string& source) {
  // An empty sequence has no first element to take the array type from, so it is rejected.
  if (node.size() == 0) {
    Fail("Empty sequences are not supported", node.Mark());
  }
  std::vector<rclcpp::ParameterValue> items;
  for (const auto& element : node) {
    if (!element.IsScalar() && !element.IsNull()) {
      Fail("Sequences can only hold scalars", element.Mark());
    }
    items.push_back(ScalarValue(element, source));
    // Every element must have the first element's type. For example, [1, 2.5] fails at 2.5 because
    // 1 is typed integer and 2.5 double.
    if (items.back().get_type() != items.front().get_type()) {
      Fail("Sequence should be of same type. Value type '" + to_string(items.back().get_type()) +
               "' do not belong",
           element.Mark());
    }
  }
  // The argument only selects T; each item is read back as T and the list becomes one typed array
  // value.
  auto collect = [&items](auto tag) {
    using T = decltype(tag);
    std::vector<T> values;
    for (const auto& item : items) {
      values.push_back(item.get<T>());
    }
    return rclcpp::ParameterValue(values);
  };
  switch (items.front().get_type()) {
    case PARAMETER_BOOL:
      return collect(bool{});
    case PARAMETER_INTEGER:
      return collect(int64_t{});
    case PARAMETER_DOUBLE:
      return collect(double{});
    // ScalarValue yields only bool, integer, double or string, so the default case is the string
    // array.
    default:
      return collect(std::string{});
  }
}

rclcpp::ParameterValue NodeValue(const YAML::Node& node, const std::string& source) {
  if (node.IsSequence()) {
    return SequenceValue(node, source);
  }
  if (node.IsMap()) {
    Fail("A parameter value cannot be a map", node.Mark());
  }
  return ScalarValue(node, source);
}

// Every leading and trailing slash of the key is stripped before joining. For example, path ""
// with key "/robot/" gives "/robot", and then key "node" gives "/robot/node".
std::string JoinNodePath(const std::string& path, std::string key) {
  while (!key.empty() && key.front() == '/') {
    key.erase(0, 1);
  }
  while (!key.empty() && key.back() == '/') {
    key.pop_back();
  }
  return path + "/" + key;
}

// Nested maps flatten into dotted names: {a: {b: 1}} sets "a.b" to 1 for node_key. Each leaf is
// one Set call, so a later duplicate goes to the table as it is.
void WalkParameters(const YAML::Node& map, const std::string& prefix, const std::string& node_key,
                    const std::string& source, ParameterOverrideTable* table) {
  for (const auto& entry : map) {
    const std::string key = entry.first.Scalar();
    const std::string name = prefix.empty() ? key : prefix + "." + key;
    if (entry.second.IsMap()) {
      WalkParameters(entry.second, name, node_key, source, table);
    } else {
      table->Set(node_key, name, NodeValue(entry.second, source));
    }
  }
}

// Keys above ros__parameters are the node's namespace parts and name.
void WalkNodes(const YAML::Node& map, const std::string& path, const std::string& source,
               ParameterOverrideTable* table) {
  // Keys are walked in file order, so one map can hold both ros__parameters and deeper node keys.
  for (const auto& entry : map) {
    const std::string key = entry.first.Scalar();
    if (key == "ros__parameters") {
      if (path.empty()) {
        Fail("There are no node names before ros__parameters", entry.first.Mark());
      }
      if (!entry.second.IsMap()) {
        Fail("ros__parameters must hold a map", entry.second.Mark());
      }
      WalkParameters(entry.second, "", path, source, table);
    } else if (entry.second.IsMap()) {
      WalkNodes(entry.second, JoinNodePath(path, key), source, table);
    } else {
      Fail("Cannot have a value before ros__parameters", entry.second.Mark());
    }
  }
}

// rcl reads a parameters file as a stream of events and reports a syntax error at the line of
// the last event it got before it, which is not where yaml-cpp's exception points.
class LastEventLine : public YAML::EventHandler {
 public:
  int line() const { return line_; }

  void OnDocumentStart(const YAML::Mark& mark) override { Note(mark); }
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t) override { Note(mark); }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { Note(mark); }
  void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                const std::string&) override {
    Note(mark);
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                       YAML::EmitterStyle::value) override {
    Note(mark);
  }
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                  YAML::EmitterStyle::value) override {
    Note(mark);
  }
  void OnMapEnd() override {}

 private:
  // Marks with a negative line are ignored, so the last real position stays.
  void Note(const YAML::Mark& mark) {
    if (mark.line >= 0) {
      line_ = mark.line + 1;
    }
  }

  int line_ = 1;  // the stream's start
};

// The source is parsed again event by event, and the exception is swallowed. Parsing stops at the
// first error, so the reported line is that of the last event that parsed.
std::string SyntaxError(const std::string& source) {
  std::istringstream stream(source);
  YAML::Parser parser(stream);
  LastEventLine events;
  try {
    while (parser.HandleNextDocument(events)) {
    }
  } catch (const YAML::Exception&) {
  }
  return "Error parsing a event near line " + std::to_string(events.line());
}

}  // namespace

// The order of checks decides the type: bool words come before numbers, so "y" is a bool, and
// integers come before doubles, so "0x10" is the integer 16.
rclcpp::ParameterValue TypeScalar(const std::string& text, bool quoted) {
  if (!quoted && !text.empty()) {
    if (OneOf(text, kBoolTrue)) {
      return rclcpp::ParameterValue(true);
    }
    if (OneOf(text, kBoolFalse)) {
      return rclcpp::ParameterValue(false);
    }
    char* end = nullptr;
    errno = 0;
    const long long integer = std::strtoll(text.c_str(), &end, 0);  // NOLINT(runtime/int)
    // Both the errno check and the check that all text was used matter. "12abc" leaves end at 'a',
    // so it is not an integer; an out-of-range integer sets ERANGE and falls through to strtod,
    // becoming a double.
    if (errno == 0 && end != text.c_str() && *end == '\0') {
      return rclcpp::ParameterValue(static_cast<int64_t>(integer));
    }
    if (OneOf(text, kYamlSpecialDoubles)) {
      if (text.find("nan") != std::string::npos || text.find("NaN") != std::string::npos ||
          text.find("NAN") != std::string::npos) {
        return rclcpp::ParameterValue(std::numeric_limits<double>::quiet_NaN());
      }
      const double inf = std::numeric_limits<double>::infinity();
      // The sign is taken from the first character, so "-.inf" is -inf while ".inf" and "+.inf"
      // are +inf.
      return rclcpp::ParameterValue(text[0] == '-' ? -inf : inf);
    }
    errno = 0;
    const double real = std::strtod(text.c_str(), &end);
    // "1e3" becomes 1000.0; a value strtod cannot hold sets errno and stays a string.
    if (errno == 0 && end != text.c_str() && *end == '\0') {
      return rclcpp::ParameterValue(real);
    }
  }
  return rclcpp::ParameterValue(text);
}

rclcpp::ParameterValue ParseYamlValue(const std::string& text) {
  YAML::Node node;
  try {
    node = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    // yaml-cpp's own message is kept; only the exception type changes.
    throw std::runtime_error(e.what());
  }
  if (node.IsNull()) {
    // The whole text is the token here (`~`, `null`).
    return rclcpp::ParameterValue(text);
  }
  return NodeValue(node, text);
}

void LoadParamsFile(const std::string& path, ParameterOverrideTable* table) {
  // The whole file is read into memory because NullToken and SyntaxError both work on the raw text
  // at the offsets in yaml-cpp's marks.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("Error opening YAML file");
  }
  std::ostringstream content;
  content << file.rdbuf();
  const std::string source = content.str();
  YAML::Node root;
  try {
    root = YAML::Load(source);
  } catch (const YAML::Exception&) {
    // yaml-cpp's exception is replaced by a message naming the line of the last event that parsed.
    throw std::runtime_error(SyntaxError(source));
  }
  // A file with no content sets nothing and leaves the table as it was.
  if (root.IsNull()) {
    return;
  }
  if (!root.IsMap()) {
    Fail("The top level of a parameters file must be a map", root.Mark());
  }
  WalkNodes(root, "", source, table);
}

}  // namespace detail
}  // namespace rclcpp
