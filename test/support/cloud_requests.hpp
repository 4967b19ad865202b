// Copyright 2026 lift_control authors
// Views of what the fake cloud received, for comparing with what a call must send.
#ifndef LIFT_CONTROL_TEST_SUPPORT_CLOUD_REQUESTS_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_CLOUD_REQUESTS_HPP_

#include <map>
#include <string>
#include <vector>

#include "support/fake_cloud.hpp"

namespace lift_control::test {

// A request's parameters without the two that change on every call.
std::map<std::string, std::string> Fixed(const CloudRequest& request);

// The paths of the requests, in order.
std::vector<std::string> Paths(const std::vector<CloudRequest>& all);

// Lower-case hex MD5 of the text, as the login's "sign" carries it.
std::string Md5Hex(const std::string& text);

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_CLOUD_REQUESTS_HPP_
