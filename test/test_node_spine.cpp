// Copyright 2026 lift_control authors
// The node's parameters, tables and request dispatch without a lift system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/mock_lift_system.hpp"
#include "support/node_setup.hpp"

namespace {

using lift_control::test::Call;
using lift_control::test::InitRos;
using lift_control::test::LogCapture;
using lift_control::test::MakeNode;
using lift_control::test::MockLiftSystem;

// Declared by every node whatever LiftSystem says; the first two tests check each of these seven
// names.
const std::vector<std::string> kAlwaysDeclared = {
    "LiftSystem", "sql_ip", "sql_user", "sql_pwd", "sql_port", "sql_database", "curl_timeout"};
// Declared only when LiftSystem is 1. With the default 0, has_parameter is false for each of them,
// and an override such as wanglong_url:=ignored is not taken up.
const std::vector<std::string> kWangLongParameters = {
    "wanglong_project_id", "wanglong_robot_id", "wanglong_app_secret",       "wanglong_url",
    "wanglong_appid",      "wanglong_appcode",  "wanglong_default_open_time"};

class NodeSpineTest : public ::testing::Test {
 protected:
  // Runs after every test, passed or failed, and resets g_node.
  void TearDown() override { g_node.reset(); }
};

TEST_F(NodeSpineTest, DefaultsDeclareOnlyTheDatabaseParameters) {
  // MakeNode without arguments leaves LiftSystem at 0, so lift_system_ stays empty and only the
  // database parameters carry values.
  auto node = MakeNode();
  for (const std::string& name : kAlwaysDeclared) EXPECT_TRUE(node->has_parameter(name)) << name;
  for (const std::string& name : kWangLongParameters) {
    EXPECT_FALSE(node->has_parameter(name)) << name;
  }
  EXPECT_EQ(node->lift_system_id_, 0);
  EXPECT_EQ(node->sql_ip_, "127.0.0.1");
  EXPECT_EQ(node->sql_user_, "robot");
  EXPECT_EQ(node->sql_pwd_, "");
  EXPECT_EQ(node->sql_port_, 3306);
  EXPECT_EQ(node->sql_database_, "ROBOT");
  EXPECT_EQ(node->curl_timeout_, 30);
  EXPECT_TRUE(node->wanglong_params_.project_id.empty());
  EXPECT_FALSE(node->lift_system_);
  EXPECT_FALSE(node->sql_connected_);
}

TEST_F(NodeSpineTest, LiftSystemOneDeclaresTheCloudAccount) {
  // Extra arguments reach ROS as on a command line, here the -p rule LiftSystem:=1.
  auto node = MakeNode({"-p", "LiftSystem:=1"});
  for (const std::string& name : kAlwaysDeclared) EXPECT_TRUE(node->has_parameter(name)) << name;
  for (const std::string& name : kWangLongParameters) {
    EXPECT_TRUE(node->has_parameter(name)) << name;
  }
  EXPECT_EQ(node->lift_system_id_, 1);
  EXPECT_EQ(node->wanglong_params_.project_id, "24132546");
  EXPECT_EQ(node->wanglong_params_.robot_id, "727746337982");
  // No account secret is built in: deployments give them in a parameters file.
  EXPECT_EQ(node->wanglong_params_.app_secret, "");
  EXPECT_EQ(node->wanglong_params_.url, "");
  EXPECT_EQ(node->wanglong_params_.appid, "");
  EXPECT_EQ(node->wanglong_params_.appcode, "");
  EXPECT_EQ(node->wanglong_default_open_time_, 30);
}

TEST_F(NodeSpineTest, OverridesAreKeptAndTheDebugLineShowsThem) {
  // ROS start-up installs its own log output, so capture after it.
  InitRos({"-p", "sql_port:=70000", "-p", "sql_ip:=db.local", "-p", "wanglong_url:=ignored", "-p",
           "curl_timeout:=5"});
  LogCapture log;
  // Built directly, after InitRos and LogCapture, so the one debug line the constructor writes
  // lands in the capture.
  auto node = std::make_shared<lift_control::LiftControl>();
  // The port keeps only 16 bits of the override: 70000 - 65536 = 4464, and the debug line below
  // shows 4464 too.
  EXPECT_EQ(node->sql_port_, 4464);
  EXPECT_EQ(node->curl_timeout_, 5);
  // wanglong_url is declared only for LiftSystem 1, so here its override is given but never
  // declared.
  EXPECT_FALSE(node->has_parameter("wanglong_url"));
  const auto lines = log.Matching("lift_control node sql param");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].severity, RCUTILS_LOG_SEVERITY_DEBUG);
  EXPECT_EQ(lines[0].name, "lift_control");
  // The text carries the overridden ip, the default user and database, and the port after
  // wrapping, not 70000.
  EXPECT_EQ(lines[0].text,
            "lift_control node sql param, ip : db.local, user : robot, port : 4464, "
            "database : ROBOT");
}

