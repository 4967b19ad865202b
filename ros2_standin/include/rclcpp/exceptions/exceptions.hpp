// Copyright 2026 lift_control authors
// The exception types that node start-up can meet, with rclcpp's what() texts, so that a test
// comparing messages passes in both build modes.
#ifndef ROS2_STANDIN__RCLCPP__EXCEPTIONS__EXCEPTIONS_HPP_
#define ROS2_STANDIN__RCLCPP__EXCEPTIONS__EXCEPTIONS_HPP_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rclcpp {
namespace exceptions {

// Failures that in a real workspace come out of the rcl layer. There is no rcl here, so `file`
// and `line` stay empty and the formatted message is the message itself.
class RCLErrorBase {
 public:
  RCLErrorBase(int32_t ret_in, const std::string& message_in)
      : ret(ret_in), message(message_in), line(0), formatted_message(message_in) {}
  virtual ~RCLErrorBase() = default;

  int32_t ret;
  std::string message;
  std::string file;
  size_t line;
  std::string formatted_message;
};

// what() reads prefix + ": " + message, so prefix "create node" with message "bad context" gives
// "create node: bad context", while the `message` field keeps only "bad context". RCLErrorBase is
// not a std::exception, so a catch of std::exception reaches this type only through its
// std::runtime_error base.
class RCLError : public RCLErrorBase, public std::runtime_error {
 public:
  RCLError(int32_t ret_in, const std::string& message_in, const std::string& prefix)
      : RCLErrorBase(ret_in, message_in), std::runtime_error(prefix + ": " + message_in) {}
};

// Same text as RCLError, but it can be caught as std::invalid_argument (and so as
// std::logic_error) rather than std::runtime_error.
class RCLInvalidArgument : public RCLErrorBase, public std::invalid_argument {
 public:
  RCLInvalidArgument(int32_t ret_in, const std::string& message_in, const std::string& prefix)
      : RCLErrorBase(ret_in, message_in), std::invalid_argument(prefix + ": " + message_in) {}
};

// Same what() form as RCLError, as its own type, so a handler can tell argument-parsing failures
// from other rcl failures.
class RCLInvalidROSArgsError : public RCLErrorBase, public std::runtime_error {
 public:
  RCLInvalidROSArgsError(int32_t ret_in, const std::string& message_in, const std::string& prefix)
      : RCLErrorBase(ret_in, message_in), std::runtime_error(prefix + ": " + message_in) {}
};

class UnknownROSArgsError : public std::runtime_error {
 public:
  // Quote reads the vector before it is moved into unknown_ros_args, because the
  // std::runtime_error base is built before any member; the message therefore sees the full list.
  explicit UnknownROSArgsError(std::vector<std::string>&& unknown_ros_args_in)
      : std::runtime_error("found unknown ROS arguments: " + Quote(unknown_ros_args_in)),
        unknown_ros_args(std::move(unknown_ros_args_in)) {}

  // Public but const, so it is read-only once constructed.
  const std::vector<std::string> unknown_ros_args;

 private:
  static std::string Quote(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& arg : args) {
      // Quotes each argument and separates them with ", ": {"a", "b"} gives "'a', 'b'". An empty
      // list gives "", so the message then ends in ": ".
      out += (out.empty() ? "'" : ", '") + arg + "'";
    }
    return out;
  }
};

class NameValidationError : public std::invalid_argument {
 public:
  NameValidationError(const char* name_type_, const char* name_, const char* error_msg_,
                      size_t invalid_index_)
      : std::invalid_argument(Format(name_type_, name_, error_msg_, invalid_index_)),
        name_type(name_type_),
        name(name_),
        error_msg(error_msg_),
        invalid_index(invalid_index_) {}

  static std::string Format(const char* name_type, const char* name, const char* error_msg,
                            size_t invalid_index) {
    // The name line starts with two spaces and a quote, and the caret line with three spaces plus
    // invalid_index spaces, so the caret falls under name[invalid_index]. For example, ("node
    // name", "my-node", "bad char", 2) gives "Invalid node name: bad char:\n  'my-node'\n     ^\n"
    // with ^ under '-'.
    return std::string("Invalid ") + name_type + ": " + error_msg + ":\n  '" + name + "'\n   " +
           std::string(invalid_index, ' ') + "^\n";
  }

  const std::string name_type;
  const std::string name;
  const std::string error_msg;
  // Zero-based position in `name` that the caret points at.
  const size_t invalid_index;
};

class InvalidNodeNameError : public NameValidationError {
 public:
  InvalidNodeNameError(const char* node_name, const char* error_msg, size_t invalid_index)
      : NameValidationError("node name", node_name, error_msg, invalid_index) {}
};

class InvalidNamespaceError : public NameValidationError {
 public:
  InvalidNamespaceError(const char* namespace_, const char* error_msg, size_t invalid_index)
      : NameValidationError("namespace", namespace_, error_msg, invalid_index) {}
};

class InvalidParametersException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvalidParameterValueException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvalidParameterTypeException : public std::runtime_error {
 public:
  // The text reads "parameter 'x' has invalid type: " followed by the given message.
  InvalidParameterTypeException(const std::string& name, const std::string message)
      : std::runtime_error("parameter '" + name + "' has invalid type: " + message) {}
};

class ParameterAlreadyDeclaredException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ParameterNotDeclaredException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace exceptions
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__EXCEPTIONS__EXCEPTIONS_HPP_
