// Copyright 2026 lift_control authors
// Node keys of parameter overrides: rcl's wildcards, matched without regular expressions, so
// no key can stall or break start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arguments.hpp"
#include "rclcpp/rclcpp.hpp"

namespace {

using rclcpp::detail::NodeKeyMatches;

TEST(StandinWildcards, NodeKeysMatchSegmentBySegment) {
  struct Case {
    const char* key;
    const char* node;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"/lift_control", "/lift_control", true},
      {"/lift_control", "/robot/lift_control", false},
      {"/lift", "/lift_control", false},
      {"/**", "/lift_control", true},
      {"/**", "/robot/floor/lift_control", true},
      {"/*", "/lift_control", true},
      {"/*", "/robot/lift_control", false},
      {"/robot/*", "/robot/lift_control", true},
      {"/robot/*", "/lift_control", false},
      {"/robot/*", "/robot/a/lift_control", false},
      {"/robot/**", "/robot/a/lift_control", true},
      {"/robot/**", "/robot", true},
      {"/robot/**", "/other/lift_control", false},
      {"/**/lift_control", "/lift_control", true},
      {"/**/lift_control", "/a/b/c/lift_control", true},
      {"/**/lift_control", "/a/lift_control/b", false},
      {"/*/lift_control", "/a/lift_control", true},
      {"/*/lift_control", "/lift_control", false},
      {"/*/*", "/a/lift_control", true},
      {"/**/*/**", "/lift_control", true},
      // Characters that mean something to regular expressions stand for themselves.
      {"/lift.control", "/lift_control", false},
      {"/lift_contro.", "/lift_contro.", true},
      {"/(.*)*x", "/lift_control", false},
      {"/.*", "/lift_control", false},
      {"/a{99999999999999999999}", "/lift_control", false},
      {"/a{99999999999999999999}", "/a{99999999999999999999}", true},
      {"/[", "/lift_control", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NodeKeyMatches(c.key, c.node), c.matches) << c.key << " on " << c.node;
  }
}

// "**" before every name makes a backtracking matcher try each way of spreading the node's
// names over the wildcards: with 40 of them that never ends.
TEST(StandinWildcards, ManyWildcardsDoNotBacktrack) {
  std::string key;
  std::string node;
  for (int i = 0; i < 40; ++i) {
    key += "/**/a";
    node += "/a";
  }
  for (int i = 0; i < 40; ++i) node += "/a";
  EXPECT_FALSE(NodeKeyMatches(key + "/b", node));
  EXPECT_TRUE(NodeKeyMatches(key, node));
}

// Runs work on a thread of its own; a key that stalls start-up cannot be stopped, so the
// program ends with a failure rather than hanging the suite.
void WithinASecond(const std::string& what, const std::function<void()>& work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not end within a second\n", what.c_str());
    std::_Exit(1);
  }
  done.get();
}

std::string WriteParamsFile(const std::string& yaml) {
  char path[] = "/tmp/standin_wildcards_XXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  ::close(fd);
  std::ofstream(path) << yaml;
  return path;
}

// The node starts, and the override meant for no node of that name leaves the default.
void StartWith(const std::vector<std::string>& ros_args) {
  std::vector<std::string> args = {"standin_wildcards", "--ros-args"};
  args.insert(args.end(), ros_args.begin(), ros_args.end());
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  rclcpp::init(static_cast<int>(argv.size()), argv.data());
  {
    auto node = std::make_shared<rclcpp::Node>("lift_control");
    EXPECT_EQ(node->declare_parameter("name", 5), 5);
  }
  rclcpp::shutdown();
}

TEST(StandinWildcards, RegexLikeNodeKeysStartAtOnce) {
  const std::vector<std::string> keys = {"(.*)*(.*)*(.*)*(.*)*(.*)*(.*)*x",
                                         "a{99999999999999999999}"};
  for (const std::string& key : keys) {
    WithinASecond("-p " + key, [&key] { StartWith({"-p", key + ":name:=1"}); });
    const std::string file = WriteParamsFile("\"" + key + "\":\n  ros__parameters:\n    name: 1\n");
    WithinASecond("--params-file with " + key, [&file] { StartWith({"--params-file", file}); });
    std::remove(file.c_str());
  }
}

}  // namespace