TEST_F(NodeSpineTest, DefaultDebugLine) {
  // No overrides, so the line shows every database default; the password is not part of it.
  InitRos();
  LogCapture log;
  auto node = std::make_shared<lift_control::LiftControl>();
  const auto lines = log.Matching("lift_control node sql param");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text,
            "lift_control node sql param, ip : 127.0.0.1, user : robot, port : 3306, "
            "database : ROBOT");
}

TEST_F(NodeSpineTest, CommandAndFloorTables) {
  auto node = MakeNode();
  // Eleven commands in three bands: 0 to 6, 10000 and 10001, 20000 and 20001. The size check rules
  // out any entry beyond these.
  const std::vector<int> commands = {0, 1, 2, 3, 4, 5, 6, 10000, 10001, 20000, 20001};
  EXPECT_EQ(node->command_table.size(), commands.size());
  for (int cmd : commands) EXPECT_EQ(node->command_table.count(cmd), 1u) << cmd;

  const std::vector<std::pair<std::string, int>> floors = {
      {"B2", -2}, {"B1", -1}, {"1F", 1}, {"2F", 2}, {"3F", 3}, {"4F", 4}, {"5F", 5}, {"6F", 6}};
  EXPECT_EQ(node->floor_table.size(), floors.size());
  for (const auto& [label, number] : floors) EXPECT_EQ(node->floor_table.at(label), number);
  // Labels match only exactly: no case folding, no trimming, and nothing outside B2 to 6F.
  for (const char* absent : {"B3", "0F", "7F", "1f", " 3F"}) {
    EXPECT_EQ(node->floor_table.count(absent), 0u) << absent;
  }
}

TEST_F(NodeSpineTest, WithoutLiftSystemEveryCommandIsRefused) {
  for (const char* lift_system : {"LiftSystem:=0", "LiftSystem:=2"}) {
    auto node = MakeNode({"-p", lift_system});
    // Known and unknown commands alike get error 101200009, so the missing lift system is caught
    // before the command lookup.
    for (int cmd : {0, 1, 2, 3, 4, 5, 6, 7, 100, 10000, 10001, 20000, 20001}) {
      LogCapture log;
      // The data bytes do not change the outcome: each call answers result 0 with empty data and
      // logs exactly one error line.
      const auto response = Call(*node, cmd, "\x0a\x01X");
      EXPECT_EQ(response.result, 0) << cmd;
      EXPECT_TRUE(response.data.empty()) << cmd;
      EXPECT_EQ(log.Errors(),
                std::vector<std::string>{"ErrorCode: 101200009, lift_system is nullptr"})
          << lift_system << " cmd " << cmd;
    }
  }
}

TEST_F(NodeSpineTest, UnknownCommandsAreRefusedWithTheirCode) {
  auto node = MakeNode();
  // A StrictMock fails the test on any call into it, so unknown commands must be refused before
  // they reach the lift system.
  auto lift_system = std::make_shared<::testing::StrictMock<MockLiftSystem>>();
  node->lift_system_ = lift_system;
  for (int cmd : {7, 10, 11, 12, 100, -1, 30000}) {
    LogCapture log;
    const auto response = Call(*node, cmd);
    EXPECT_EQ(response.result, 0);
    EXPECT_TRUE(response.data.empty());
    const auto lines = log.Matching("unsurported");
    ASSERT_EQ(lines.size(), 1u) << cmd;
    EXPECT_EQ(lines[0].format, "ErrorCode: %d, lift control unsurported cmd : %d");
    EXPECT_EQ(lines[0].text,
              "ErrorCode: 101200010, lift control unsurported cmd : " + std::to_string(cmd));
    // Each request also writes one line naming LiftControl::HandleRequest.
    EXPECT_EQ(log.Matching("LiftControl::HandleRequest").size(), 1u);
  }
}

}  // namespace
