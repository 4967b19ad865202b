// Copyright 2026 lift_control authors
// The node started as the README starts it, called from another process by lift_control_call:
// each answer prints as the same request answered inside one process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/call/command_messages.hpp"
#include "support/child_process.hpp"
#include "support/fake_cloud.hpp"
#include "support/mariadb_server.hpp"
#include "support/node_setup.hpp"
#include "support/token_file.hpp"
#include "support/wanglong_account.hpp"

namespace lift_control::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The first call also waits for the node to start and be discovered.
constexpr char kCallTimeout[] = "30";

// A lift zone with boarding and waiting arrows, in the robot's drawing coordinates.
std::string LiftZone(const std::string& lift_id) {
  return R"([{"type":"liftInfo","lift_id":")" + lift_id +
         R"(","take_lift_point":{"start_point":{"X":100,"Y":40},"end_point":{"X":100,"Y":80}},)"
         R"("wait_lift_point":{"start_point":{"X":100,"Y":40},"end_point":{"X":120,"Y":40}}}])";
}

std::vector<std::string> NodeArgs(const std::string& cloud_url, const MariaDbSettings& db) {
  return lift_control::test::NodeArgs(
      cloud_url, {"-p", "sql_ip:=" + db.host, "-p", "sql_port:=" + std::to_string(db.port), "-p",
                  "sql_user:=" + db.user, "-p", "sql_pwd:=" + db.password, "-p",
                  "sql_database:=" + db.database, "-p", "curl_timeout:=5"});
}

class CallProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SharedServerSettings(&db_));
    ASSERT_TRUE(session_.Connect(db_));
    for (const auto& [map, floor] : {std::pair{Map("from"), "1F"}, std::pair{Map("to"), "5F"}}) {
      ASSERT_TRUE(session_.Execute(
          "insert into work_map (uuid, zones, resolution, origin, floor) values (?, ?, ?, ?, ?)",
          {map, LiftZone("L1"), "0.05", "[0.5, -2, 0]", floor}));
    }
    cloud_.SetHandler([this](const CloudRequest& r) {
      if (r.path == "/api/cloud/base/developerLogin") {
        return cloud_.Ok(r, R"({"token":"tok-process"})");
      }
      if (r.path == "/api/cloud/base/getDeviceInfo") {
        return cloud_.Ok(r, R"([{"deviceUnique":"L1","floorNum":"1,5"}])");
      }
      if (r.path == "/api/cloud/elevator/getTaskInfo") {
        return cloud_.Ok(r, R"({"step":"2","deviceUnique":"L9"})");
      }
      if (r.path == "/api/cloud/base/getDeviceStatus") {
        return cloud_.Ok(r, R"([{"floor":"7","frontDoorStatus":"4"}])");
      }
      return cloud_.Ok(r, "", 20001);
    });

    // As the README runs it: the example parameters file, then the deployment's overrides.
    std::vector<std::string> args = {"--ros-args", "--params-file", LIFT_CONTROL_PARAMS_FILE};
    const std::vector<std::string> overrides = NodeArgs(cloud_.url(), db_);
    args.insert(args.end(), overrides.begin(), overrides.end());
    node_ = std::make_unique<ChildProcess>(LIFT_CONTROL_NODE_EXE, args, node_dir_.path());
  }

  void TearDown() override {
    EXPECT_TRUE(session_.Execute("delete from work_map where uuid like ?", {prefix_ + "%"}));
    g_node.reset();
  }

  std::string Map(const std::string& name) const { return prefix_ + name; }

  ChildRun Call(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--timeout", kCallTimeout});
    return RunChild(LIFT_CONTROL_CALL_EXE, all, seconds(60));
  }

  const std::string prefix_ = "p" + std::to_string(getpid()) + "-";
  MariaDbSettings db_;
  SqlSession session_;
  FakeCloud cloud_{kSecret};
  // The token files of the node and of the in-process comparison, apart.
  ScopedWorkDir node_dir_;
  ScopedWorkDir in_process_dir_;
  std::unique_ptr<ChildProcess> node_;
};

