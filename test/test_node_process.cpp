// Copyright 2026 lift_control authors
// The built executable as a process: start-up, SIGINT, and a bad parameter override.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/silent_server.hpp"

namespace {

using lift_control::test::ChildProcess;
using lift_control::test::SilentServer;
using std::chrono::seconds;

// The node executable with the given arguments.
class NodeProcess : public ChildProcess {
 public:
  explicit NodeProcess(const std::vector<std::string>& args)
      : ChildProcess(LIFT_CONTROL_NODE_EXE, args) {}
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

// Start-up waits on a database that accepts and never answers only as long as the connect
// time-out; a SIGTERM meanwhile ends the node once the connect gives up.
TEST(NodeProcess, SigtermWhileTheDatabaseHangsEndsStartUpWithinTheTimeOut) {
  SilentServer database;
  ASSERT_NE(database.port(), 0);
  const auto start = std::chrono::steady_clock::now();
  NodeProcess node({"--ros-args", "-p", "LiftSystem:=1", "-p",
                    "sql_port:=" + std::to_string(database.port()), "-p",
                    "wanglong_url:=http://127.0.0.1:1", "-p", "curl_timeout:=1"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(node.Running()) << node.Output();
  node.Signal(SIGTERM);
  const int status = node.Wait(std::chrono::seconds(30));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(WIFEXITED(status)) << node.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << node.Output();
  const std::string output = node.Output();
  EXPECT_NE(output.find("ErrorCode: 101200001, Connect sql failed"), std::string::npos) << output;
  EXPECT_NE(output.find("connect mysql failed"), std::string::npos) << output;
}

TEST(NodeProcess, WrongParameterTypeStopsStartUp) {
  NodeProcess node({"--ros-args", "-p", "sql_port:=not-a-port"});
  const int status = node.Wait(seconds(20));
  ASSERT_TRUE(WIFEXITED(status)) << node.Output();
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string output = node.Output();
  EXPECT_NE(output.find("parameter 'sql_port' has invalid type"), std::string::npos) << output;
}

}  // namespace
