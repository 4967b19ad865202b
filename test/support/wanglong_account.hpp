// Copyright 2026 lift_control authors
// Shared pieces of the cloud client's tests: a private working folder for the token file,
// the node's account parameters, and the client installed on the node as start-up does.
#ifndef WANGLONG_TEST_SUPPORT_HPP_
#define WANGLONG_TEST_SUPPORT_HPP_

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_cloud.hpp"
#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"

namespace wanglong_test {

constexpr char kSecret[] = "0123456789abcdef";
constexpr char kProjectId[] = "proj-7";
constexpr char kRobotId[] = "robot-9";
constexpr char kAppId[] = "app+id/1";
constexpr char kAppIdEncoded[] = "app%2Bid%2F1";
constexpr char kAppCode[] = "code-3";
constexpr int64_t kTokenLifetimeMs = 259200000;  // 72 hours

// ctest runs the test programs in parallel from one folder, and the token file lives in the
// working directory: each test works in a folder of its own, removed afterwards.
class ScopedWorkDir {
 public:
  ScopedWorkDir() {
    char previous[PATH_MAX];
    if (::getcwd(previous, sizeof(previous)) != nullptr) previous_ = previous;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lift_control_cloud_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
      ADD_FAILURE() << "cannot enter a fresh temporary folder";
      return;
    }
    path_ = pattern;
  }
  ~ScopedWorkDir() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::string& path() const { return path_; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string previous_;
  std::string path_;
};

// The node's overrides for a client of the given cloud; a one-second transfer limit keeps
// the tests of unreachable clouds short.
inline std::vector<std::string> NodeArgs(const std::string& url,
                                         const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"-p", "LiftSystem:=1",
                                   "-p", std::string("wanglong_project_id:=") + kProjectId,
                                   "-p", std::string("wanglong_robot_id:=") + kRobotId,
                                   "-p", std::string("wanglong_app_secret:=") + kSecret,
                                   "-p", "wanglong_url:=" + url,
                                   "-p", std::string("wanglong_appid:=") + kAppId,
                                   "-p", std::string("wanglong_appcode:=") + kAppCode,
                                   "-p", "curl_timeout:=1"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The client as start-up creates it, without the database: the account from the node's
// parameters, and stored as the node's lift system, which Init and every renewal report to.
inline std::shared_ptr<lift_control::WangLongLiftSystem> InstallClient() {
  return lift_control::InstallWangLongLiftSystem();
}

inline lift_system::WanglongConfig Account(const std::string& url, const std::string& token,
                                           int64_t timestamp) {
  lift_system::WanglongConfig config;
  config.set_timestamp(timestamp);
  config.set_project_id("file-proj");
  config.set_robot_id("file-robot");
  config.set_sign("file-sign");
  config.set_app_secret(kSecret);
  config.set_token(token);
  config.set_url(url);
  config.set_appid("file-app");
  config.set_appcode("file-code");
  return config;
}

inline void WriteTokenFile(const std::string& bytes) {
  std::ofstream file(lift_control::kWangLongConfigFile, std::ios::binary | std::ios::trunc);
  file << bytes;
  ASSERT_TRUE(file.good());
}

inline std::string ReadTokenFile() {
  std::ifstream file(lift_control::kWangLongConfigFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool TokenFileExists() { return std::filesystem::exists(lift_control::kWangLongConfigFile); }

inline std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// A request's parameters without the two that change on every call.
inline std::map<std::string, std::string> Fixed(const lift_control::test::CloudRequest& request) {
  std::map<std::string, std::string> params = request.params;
  params.erase("requestId");
  params.erase("timestamp");
  return params;
}

inline std::vector<std::string> Paths(const std::vector<lift_control::test::CloudRequest>& all) {
  std::vector<std::string> paths;
  for (const auto& request : all) paths.push_back(request.path);
  return paths;
}

}  // namespace wanglong_test

#endif  // WANGLONG_TEST_SUPPORT_HPP_
