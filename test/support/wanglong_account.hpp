// Copyright 2026 lift_control authors
// The lift-cloud account the cloud client's tests give the node, and the client installed on
// the node as start-up installs it.
#ifndef LIFT_CONTROL_TEST_SUPPORT_WANGLONG_ACCOUNT_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_WANGLONG_ACCOUNT_HPP_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/lift_system_setup.hpp"

namespace lift_control::test {

inline constexpr char kSecret[] = "0123456789abcdef";
inline constexpr char kProjectId[] = "proj-7";
inline constexpr char kRobotId[] = "robot-9";
inline constexpr char kAppId[] = "app+id/1";
inline constexpr char kAppIdEncoded[] = "app%2Bid%2F1";
inline constexpr char kAppCode[] = "code-3";
inline constexpr int64_t kTokenLifetimeMs = 259200000;  // 72 hours

// The node's overrides for a client of the given cloud; a one-second transfer limit keeps
// the tests of unreachable clouds short.
std::vector<std::string> NodeArgs(const std::string& url,
                                  const std::vector<std::string>& extra = {});

// The client as start-up creates it, without the database: the account from the node's
// parameters, and stored as the node's lift system, which Init and every renewal report to.
std::shared_ptr<WangLongLiftSystem> InstallClient();

// An account as the token file holds it, with the test secret and the given cloud and token.
lift_system::WanglongConfig Account(const std::string& url, const std::string& token,
                                    int64_t timestamp);

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_WANGLONG_ACCOUNT_HPP_
