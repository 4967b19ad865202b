// Copyright 2026 lift_control authors
#include "rclcpp/parameter_value.hpp"

namespace rclcpp {

// These names appear in messages such as declare_parameter's wrong-type error. A value outside the
// listed enumerators gives "unknown type".
std::string to_string(ParameterType type) {
  switch (type) {
    case PARAMETER_NOT_SET:
      return "not set";
    case PARAMETER_BOOL:
      return "bool";
    case PARAMETER_INTEGER:
      return "integer";
    case PARAMETER_DOUBLE:
      return "double";
    case PARAMETER_STRING:
      return "string";
    case PARAMETER_BYTE_ARRAY:
      return "byte_array";
    case PARAMETER_BOOL_ARRAY:
      return "bool_array";
    case PARAMETER_INTEGER_ARRAY:
      return "integer_array";
    case PARAMETER_DOUBLE_ARRAY:
      return "double_array";
    case PARAMETER_STRING_ARRAY:
      return "string_array";
  }
  return "unknown type";
}

// Streams the same names that to_string returns.
std::ostream& operator<<(std::ostream& os, ParameterType type) { return os << to_string(type); }

}  // namespace rclcpp
