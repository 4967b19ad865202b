// Copyright 2026 lift_control authors
#include "support/cloud_client_fixture.hpp"

#include <utility>

#include "support/node_setup.hpp"

namespace lift_control::test {

// The take-lift x and wait-lift y are mirrored, so x 2.5 gives y -2.5, letting tests tell the two
// points apart.
LiftCandidate Candidate(const std::string& id, double x) {
  LiftCandidate candidate;
  candidate.lift_id = id;
  candidate.point_set.mutable_ori_map_take_lift_point()->set_x(x);
  candidate.point_set.mutable_tar_map_wait_lift_point()->set_y(-x);
  return candidate;
}

// Error(3, "busy") gives "ErrorCode: 3, busy".
std::string Error(int code, const std::string& text) {
  return "ErrorCode: " + std::to_string(code) + ", " + text;
}

void WangLongOperationsTest::SetUp() { Start(); }

void WangLongOperationsTest::TearDown() { g_node.reset(); }

// The node must exist before the client is installed, and the token is set only afterwards on the
// installed client's config.
void WangLongOperationsTest::Start(const std::vector<std::string>& extra) {
  MakeNode(NodeArgs(cloud_.url(), extra));
  system_ = InstallClient();
  system_->wl_config_.set_token(kToken);
}

// Replaces any earlier handler; each request is answered through cloud_.Ok with the same data and
// message code.
void WangLongOperationsTest::AnswerWith(const std::string& data, int msg_code) {
  cloud_.SetHandler(
      [this, data, msg_code](const CloudRequest& r) { return cloud_.Ok(r, data, msg_code); });
}

void WangLongOperationsTest::AnswerWith(std::function<CloudReply(const CloudRequest&)> handler) {
  cloud_.SetHandler(std::move(handler));
}

}  // namespace lift_control::test
