// Copyright 2026 lift_control authors
// Whatever bytes arrive in a request, the node answers and keeps serving.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/mock_lift_system.hpp"
#include "support/node_setup.hpp"

namespace {

using lift_control::test::Call;
using lift_control::test::MakeNode;
using lift_control::test::MockLiftSystem;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

TEST(BadInput, RandomAndTruncatedRequestsNeverCrashAnyCommand) {
  // The maps resolve through a database that is not there, so map commands fail fast
  // after their parse: no ping retries when nothing listens on port 1.
  auto node = MakeNode({"-p", "sql_port:=1"});
  auto lift_system = std::make_shared<NiceMock<MockLiftSystem>>();
  ON_CALL(*lift_system, OrderLift(_, _, _, _, _)).WillByDefault(Return(true));
  node->lift_system_ = lift_system;
  node->sql_connected_ = true;  // skip reconnecting; the ping alone fails

  lift_system::OrderLiftReq valid;
  valid.set_origin_map("a");
  valid.set_target_map("b");
  valid.set_lift_device_id("L1");
  const std::string seed = valid.SerializeAsString();

  std::mt19937 random(20261212);
  std::vector<std::string> inputs = {"", seed};
  for (size_t cut = 1; cut < seed.size(); ++cut) inputs.push_back(seed.substr(0, cut));
  for (int i = 0; i < 40; ++i) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    inputs.push_back(bytes);
    std::string flipped = seed;
    flipped[random() % flipped.size()] = static_cast<char>(random());
    inputs.push_back(flipped);
  }

  const std::vector<int> commands = {2, 3, 4, 5, 6, 10000, 10001, 20000, 20001, 7, 100};
  for (int cmd : commands) {
    for (const std::string& data : inputs) {
      const auto response = Call(*node, cmd, data);
      EXPECT_TRUE(response.result == 0 || response.result == 1);
    }
  }
  g_node.reset();
}

}  // namespace
