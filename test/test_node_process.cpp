// Copyright 2026 lift_control authors
// The built executable as a process: start-up, SIGINT and SIGTERM, and start-ups it refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/silent_server.hpp"

namespace {

using lift_control::test::ChildProcess;
using lift_control::test::SilentServer;
using lift_control::test::UnusedLoopbackPort;
using std::chrono::seconds;

// The node executable with the given arguments.
class NodeProcess : public ChildProcess {
 public:
  explicit NodeProcess(const std::vector<std::string>& args, const std::string& work_dir = "")
      : ChildProcess(LIFT_CONTROL_NODE_EXE, args, work_dir) {}
  // Everything it wrote, standard error (where log lines go) first.
  std::string Output() const { return Errors() + ChildProcess::Output(); }
};

TEST(NodeProcess, ServesUntilSigintThenExitsZero) {
  NodeProcess node({"--ros-args", "--log-level", "debug"});
  ASSERT_TRUE(node.WaitForOutput("lift_control node sql param, ip : 127.0.0.1", seconds(20)))
      << node.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(node.Running()) << node.Output();
  node.Signal(SIGINT);
  const int status = node.Wait(seconds(20));
  ASSERT_TRUE(WIFEXITED(status)) << node.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << node.Output();
}

// A SIGINT or SIGTERM at a slow moment of start-up is an ordinary stop: status 0, no failure.
struct StopCase {
  const char* moment;  // the test's name
  int signal;
  bool database_hangs;     // else the database refuses at once
  const char* stop_after;  // the line that says the moment has come
  bool logs_in;            // whether start-up still tries the cloud
};

void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.moment; }

class NodeStopDuringStartUp : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lift_control_stop_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    work_dir_ = folder;  // no token file: start-up must log in
  }
  void TearDown() override { std::filesystem::remove_all(work_dir_); }

  std::string work_dir_;
};

// The database is awaited only as long as the connect time-out, and a stop meanwhile skips the
// login; a stop during the login ends start-up once the transfer gives up.
TEST_P(NodeStopDuringStartUp, EndsWithStatusZeroOnceTheWaitEnds) {
  const StopCase& stop = GetParam();
  SilentServer database;
  SilentServer cloud;
  ASSERT_NE(database.port(), 0);
  ASSERT_NE(cloud.port(), 0);
  const uint16_t sql_port = stop.database_hangs ? database.port() : UnusedLoopbackPort();
  const auto start = std::chrono::steady_clock::now();
  NodeProcess node({"--ros-args", "--log-level", "debug", "-p", "LiftSystem:=1", "-p",
                    "sql_port:=" + std::to_string(sql_port), "-p",
                    "wanglong_url:=http://127.0.0.1:" + std::to_string(cloud.port()), "-p",
                    "wanglong_app_secret:=0123456789abcdef", "-p", "curl_timeout:=1"},
                   work_dir_);
  ASSERT_TRUE(node.WaitForOutput(stop.stop_after, seconds(20))) << node.Output();
  ASSERT_TRUE(node.Running()) << node.Output();
  node.Signal(stop.signal);
  const int status = node.Wait(seconds(30));
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(15)) << stop.moment;
  ASSERT_TRUE(WIFEXITED(status)) << stop.moment << "\n" << node.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << stop.moment << "\n" << node.Output();
  const std::string output = node.Output();
  EXPECT_EQ(output.find("start-up failed"), std::string::npos) << stop.moment << "\n" << output;
  EXPECT_NE(output.find("ErrorCode: 101200001, Connect sql failed"), std::string::npos) << output;
  EXPECT_NE(output.find("connect mysql failed"), std::string::npos) << output;
  EXPECT_EQ(output.find("HttpRequest url : ") != std::string::npos, stop.logs_in)
      << stop.moment << "\n"
      << output;
}

INSTANTIATE_TEST_SUITE_P(Moments, NodeStopDuringStartUp,
                         ::testing::Values(StopCase{"SigtermWhileTheDatabaseHangs", SIGTERM, true,
                                                    "lift_control node sql param, ip : ", false},
                                           StopCase{"SigintWhileTheCloudHangs", SIGINT, false,
                                                    "HttpRequest url : ", true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return info.param.moment;
                         });

// A start-up that rclcpp refuses, inside init or after it, fails with its reason and status 1.
struct RefusalCase {
  const char* name;
  const char* domain_id;  // the node's ROS_DOMAIN_ID; nullptr keeps the test's own
  std::vector<std::string> args;
  const char* reason;  // what the failure line holds after "start-up failed: "
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class NodeRefusedStartUp : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NodeRefusedStartUp, EndsWithStatusOneAndTheReason) {
  const RefusalCase& refusal = GetParam();
  // The child takes the environment as it is at its start.
  const std::string own_domain = std::getenv("ROS_DOMAIN_ID");
  if (refusal.domain_id != nullptr) setenv("ROS_DOMAIN_ID", refusal.domain_id, 1);
  NodeProcess node(refusal.args);
  setenv("ROS_DOMAIN_ID", own_domain.c_str(), 1);
  const int status = node.Wait(seconds(20));
  const std::string output = node.Output();
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  const size_t line = output.find("lift_control: start-up failed: ");
  ASSERT_NE(line, std::string::npos) << output;
  const std::string failure = output.substr(line, output.find('\n', line) - line);
  EXPECT_NE(failure.find(refusal.reason), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NodeRefusedStartUp,
    ::testing::Values(
        RefusalCase{"WrongParameterType",
                    nullptr,
                    {"--ros-args", "-p", "sql_port:=not-a-port"},
                    "parameter 'sql_port' has invalid type"},
        RefusalCase{"OverrideWithoutValue",
                    nullptr,
                    {"--ros-args", "-p"},
                    "Couldn't parse trailing -p flag"},
        RefusalCase{"DomainIdNotANumber", "abc", {}, "ROS_DOMAIN_ID is not an integral number"},
        RefusalCase{
            "DomainIdOutOfRange", "99999999999999999999", {}, "ROS_DOMAIN_ID is out of range"},
        // The middleware refuses it without a reason that rcl passes on.
        RefusalCase{
            "DomainIdTheMiddlewareRefuses", "4294967296", {}, "ROS_DOMAIN_ID \"4294967296\""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
