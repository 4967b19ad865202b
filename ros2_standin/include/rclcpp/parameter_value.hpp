// Copyright 2026 lift_control authors
// A ROS parameter value: one of the ten ROS types, read back through get<T>() with the same
// result types as rclcpp (every integral type reads as int64_t, every floating type as double).
#ifndef ROS2_STANDIN__RCLCPP__PARAMETER_VALUE_HPP_
#define ROS2_STANDIN__RCLCPP__PARAMETER_VALUE_HPP_

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace rclcpp {

// Numbers equal rcl_interfaces/msg/ParameterType; the variant below is indexed by them.
enum ParameterType : uint8_t {
  PARAMETER_NOT_SET = 0,
  PARAMETER_BOOL = 1,
  PARAMETER_INTEGER = 2,
  PARAMETER_DOUBLE = 3,
  PARAMETER_STRING = 4,
  PARAMETER_BYTE_ARRAY = 5,
  PARAMETER_BOOL_ARRAY = 6,
  PARAMETER_INTEGER_ARRAY = 7,
  PARAMETER_DOUBLE_ARRAY = 8,
  PARAMETER_STRING_ARRAY = 9,
};

std::string to_string(ParameterType type);
std::ostream& operator<<(std::ostream& os, ParameterType type);

// The message puts to_string of both types into "expected [...] got [...]".
class ParameterTypeException : public std::runtime_error {
 public:
  ParameterTypeException(ParameterType expected, ParameterType actual)
      : std::runtime_error("expected [" + rclcpp::to_string(expected) + "] got [" +
                           rclcpp::to_string(actual) + "]") {}
};

namespace detail {
// Matches a std::vector with any allocator, so get<T>() can choose an array alternative by element
// type.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// The value depends on T, so a static_assert on it fires only in an if-constexpr branch that is
// actually instantiated.
template <typename T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

class ParameterValue {
 public:
  ParameterValue() = default;
  // The constructors are explicit so that each one chooses exactly one variant alternative.
  explicit ParameterValue(const bool bool_value) : value_(bool_value) {}
  // An int is widened to int64_t, so the type is PARAMETER_INTEGER whichever integer width the
  // caller used.
  explicit ParameterValue(const int int_value) : value_(static_cast<int64_t>(int_value)) {}
  explicit ParameterValue(const int64_t int_value) : value_(int_value) {}
  // A float is widened to double, so 0.1f is stored as 0.10000000149..., not as 0.1.
  explicit ParameterValue(const float double_value) : value_(static_cast<double>(double_value)) {}
  explicit ParameterValue(const double double_value) : value_(double_value) {}
  explicit ParameterValue(const std::string& string_value) : value_(string_value) {}
  // Without this overload, a string literal would pick the bool constructor, because
  // pointer-to-bool is a standard conversion and beats the user-defined conversion to std::string.
  explicit ParameterValue(const char* string_value) : value_(std::string(string_value)) {}
  explicit ParameterValue(const std::vector<uint8_t>& byte_array_value)
      : value_(byte_array_value) {}
  explicit ParameterValue(const std::vector<bool>& bool_array_value) : value_(bool_array_value) {}
  // Elements are copied one by one into a new std::vector<int64_t>, so the stored type is
  // PARAMETER_INTEGER_ARRAY.
  explicit ParameterValue(const std::vector<int>& int_array_value)
      : value_(std::vector<int64_t>(int_array_value.begin(), int_array_value.end())) {}
  explicit ParameterValue(const std::vector<int64_t>& int_array_value) : value_(int_array_value) {}
  explicit ParameterValue(const std::vector<float>& double_array_value)
      : value_(std::vector<double>(double_array_value.begin(), double_array_value.end())) {}
  explicit ParameterValue(const std::vector<double>& double_array_value)
      : value_(double_array_value) {}
  explicit ParameterValue(const std::vector<std::string>& string_array_value)
      : value_(string_array_value) {}

  // The variant index is cast straight to the enum, which works only while the alternatives keep
  // the enum's order.
  ParameterType get_type() const { return static_cast<ParameterType>(value_.index()); }

  // variant equality compares the index first, so values of different types are never equal, and
  // two unset values are equal.
  bool operator==(const ParameterValue& rhs) const { return value_ == rhs.value_; }
  bool operator!=(const ParameterValue& rhs) const { return value_ != rhs.value_; }

  // Throws ParameterTypeException when the stored type is not the one T reads as.
  template <typename T>
  const auto& get() const {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    // get<ParameterValue>() returns the value itself, with no type check.
    if constexpr (std::is_same_v<U, ParameterValue>) {
      return *this;
    } else if constexpr (std::is_same_v<U, bool>) {
      // bool is tested before std::is_integral because bool is integral and would otherwise read
      // as int64_t.
      return Get<bool>(PARAMETER_BOOL);
    } else if constexpr (std::is_integral_v<U>) {
      // Every integral T, for example int or uint8_t, reads as const int64_t&; the caller gets the
      // full 64-bit value, not one narrowed to T.
      return Get<int64_t>(PARAMETER_INTEGER);
    } else if constexpr (std::is_floating_point_v<U>) {
      return Get<double>(PARAMETER_DOUBLE);
    } else if constexpr (std::is_convertible_v<U, std::string>) {
      // Covers std::string, const char* and char arrays; all of them read as std::string.
      return Get<std::string>(PARAMETER_STRING);
    } else if constexpr (std::is_same_v<U, std::vector<uint8_t>>) {
      // Tested before the generic vector branch so that std::vector<uint8_t> reads as a byte array
      // rather than an integer array.
      return Get<std::vector<uint8_t>>(PARAMETER_BYTE_ARRAY);
    } else if constexpr (detail::IsVector<U>::value) {
      using E = typename U::value_type;
      // bool elements come first for the same reason as the scalar case.
      if constexpr (std::is_same_v<E, bool>) {
        return Get<std::vector<bool>>(PARAMETER_BOOL_ARRAY);
      } else if constexpr (std::is_integral_v<E>) {
        return Get<std::vector<int64_t>>(PARAMETER_INTEGER_ARRAY);
      } else if constexpr (std::is_floating_point_v<E>) {
        return Get<std::vector<double>>(PARAMETER_DOUBLE_ARRAY);
      } else if constexpr (std::is_convertible_v<E, std::string>) {
        return Get<std::vector<std::string>>(PARAMETER_STRING_ARRAY);
      } else {
        static_assert(detail::kAlwaysFalse<T>, "type not representable as a ROS parameter");
      }
    } else {
      static_assert(detail::kAlwaysFalse<T>, "type not representable as a ROS parameter");
    }
  }

 private:
  template <typename S>
  const S& Get(ParameterType wanted) const {
    // For example, get<double>() on a stored integer throws
    // ParameterTypeException(PARAMETER_DOUBLE, PARAMETER_INTEGER).
    if (get_type() != wanted) {
      throw ParameterTypeException(wanted, get_type());
    }
    // The index check above and the pairing of S with wanted in get() mean std::get cannot throw
    // bad_variant_access here.
    return std::get<S>(value_);
  }

  // The order of the alternatives must stay identical to the ParameterType numbers, from monostate
  // at 0 to the string array at 9.
  std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<uint8_t>,
               std::vector<bool>, std::vector<int64_t>, std::vector<double>,
               std::vector<std::string>>
      value_;
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__PARAMETER_VALUE_HPP_