TEST_F(CallProcessTest, EveryKindOfCommandIsAnsweredAcrossProcesses) {
  struct Case {
    int cmd;
    std::string text;
    std::vector<std::string> printed;  // lines the answer must show
  };
  const std::vector<Case> cases = {
      // Floors and lift points from the database, the lift from the cloud.
      {lift_system::CMD_GET_TAKE_LIFT_INFO,
       "origin_map: \"" + Map("from") + "\" target_map: \"" + Map("to") + "\"",
       {"result: 1", "data (lift_system.GetLiftInfoResp):", "lift_device_id: \"L1\""}},
      {lift_system::CMD_GET_LIFT_STATUS,
       "",
       {"result: 1", "lift_device_id: \"L9\"", "lift_status: ARRIVE_START_FLOOR"}},
      {lift_system::CMD_GET_DEVICE_STATUS,
       "lift_device_id: \"L4\"",
       {"result: 1", "current_floor: 7", "lift_door_status: OPEN_OVER"}},
      {lift_system::CMD_GET_LIFT_SYSTEM_ID,
       "",
       {"result: 1", "id: WANGLONG", "  wl_robot_id: \"robot-9\"",
        "  wl_url: \"" + cloud_.url() + "\""}},
      {4242, "any text", {"result: 0", "data (0 bytes): \"\""}},
  };

  // The same requests inside one process, against the same database and cloud.
  MakeNode(NodeArgs(cloud_.url(), db_));
  testing::internal::CaptureStdout();
  lift_control::LiftControlSystemInit();
  testing::internal::GetCapturedStdout();

  for (const Case& c : cases) {
    const ChildRun run = Call({std::to_string(c.cmd), c.text});
    ASSERT_TRUE(WIFEXITED(run.status)) << c.cmd << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << c.cmd << run.err << node_->Errors();
    for (const std::string& line : c.printed) {
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << c.cmd << ": " << line << "\n"
                                                              << run.out;
    }
    std::string data;
    std::string error;
    ASSERT_TRUE(lift_control::EncodeRequest(c.cmd, c.text, &data, &error)) << error;
    const auto in_process = lift_control::test::Call(*g_node, c.cmd, data);
    EXPECT_EQ(run.out, lift_control::DescribeResponse(c.cmd, in_process.result, in_process.data))
        << c.cmd;
  }
  EXPECT_TRUE(node_->WaitForOutput("lift control unsurported cmd : 4242", seconds(5)))
      << node_->Errors();

  // Serving across processes leaves the node's ending as it was.
  node_->Signal(SIGINT);
  const int status = node_->Wait(seconds(20));
  ASSERT_TRUE(WIFEXITED(status)) << node_->Errors();
  EXPECT_EQ(WEXITSTATUS(status), 0) << node_->Errors();
}

TEST(CallProcess, NoAnswerOrABadRequestEndsWithAReasonAndAFailureStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{"10001", "--service", "nobody_serves_this", "--timeout", "0.5"},
       1,
       "lift_control_call: no service '/nobody_serves_this' found within 0.5 s\n"},
      {{"6", "lift_device_id: L4"},
       2,
       "lift_control_call: the request of command 6 (CMD_GET_DEVICE_STATUS) is not a "
       "lift_system.GetLiftDeviceStatusReq in text format: line 1, column 17: Expected string, "
       "got: L4\n"},
      {{"0", "--origin-floor"},
       2,
       "lift_control_call: option --origin-floor wants a value\n"
       "Try 'lift_control_call --help' for the commands and options.\n"},
  };
  for (const Case& c : cases) {
    const ChildRun run = RunChild(LIFT_CONTROL_CALL_EXE, c.args, seconds(30));
    ASSERT_TRUE(WIFEXITED(run.status)) << c.error;
    EXPECT_EQ(WEXITSTATUS(run.status), c.status) << c.error;
    // The middleware may warn first (a loopback interface without multicast, say).
    EXPECT_THAT(run.err, ::testing::EndsWith(c.error));
    EXPECT_EQ(run.out, "");
  }
}

// SIGINT while no service has been found ends the wait at once and says so, rather than
// blaming the time-out.
TEST(CallProcess, SigintWhileWaitingForTheServiceEndsAsInterrupted) {
  ChildProcess call(LIFT_CONTROL_CALL_EXE,
                    {"10001", "--service", "nobody_serves_this", "--timeout", "120", "--ros-args",
                     "--log-level", "lift_control_call:=debug"});
  ASSERT_TRUE(call.WaitForOutput("Looking for service '/nobody_serves_this'", seconds(60)))
      << call.Errors();
  call.Signal(SIGINT);
  const int status = call.Wait(seconds(60));
  ASSERT_TRUE(WIFEXITED(status)) << call.Errors();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_THAT(call.Errors(), ::testing::EndsWith("lift_control_call: interrupted while waiting for "
                                                 "service '/nobody_serves_this'\n"));
  EXPECT_EQ(call.Output(), "");
}

}  // namespace
}  // namespace lift_control::test
