// Copyright 2026 lift_control authors
#ifndef WIRE_HEX_HPP_
#define WIRE_HEX_HPP_

#include <string>

namespace wire_hex {

// "0a 02 41 42" (blanks ignored) to the bytes it spells.
std::string FromHex(const std::string& hex);
// Bytes to lower-case hex with no separators, for readable assertion messages.
std::string ToHex(const std::string& bytes);

}  // namespace wire_hex

#endif  // WIRE_HEX_HPP_
