// Copyright 2026 lift_control authors
// The cloud client's operations against the fake cloud: a node whose client holds a token, a
// cloud whose answers each test scripts, and the pieces their tables are built from.
#ifndef LIFT_CONTROL_TEST_SUPPORT_CLOUD_CLIENT_FIXTURE_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_CLOUD_CLIENT_FIXTURE_HPP_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "support/fake_cloud.hpp"
#include "support/wanglong_account.hpp"

namespace lift_control::test {

// Everything after the first four characters must stay out of the logs. Tokens may hold
// characters that a form body must escape.
inline constexpr char kToken[] = "abcdSECRET+TOKEN/9=";
inline constexpr char kTokenEncoded[] = "abcdSECRET%2BTOKEN%2F9%3D";
inline constexpr char kTokenTail[] = "SECRET";

// A lift candidate whose points tell it apart by x.
LiftCandidate Candidate(const std::string& id, double x);

// An error line as the node writes it.
std::string Error(int code, const std::string& text);

class WangLongOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A node with these extra overrides, and a client holding a token.
  void Start(const std::vector<std::string>& extra = {});

  // Every request is answered with msgCode 0, its own request id and this "data".
  void AnswerWith(const std::string& data, int msg_code = 0);
  void AnswerWith(std::function<CloudReply(const CloudRequest&)> handler);

  FakeCloud cloud_{kSecret};
  std::shared_ptr<WangLongLiftSystem> system_;
};

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_CLOUD_CLIENT_FIXTURE_HPP_
