// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL_TEST_SUPPORT_WIRE_HEX_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_WIRE_HEX_HPP_

#include <string>

namespace lift_control::test {

// "0a 02 41 42" (blanks ignored) to the bytes it spells.
std::string FromHex(const std::string& hex);
// Bytes to lower-case hex with no separators, for readable assertion messages.
std::string ToHex(const std::string& bytes);

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_WIRE_HEX_HPP_
