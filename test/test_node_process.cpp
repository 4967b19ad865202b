// Copyright 2026 lift_control authors
// The built executable as a process: start-up, SIGINT, and a bad parameter override.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "silent_server.hpp"

namespace {

class NodeProcess {
 public:
  explicit NodeProcess(const std::vector<std::string>& args) {
    char path[] = "/tmp/lift_control_process_XXXXXX";
    const int fd = mkstemp(path);
    log_path_ = path;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      std::vector<std::string> all = {LIFT_CONTROL_NODE_EXE};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fd);
  }
  ~NodeProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(log_path_.c_str());
  }

  std::string Output() const {
    std::ifstream in(log_path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // True once the output holds the fragment; gives up after the deadline.
  bool WaitForOutput(const std::string& fragment, std::chrono::seconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(fragment) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool Running() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    exited_ = true;
    status_ = status;
    return false;
  }

  // Waits for the process to end and returns its wait status.
  int Wait(std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (Running() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }

  void Signal(int signal) { kill(pid_, signal); }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string log_path_;
};

TEST(NodeProcess, ServesUntilSigintThenExitsZero) {
  NodeProcess node({"--ros-args", "--log-level", "debug"});
  ASSERT_TRUE(
      node.WaitForOutput("lift_control node sql param, ip : 127.0.0.1", std::chrono::seconds(20)))
      << node.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(node.Running()) << node.Output();
  node.Signal(SIGINT);
  const int status = node.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(WIFEXITED(status)) << node.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << node.Output();
}

// Start-up waits on a database that accepts and never answers only as long as the connect
// time-out; a SIGTERM meanwhile ends the node once the connect gives up.
TEST(NodeProcess, SigtermWhileTheDatabaseHangsEndsStartUpWithinTheTimeOut) {
  lift_control::test::SilentServer database;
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
  const int status = node.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(WIFEXITED(status)) << node.Output();
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string output = node.Output();
  EXPECT_NE(output.find("parameter 'sql_port' has invalid type"), std::string::npos) << output;
}

}  // namespace
