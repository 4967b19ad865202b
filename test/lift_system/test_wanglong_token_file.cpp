// Copyright 2026 lift_control authors
// Token files the client cannot trust: unusable files, token times that say nothing of the
// token's age, and a renewal whose write breaks off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/fake_cloud.hpp"
#include "support/log_capture.hpp"
#include "support/node_setup.hpp"
#include "support/token_file.hpp"
#include "support/wanglong_account.hpp"

namespace lift_control::test {
namespace {

constexpr char kToken[] = "abcdSECRETTOKEN9";
constexpr char kLoginPath[] = "/api/cloud/base/developerLogin";
constexpr char kFileError[] = "ErrorCode: 101200006, failed to open config_file";

class WangLongTokenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_.SetHandler([this](const CloudRequest& r) {
      if (r.path == kLoginPath) return cloud_.Ok(r, std::string("{\"token\":\"") + kToken + "\"}");
      return cloud_.Ok(r, R"({"step":"2","deviceUnique":"L9"})");
    });
  }
  void TearDown() override { g_node.reset(); }

  void Start() {
    MakeNode(NodeArgs(cloud_.url()));
    system_ = InstallClient();
  }

  std::vector<CloudRequest> Logins() const {
    std::vector<CloudRequest> logins;
    for (const CloudRequest& r : cloud_.requests()) {
      if (r.path == kLoginPath) logins.push_back(r);
    }
    return logins;
  }

  FakeCloud cloud_{kSecret};
  std::shared_ptr<WangLongLiftSystem> system_;
};

// A file that cannot be opened or cannot sign a login is no file, though one that is there
// is reported: the parameters' account logs in, and the file then holds the whole new record.
TEST_F(WangLongTokenFileTest, AnUnusableFileCountsAsAbsent) {
  auto file = [](std::string bytes) { return [bytes] { WriteTokenFile(bytes); }; };
  auto without = [&file](void (lift_system::WanglongConfig::*clear)()) {
    lift_system::WanglongConfig config = Account("http://127.0.0.1:1", "file-token", 1);
    (config.*clear)();
    return file(config.SerializeAsString());
  };
  struct Case {
    const char* name;
    std::function<void()> lay;  // puts the file in the working directory
  };
  const std::vector<Case> cases = {
      {"zero bytes", file("")},
      {"only a token time of INT64_MIN",
       file(std::string("\x08\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01"))},
      {"no project id", without(&lift_system::WanglongConfig::clear_project_id)},
      {"no robot id", without(&lift_system::WanglongConfig::clear_robot_id)},
      {"no app secret", without(&lift_system::WanglongConfig::clear_app_secret)},
      {"no app id", without(&lift_system::WanglongConfig::clear_appid)},
      // open() refuses it with ELOOP, not with "no such file".
      {"a symbolic link to itself",
       [] {
         std::filesystem::create_symlink(lift_control::kWangLongConfigFile,
                                         lift_control::kWangLongConfigFile);
       }},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    c.lay();
    Start();
    LogCapture log;
    EXPECT_TRUE(system_->Init()) << c.name;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{kFileError}) << c.name;
    const std::vector<CloudRequest> logins = Logins();
    ASSERT_FALSE(logins.empty()) << c.name;
    EXPECT_EQ(logins.back().params.at("projectId"), kProjectId) << c.name;
    EXPECT_EQ(logins.back().params.at("robotId"), kRobotId) << c.name;
    EXPECT_EQ(logins.back().form.at("appId"), kAppId) << c.name;
    lift_system::WanglongConfig stored;
    ASSERT_TRUE(stored.ParseFromString(ReadTokenFile())) << c.name;
    EXPECT_EQ(stored.DebugString(), system_->wl_config_.DebugString()) << c.name;
    EXPECT_EQ(stored.token(), kToken) << c.name;
    EXPECT_EQ(stored.app_secret(), kSecret) << c.name;
    EXPECT_EQ(stored.url(), cloud_.url()) << c.name;
    EXPECT_EQ(dir.Files(), std::vector<std::string>{lift_control::kWangLongConfigFile}) << c.name;
  }
}

