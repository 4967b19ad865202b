// Copyright 2026 lift_control authors
#include "support/wanglong_account.hpp"

namespace lift_control::test {

// Each override is a "-p" and "name:=value" pair, the form InitRos places after "--ros-args";
// extra is appended after these defaults.
std::vector<std::string> NodeArgs(const std::string& url, const std::vector<std::string>& extra) {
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

// Delegates to the node's start-up helper, so tests get the client exactly as start-up creates it.
std::shared_ptr<WangLongLiftSystem> InstallClient() { return InstallWangLongLiftSystem(); }

lift_system::WanglongConfig Account(const std::string& url, const std::string& token,
                                    int64_t timestamp) {
  // Apart from the secret, token, url and timestamp, each field holds a fixed "file-" value that
  // differs from the parameters NodeArgs gives, so values read back show which of the two sources
  // they came from.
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

}  // namespace lift_control::test
