// Copyright 2026 lift_control authors
#include "support/wire_hex.hpp"

#include <cctype>
#include <cstdio>

namespace lift_control::test {

// Whitespace is dropped first, then digits are read in pairs: "0a 02" gives the bytes 0x0a and
// 0x02. A trailing unpaired digit is ignored, and a non-hex pair makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string digits;
  for (char c : hex) {
    if (!std::isspace(static_cast<unsigned char>(c))) digits.push_back(c);
  }
  std::string bytes;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char buf[3];
  for (unsigned char c : bytes) {
    // buf holds two digits plus NUL; iterating as unsigned char keeps bytes above 0x7f from
    // printing sign-extended.
    std::snprintf(buf, sizeof(buf), "%02x", c);
    hex += buf;
  }
  return hex;
}

}  // namespace lift_control::test
