// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__SECRET_MASK_HPP_
#define LIFT_CONTROL__SECRET_MASK_HPP_

#include <string>

namespace lift_control {

// The cloud token authorises lift calls and must never reach a log: log lines show its first
// four characters, enough to tell two tokens apart, followed by "****".
std::string MaskSecret(const std::string& value);

// A form body with the value of every "token=" field masked.
std::string MaskFormToken(const std::string& body);

// JSON text with the value of every string member named "token" masked.
std::string MaskJsonToken(const std::string& text);

}  // namespace lift_control

#endif  // LIFT_CONTROL__SECRET_MASK_HPP_