// A folder where the file belongs can be neither read nor replaced: the client still logs in
// with the parameters and serves commands with the token it holds in memory.
TEST_F(WangLongTokenFileTest, AFolderInPlaceOfTheFileDoesNotStopTheClient) {
  ScopedWorkDir dir;
  std::filesystem::create_directory(lift_control::kWangLongConfigFile);
  Start();
  LogCapture log;
  EXPECT_FALSE(system_->Init());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{kFileError, kFileError}));
  const std::vector<CloudRequest> logins = Logins();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].params.at("projectId"), kProjectId);
  EXPECT_EQ(system_->wl_config_.token(), kToken);
  EXPECT_TRUE(system_->timer_);

  const auto answer = Call(*g_node, lift_system::CMD_GET_LIFT_STATUS);
  EXPECT_EQ(answer.result, 1);
  const std::vector<CloudRequest> requests = cloud_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests.back().form.at("token"), kToken);
  EXPECT_TRUE(std::filesystem::is_directory(lift_control::kWangLongConfigFile));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{lift_control::kWangLongConfigFile});
}

// A token time ahead of the clock, or one whose age overflows, proves nothing about the
// token: it is renewed at start-up and on the hourly check alike.
TEST_F(WangLongTokenFileTest, TokenTimesThatTellNoAgeAreRenewed) {
  struct Case {
    const char* name;
    int64_t token_time;
  };
  const std::vector<Case> cases = {
      {"INT64_MIN", std::numeric_limits<int64_t>::min()},
      {"INT64_MAX", std::numeric_limits<int64_t>::max()},
      {"a day ahead", NowMilliseconds() + 24 * 3600 * 1000},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    WriteTokenFile(Account(cloud_.url(), "old-token", c.token_time).SerializeAsString());
    Start();
    const size_t logins_before = Logins().size();
    LogCapture log;
    EXPECT_TRUE(system_->Init()) << c.name;
    EXPECT_EQ(log.Matching("WangLong lift token need update").size(), 1u) << c.name;
    ASSERT_EQ(Logins().size(), logins_before + 1) << c.name;
    EXPECT_EQ(Logins().back().params.at("projectId"), "file-proj") << c.name;
    EXPECT_EQ(system_->wl_config_.token(), kToken) << c.name;
    EXPECT_FALSE(system_->IsNeedUpdateToken()) << c.name;

    system_->wl_config_.set_timestamp(c.token_time);
    EXPECT_TRUE(system_->IsNeedUpdateToken()) << c.name;
    system_->timer_->execute_callback();
    EXPECT_EQ(Logins().size(), logins_before + 2) << c.name;
    EXPECT_FALSE(system_->IsNeedUpdateToken()) << c.name;
  }
}

// The file is replaced whole or not at all: a write that breaks off after its first bytes
// (here at the file size limit) leaves the old record in place and nothing beside it.
TEST_F(WangLongTokenFileTest, ARenewalWhoseWriteBreaksOffKeepsTheOldFile) {
  ScopedWorkDir dir;
  const std::string old_file =
      Account(cloud_.url(), "old-token", NowMilliseconds() - 2 * kTokenLifetimeMs)
          .SerializeAsString();
  WriteTokenFile(old_file);
  Start();
  system_->wl_config_.ParseFromString(old_file);

  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = 16;
  ASSERT_LT(limited.rlim_cur, old_file.size());
  // Past the limit a write fails with EFBIG instead of the signal ending the process.
  const auto previous_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  LogCapture log;
  EXPECT_TRUE(system_->TokenTimerCallback());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previous_handler);

  EXPECT_EQ(Logins().size(), 1u);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{kFileError});
  EXPECT_EQ(ReadTokenFile(), old_file);
  lift_system::WanglongConfig stored;
  EXPECT_TRUE(stored.ParseFromString(ReadTokenFile()));
  EXPECT_EQ(stored.token(), "old-token");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{lift_control::kWangLongConfigFile});
}

}  // namespace
}  // namespace lift_control::test
