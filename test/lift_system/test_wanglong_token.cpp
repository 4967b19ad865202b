// Copyright 2026 lift_control authors
// The cloud token against a fake cloud: the signed login, the token file, the 72-hour
// renewal at start-up and on the hourly check, failed renewals and account updates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/cloud_requests.hpp"
#include "support/fake_cloud.hpp"
#include "support/log_capture.hpp"
#include "support/node_setup.hpp"
#include "support/token_file.hpp"
#include "support/wanglong_account.hpp"

namespace lift_control::test {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// Everything after the first four characters must stay out of the logs.
constexpr char kToken[] = "abcdSECRETTOKEN9";
// Builds a node whose cloud parameters point at a FakeCloud or at an unreachable URL, installs a
// WangLongLiftSystem on it, and drives Init, TokenTimerCallback, the timer itself and
// UpdateConfig. Each test then compares what the cloud received with the client's wl_config_, the
// token file and the node's wanglong_params_. Init reads the token file or logs in with the
// parameters, pushes the account to the node, and sets up a callback group and an hourly timer;
// the timer's callback renews a token once it is kTokenLifetimeMs old. In these cases a failed
// renewal or a failed file write leaves the stored timestamp and the node unchanged. Log lines are
// checked so that they show at most the token's first four characters.
constexpr char kTokenTail[] = "SECRETTOKEN";
constexpr char kLoginPath[] = "/api/cloud/base/developerLogin";

// The login's data object, holding kToken under the member name "token".
std::string TokenData() { return std::string("{\"token\":\"") + kToken + "\"}"; }

// The clock reading of the client's first age check.
int64_t LoggedNow(const LogCapture& log) {
  // Takes the first line containing "current timestamp : " and reads the number after its last ":
  // ". For example, "wl config timestamp : 100, current timestamp : 250" gives 250; with no such
  // line the result is 0.
  const auto lines = log.Matching("current timestamp : ");
  if (lines.empty()) return 0;
  const std::string& text = lines.front().text;
  return std::atoll(text.c_str() + text.rfind(": ") + 2);
}

class WangLongTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every request is answered with the token unless a test installs its own handler.
    cloud_.SetHandler([this](const CloudRequest& r) { return cloud_.Ok(r, TokenData()); });
  }
  // g_node is global, so dropping it here keeps one test's node from reaching the next test.
  void TearDown() override { g_node.reset(); }

  // A node whose cloud parameters point at url, and a client installed on it.
  void Start(const std::string& url) {
    MakeNode(NodeArgs(url));
    // The client is installed but not initialised; each test calls Init or a callback itself.
    system_ = InstallClient();
  }
  void Start() { Start(cloud_.url()); }

  // The hourly check's first tick is an hour after Init.
  void ExpectFirstCheckInAnHour() const {
    // At Init the timer has a full hour left, and the lower bound allows up to a minute to pass
    // before this check runs.
    const std::chrono::nanoseconds left = system_->timer_->time_until_trigger();
    EXPECT_LE(left, std::chrono::hours(1));
    EXPECT_GT(left, std::chrono::hours(1) - std::chrono::minutes(1));
  }

  size_t Logins() const {
    size_t n = 0;
    // Counts login requests among everything the fake cloud has seen during the test, so callers
    // subtract a count taken beforehand.
    for (const CloudRequest& r : cloud_.requests()) n += r.path == kLoginPath;
    return n;
  }

  ScopedWorkDir dir_;
  FakeCloud cloud_{kSecret};
  std::shared_ptr<WangLongLiftSystem> system_;
};

TEST_F(WangLongTokenTest, FirstStartLogsInWithASignedRequestAndStoresTheRecord) {
  Start();
  LogCapture log;
  const int64_t before = NowMilliseconds();
  // With no token file, Init logs in with the node's parameters.
  EXPECT_TRUE(system_->Init());
  const int64_t after = NowMilliseconds();

  EXPECT_EQ(log.Matching("WangLong lift system config is not exist").size(), 1u);
  EXPECT_TRUE(log.Errors().empty());
  const std::vector<CloudRequest> requests = cloud_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const CloudRequest& login = requests[0];
  EXPECT_EQ(login.path, kLoginPath);
  // The login body is a form of exactly three fields: encryptScript first, encryptType 0, and the
  // URL-encoded appId last.
  EXPECT_THAT(login.body, StartsWith("encryptScript="));
  EXPECT_THAT(login.body, EndsWith(std::string("&encryptType=0&appId=") + kAppIdEncoded));
  EXPECT_EQ(login.form.size(), 3u);
  EXPECT_EQ(login.form.at("encryptType"), "0");
  EXPECT_EQ(login.form.at("appId"), kAppId);

  const lift_system::WanglongConfig& config = system_->wl_config_;
  ASSERT_EQ(login.params.count("requestId"), 1u);
  // The requestId is 32 characters made of digits and lower-case letters.
  const std::string id = login.params.at("requestId");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  // The timestamp is the clock in milliseconds at the login, so it falls between the readings
  // taken around Init.
  EXPECT_GE(config.timestamp(), before);
  EXPECT_LE(config.timestamp(), after);
  const std::string timestamp = std::to_string(config.timestamp());
  // The sign is the MD5 hex of projectId, requestId, robotId, timestamp and secret joined in that
  // order. The encrypted script is a JSON object of the same values, with its members in
  // alphabetical order.
  const std::string sign = Md5Hex(kProjectId + id + kRobotId + timestamp + std::string(kSecret));
  EXPECT_EQ(login.plaintext, std::string("{\"projectId\":\"") + kProjectId + "\",\"requestId\":\"" +
                                 id + "\",\"robotId\":\"" + kRobotId + "\",\"sign\":\"" + sign +
                                 "\",\"timestamp\":\"" + timestamp + "\"}");
  EXPECT_EQ(config.sign(), sign);
  EXPECT_EQ(config.token(), kToken);
  // The sign is logged in full; only the token is masked.
  EXPECT_EQ(log.Matching("WangLongLiftSystem::GeneralNewToken sign : " + sign).size(), 1u);

  // Written whole through a temporary file, for the owner's eyes only.
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{lift_control::kWangLongConfigFile});
  // The folder holds only the config file, so no temporary file is left behind.
  struct stat file_stat {};
  ASSERT_EQ(::stat(lift_control::kWangLongConfigFile, &file_stat), 0);
  EXPECT_EQ(file_stat.st_mode & 0777, 0600u);
  lift_system::WanglongConfig stored;
  ASSERT_TRUE(stored.ParseFromString(ReadTokenFile()));
  // The file holds the same record as memory, compared field by field through DebugString.
  EXPECT_EQ(stored.DebugString(), config.DebugString());

  // Init copies the account into the node's parameters, secret included.
  const lift_control::WangLongParams& params = g_node->wanglong_params_;
  EXPECT_EQ(params.project_id, kProjectId);
  EXPECT_EQ(params.url, cloud_.url());
  EXPECT_EQ(params.app_secret, kSecret);

  const auto current = log.Matching("Current token : ");
  ASSERT_EQ(current.size(), 1u);
  // The token appears as its first four characters followed by four asterisks.
  EXPECT_EQ(current[0].text, "Current token : abcd****");
  // No line of the whole start-up holds the rest of the token.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kTokenTail), std::string::npos) << line.text;
  }
  EXPECT_TRUE(system_->callback_group_);
  ASSERT_TRUE(system_->timer_);
  ExpectFirstCheckInAnHour();
}

TEST_F(WangLongTokenTest, AnUnreadableFileLeadsToALoginWithTheParameters) {
  struct Case {
    const char* name;
    bool file;
    std::string bytes;
    const char* info;
  };
  // A missing file and a file whose bytes do not parse as a record both fall back to a login with
  // the parameters, and each logs its own info line.
  const std::vector<Case> cases = {
      {"no file", false, "", "WangLong lift system config is not exist"},
      {"not a record", true, "\xff\xff\xff", "WangLong config file parse failed"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so the first case's stored token does not reach the second.
    ScopedWorkDir dir;
    if (c.file) WriteTokenFile(c.bytes);
    Start();
    LogCapture log;
    EXPECT_TRUE(system_->Init()) << c.name;
    EXPECT_EQ(log.Matching(c.info).size(), 1u) << c.name;
    const auto requests = cloud_.requests();
    ASSERT_FALSE(requests.empty()) << c.name;
    EXPECT_EQ(requests.back().params.at("projectId"), kProjectId) << c.name;
    lift_system::WanglongConfig stored;
    // After the login the file holds a valid record with the new token, replacing the unreadable
    // one.
    EXPECT_TRUE(stored.ParseFromString(ReadTokenFile())) << c.name;
    EXPECT_EQ(stored.token(), kToken) << c.name;
  }
}

// The file's account replaces the parameters: here only the file knows the cloud.
TEST_F(WangLongTokenTest, TokenIsRenewedFromSeventyTwoHoursOnWithTheFilesAccount) {
  struct Case {
    const char* name;
    int64_t age;
    bool due;
  };
  // One millisecond short of kTokenLifetimeMs is not due and exactly kTokenLifetimeMs is, so a
  // token is due once its age is at least the lifetime. A token time an hour ahead of the clock, a
  // negative age, is also treated as due.
  const std::vector<Case> cases = {
      {"a millisecond short of 72 hours", kTokenLifetimeMs - 1, false},
      {"72 hours", kTokenLifetimeMs, true},
      {"ten days", 10 * kTokenLifetimeMs, true},
      // A token time ahead of the clock tells nothing of the token's age.
      {"an hour in the future", -3600 * 1000, true},
  };
  for (const Case& c : cases) {
    bool exact = false;
    // The age is exact only when Init reads the clock in the millisecond the file was
    // written; an attempt that missed it says nothing about the limit and is repeated.
    for (int attempt = 0; attempt < 20 && !exact; ++attempt) {
      ScopedWorkDir dir;
      // The parameters point at an unreachable cloud, so a login can reach cloud_ only through the
      // file's URL.
      Start(FakeCloud::UnreachableUrl());
      const size_t logins_before = Logins();
      const int64_t tick = NowMilliseconds();
      // Waits for the clock to move into a new millisecond, which gives the file's token time and
      // Init's clock reading the best chance to share one.
      while (NowMilliseconds() == tick) {
      }
      const int64_t token_time = NowMilliseconds() - c.age;
      const lift_system::WanglongConfig file = Account(cloud_.url(), "old-token", token_time);
      WriteTokenFile(file.SerializeAsString());
      LogCapture log;
      const bool ok = system_->Init();
      // For example, with age kTokenLifetimeMs - 1, if Init reads the clock one millisecond later
      // the real age is kTokenLifetimeMs and a renewal is correct; such attempts are dropped
      // rather than judged.
      exact = LoggedNow(log) - token_time == c.age;
      if (!exact) continue;

      EXPECT_TRUE(ok) << c.name;
      // The "need update" line appears once when the token is due, and not at all otherwise.
      EXPECT_EQ(log.Matching("WangLong lift token need update").size(), c.due ? 1u : 0u) << c.name;
      EXPECT_EQ(Logins() - logins_before, c.due ? 1u : 0u) << c.name;
      const lift_system::WanglongConfig& config = system_->wl_config_;
      EXPECT_EQ(config.token(), c.due ? kToken : "old-token") << c.name;
      if (c.due) {
        const CloudRequest login = cloud_.requests().back();
        // A renewal signs in with the file's account, not with the node's parameters.
        EXPECT_EQ(login.params.at("projectId"), "file-proj") << c.name;
        EXPECT_EQ(login.params.at("robotId"), "file-robot") << c.name;
        EXPECT_EQ(login.form.at("appId"), "file-app") << c.name;
      } else {
        // When the token is not due, the record in memory is exactly the file's.
        EXPECT_EQ(config.DebugString(), file.DebugString()) << c.name;
      }
      // In both cases Init pushes the file's account to the node.
      const lift_control::WangLongParams& params = g_node->wanglong_params_;
      EXPECT_EQ(params.url, cloud_.url()) << c.name;
      EXPECT_EQ(params.project_id, "file-proj") << c.name;
      EXPECT_EQ(params.robot_id, "file-robot") << c.name;
      EXPECT_EQ(params.appid, "file-app") << c.name;
      EXPECT_EQ(params.appcode, "file-code") << c.name;
      EXPECT_TRUE(system_->timer_) << c.name;
    }
    EXPECT_TRUE(exact) << c.name << ": the clock never held still for one attempt";
  }
}

TEST_F(WangLongTokenTest, AFailedFirstLoginStillStartsTheHourlyCheck) {
  Start(FakeCloud::UnreachableUrl());
  LogCapture log;
  // Init returns false when the first login cannot reach the cloud, and it logs exactly one error.
  EXPECT_FALSE(system_->Init());
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"ErrorCode: 101200007, Request new token failed!"});
  // There is no token, so there is no masked "Current token" line and no file.
  EXPECT_TRUE(log.Matching("Current token").empty());
  EXPECT_FALSE(TokenFileExists());
  // The token is still due, so the timer's first tick tries again.
  EXPECT_TRUE(system_->IsNeedUpdateToken());
  EXPECT_TRUE(system_->callback_group_);
  ASSERT_TRUE(system_->timer_);
  ExpectFirstCheckInAnHour();
}

// However the answer spells the token's member, the client takes the token, and the answer's
// log line shows it masked.
TEST_F(WangLongTokenTest, TheLoginAnswerLineMasksTheTokenHoweverItIsSpelled) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"plain", std::string("{\"token\":\"") + kToken + "\"}"},
      {"blanks around the colon", std::string("{\"token\"\t:\n\"") + kToken + "\"}"},
      {"escaped member name", std::string("{\"tok\\u0065n\":\"") + kToken + "\"}"},
  };
  for (const auto& [name, data] : cases) {
    ScopedWorkDir dir;
    // Copied into the handler so each case's answer lives as long as the handler that returns it.
    const std::string reply_data = data;
    cloud_.SetHandler(
        [this, reply_data](const CloudRequest& r) { return cloud_.Ok(r, reply_data); });
    Start();
    LogCapture log;
    EXPECT_TRUE(system_->Init()) << name;
    EXPECT_EQ(system_->wl_config_.token(), kToken) << name;
    // The answer as the client logs it must already show the token masked, whatever spelling the
    // answer used.
    const auto answer = log.Matching("plain_context : ");
    ASSERT_EQ(answer.size(), 1u) << name;
    EXPECT_NE(answer[0].text.find("abcd****"), std::string::npos) << answer[0].text;
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.text.find(kTokenTail), std::string::npos) << name << ": " << line.text;
    }
  }
}

// Every way a renewal can fail keeps the token in use and leaves it due, so the next hourly
// check tries again; nothing of the failed attempt reaches the node or the file.
TEST_F(WangLongTokenTest, AFailedRenewalKeepsTheOldTokenAndItsTime) {
  using Reply = std::function<CloudReply(const FakeCloud&, const CloudRequest&)>;
  struct Case {
    const char* name;
    Reply reply;  // none: the cloud cannot be reached
    std::vector<std::string> errors;
    // A folder in the way of the temporary file or of the token file itself.
    const char* blocker = nullptr;
  };
  // The not-a-list line: expected alone for a list, and after the lack-of-data line when data is
  // missing.
  const char* kNotAnObject = "ErrorCode: 101200011, Resp 'data' is not exist or data is not list";
  // Each case fails a different check: the data's shape, the data being present, the token being
  // present and a string, msgCode being 0, a matching requestId, a JSON body, and the cloud being
  // reachable.
  const std::vector<Case> cases = {
      {"data is a list",
       [](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r, "[" + TokenData() + "]"); },
       {kNotAnObject}},
      {"no data",
       [](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r); },
       {"ErrorCode: 101200004, Data lack data", kNotAnObject}},
      {"no token",
       [](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r, "{\"tok\":\"x\"}"); },
       {"ErrorCode: 101200004, Resp 'token' is not exist"}},
      {"token not a string",
       [](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r, "{\"token\":7}"); },
       {"ErrorCode: 101200004, Resp 'token' is not exist"}},
      {"refused",
       [](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r, TokenData(), 20001); },
       {"ErrorCode: 101200012, Request failed, response msgCode is 20001"}},
      {"another request's answer",
       [](const FakeCloud& f, const CloudRequest&) {
         // A raw answer whose requestId is "other" instead of the request's own id.
         return f.Answer("{\"msgCode\":0,\"requestId\":\"other\",\"data\":" + TokenData() + "}");
       },
       {"ErrorCode: 101200011, Request failed, response request_id is not match"}},
      {"error page",
       [](const FakeCloud&, const CloudRequest&) {
         // An HTTP 500 with an HTML body, which is not JSON.
         return CloudReply{500, "<html><body>Internal Server Error</body></html>"};
       },
       {"ErrorCode: 101200011, resp data is not json"}},
      {"unreachable", nullptr, {"ErrorCode: 101200007, Request new token failed!"}},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    // The unreachable case points the node at a URL with nothing behind it, so no login reaches
    // cloud_ and none is counted.
    Start(c.reply ? cloud_.url() : FakeCloud::UnreachableUrl());
    const size_t logins_before = Logins();
    const Reply reply = c.reply;
    // Installed after Start, so the case's reply is what answers the renewal.
    cloud_.SetHandler([this, reply](const CloudRequest& r) { return reply(cloud_, r); });
    // Twice the lifetime old, so the callback is sure to try a renewal.
    const int64_t old_time = NowMilliseconds() - 2 * kTokenLifetimeMs;
    system_->wl_config_.set_token("old-token");
    system_->wl_config_.set_timestamp(old_time);
    // The record as stored, compared byte for byte afterwards.
    const std::string old_file = system_->wl_config_.SerializeAsString();
    WriteTokenFile(old_file);
    // A marker: a renewal that pushed its account to the node would overwrite it.
    g_node->wanglong_params_.project_id = "node-copy";

    LogCapture log;
    // The callback returns true even when the renewal fails; the failure shows only in the log and
    // the state.
    EXPECT_TRUE(system_->TokenTimerCallback()) << c.name;
    EXPECT_EQ(log.Errors(), c.errors) << c.name;
    EXPECT_EQ(Logins() - logins_before, c.reply ? 1u : 0u) << c.name;
    EXPECT_EQ(system_->wl_config_.token(), "old-token") << c.name;
    EXPECT_EQ(system_->wl_config_.timestamp(), old_time) << c.name;
    // The token is still due, so the next tick tries again.
    EXPECT_TRUE(system_->IsNeedUpdateToken()) << c.name;
    EXPECT_EQ(ReadTokenFile(), old_file) << c.name;
    EXPECT_EQ(g_node->wanglong_params_.project_id, "node-copy") << c.name;
  }
}

// A token that cannot be stored is not a stored token: the login fails, and the next check
// tries again. The new token is already in memory and is used until then.
TEST_F(WangLongTokenTest, ATokenFileThatCannotBeReplacedFailsTheRenewal) {
  const std::string kTemporary = std::string(lift_control::kWangLongConfigFile) + ".tmp";
  // A folder at the temporary path, or at the token file's own path, makes writing or replacing
  // the file fail.
  for (const std::string& blocker : {kTemporary, std::string(lift_control::kWangLongConfigFile)}) {
    ScopedWorkDir dir;
    Start();
    const int64_t old_time = NowMilliseconds() - 2 * kTokenLifetimeMs;
    system_->wl_config_.set_token("old-token");
    system_->wl_config_.set_timestamp(old_time);
    std::filesystem::create_directory(blocker);
    g_node->wanglong_params_.project_id = "node-copy";

    LogCapture log;
    // The callback returns true, and the write failure logs one error.
    EXPECT_TRUE(system_->TokenTimerCallback()) << blocker;
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"ErrorCode: 101200006, failed to open config_file"})
        << blocker;
    // The new token is kept in memory while the timestamp stays old, so the token stays due.
    EXPECT_EQ(system_->wl_config_.token(), kToken) << blocker;
    EXPECT_EQ(system_->wl_config_.timestamp(), old_time) << blocker;
    EXPECT_EQ(g_node->wanglong_params_.project_id, "node-copy") << blocker;
    // The blocker is the only entry left in the folder; no temporary file survives.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{blocker}) << blocker;
  }
}

// The check runs as the timer that Init set up runs it.
TEST_F(WangLongTokenTest, TheHourlyCheckLogsInOnlyWhenTheTokenIsDue) {
  struct Case {
    const char* name;
    int64_t age;
    bool due;
  };
  // One hour either side of kTokenLifetimeMs.
  const std::vector<Case> cases = {
      {"71 hours old", kTokenLifetimeMs - 3600 * 1000, false},
      {"73 hours old", kTokenLifetimeMs + 3600 * 1000, true},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    // The file's token is fresh, so Init loads it without logging in.
    WriteTokenFile(Account(cloud_.url(), "old-token", NowMilliseconds()).SerializeAsString());
    Start();
    ASSERT_TRUE(system_->Init()) << c.name;
    ASSERT_TRUE(system_->timer_) << c.name;
    // The timer's group runs one callback at a time and joins the executor together with the node.
    EXPECT_EQ(system_->callback_group_->type(), rclcpp::CallbackGroupType::MutuallyExclusive);
    EXPECT_TRUE(system_->callback_group_->automatically_add_to_executor_with_node());
    // The first tick is still an hour away.
    EXPECT_FALSE(system_->timer_->is_ready()) << c.name;
    const size_t logins_before = Logins();
    const int64_t token_time = NowMilliseconds() - c.age;
    // Backdating the record in memory decides whether the tick is due; the file's own time is left
    // as written.
    system_->wl_config_.set_timestamp(token_time);
    // A marker that only a successful renewal overwrites, with the record's URL.
    g_node->wanglong_params_.url = "node-copy";
    const std::string file_before = ReadTokenFile();

    LogCapture log;
    // Runs the callback as the timer would, without waiting for the hour.
    system_->timer_->execute_callback();
    EXPECT_EQ(Logins() - logins_before, c.due ? 1u : 0u) << c.name;
    if (c.due) {
      EXPECT_EQ(system_->wl_config_.token(), kToken) << c.name;
      // The new timestamp is the time of the renewal.
      EXPECT_GT(system_->wl_config_.timestamp(), token_time) << c.name;
      EXPECT_EQ(g_node->wanglong_params_.url, cloud_.url()) << c.name;
      lift_system::WanglongConfig stored;
      EXPECT_TRUE(stored.ParseFromString(ReadTokenFile())) << c.name;
      // The file takes the renewed record.
      EXPECT_EQ(stored.DebugString(), system_->wl_config_.DebugString()) << c.name;
    } else {
      // A tick that is not due logs only its age line, giving the record's timestamp and the
      // clock.
      ASSERT_EQ(log.lines().size(), 1u) << c.name;
      EXPECT_THAT(log.lines()[0].text,
                  StartsWith("wl config timestamp : " + std::to_string(token_time) +
                             ", current timestamp : "))
          << c.name;
      EXPECT_EQ(system_->wl_config_.token(), "old-token") << c.name;
      EXPECT_EQ(g_node->wanglong_params_.url, "node-copy") << c.name;
      EXPECT_EQ(ReadTokenFile(), file_before) << c.name;
    }
  }
}

// An empty update logs only the method name, sends nothing and writes no file.
TEST_F(WangLongTokenTest, AnUpdateWithNothingInItChangesNothing) {
  Start();
  LogCapture log;
  EXPECT_TRUE(system_->UpdateConfig(lift_system::LiftSystemConfig()));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "WangLongLiftSystem::UpdateConfig");
  EXPECT_TRUE(cloud_.requests().empty());
  EXPECT_FALSE(TokenFileExists());
}

TEST_F(WangLongTokenTest, ANewUrlAloneIsTakenAndLoggedInAgainst) {
  Start(FakeCloud::UnreachableUrl());
  lift_system::LiftSystemConfig update;
  // Only the URL is set; the rest of the account stays as the node started with it.
  update.set_wl_url(cloud_.url());
  EXPECT_TRUE(system_->UpdateConfig(update));
  // The URL change alone triggers a login against the new cloud, still with the old project id.
  ASSERT_EQ(cloud_.requests().size(), 1u);
  EXPECT_EQ(cloud_.requests()[0].path, kLoginPath);
  EXPECT_EQ(cloud_.requests()[0].params.at("projectId"), kProjectId);
  EXPECT_EQ(system_->wl_config_.url(), cloud_.url());
  EXPECT_EQ(system_->wl_config_.token(), kToken);
  // The new URL reaches memory, the node and the file.
  EXPECT_EQ(g_node->wanglong_params_.url, cloud_.url());
  lift_system::WanglongConfig stored;
  ASSERT_TRUE(stored.ParseFromString(ReadTokenFile()));
  EXPECT_EQ(stored.url(), cloud_.url());
  EXPECT_EQ(stored.project_id(), kProjectId);
}

TEST_F(WangLongTokenTest, AnUpdatedAccountSignsTheLoginAndReachesFileAndNode) {
  const std::string new_secret = "fedcba9876543210";
  // A second fake cloud holding the new secret, so it can read a login signed and encrypted with
  // that secret.
  FakeCloud other(new_secret);
  other.SetHandler([&other](const CloudRequest& r) { return other.Ok(r, TokenData()); });
  Start(FakeCloud::UnreachableUrl());
  lift_system::LiftSystemConfig update;
  update.set_wl_robot_id("robot-new");
  update.set_wl_project_id("proj-new");
  update.set_wl_app_secret(new_secret);
  update.set_wl_url(other.url());
  update.set_wl_appid("app-new");
  update.set_wl_appcode("code-new");
  EXPECT_TRUE(system_->UpdateConfig(update));

  // The login goes only to the new URL.
  ASSERT_EQ(other.requests().size(), 1u);
  const CloudRequest login = other.requests()[0];
  EXPECT_EQ(login.form.at("appId"), "app-new");
  // The sign uses the new project id, the new robot id and the new secret.
  EXPECT_EQ(login.params.at("sign"),
            Md5Hex("proj-new" + login.params.at("requestId") + "robot-new" +
                   login.params.at("timestamp") + new_secret));
  // Every account field reaches the node.
  const lift_control::WangLongParams& params = g_node->wanglong_params_;
  EXPECT_EQ(params.robot_id, "robot-new");
  EXPECT_EQ(params.project_id, "proj-new");
  EXPECT_EQ(params.app_secret, new_secret);
  EXPECT_EQ(params.url, other.url());
  EXPECT_EQ(params.appid, "app-new");
  EXPECT_EQ(params.appcode, "code-new");
  lift_system::WanglongConfig stored;
  ASSERT_TRUE(stored.ParseFromString(ReadTokenFile()));
  // The file holds the updated record, the same as memory.
  EXPECT_EQ(stored.DebugString(), system_->wl_config_.DebugString());
  EXPECT_EQ(stored.appcode(), "code-new");
}

TEST_F(WangLongTokenTest, AnUpdatedSecretOfFifteenBytesFailsBeforeAnythingIsSent) {
  Start();
  const int64_t token_time = NowMilliseconds() - 3600 * 1000;
  system_->wl_config_.set_timestamp(token_time);
  lift_system::LiftSystemConfig update;
  // Fifteen bytes, one short of the sixteen-byte secret the previous test accepts; the AES key
  // check rejects it before any request is built.
  update.set_wl_app_secret("0123456789abcde");
  LogCapture log;
  EXPECT_FALSE(system_->UpdateConfig(update));
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{
                "ErrorCode: 101200002, WangLongLiftSystem::AESEncrypt key size is not true",
                "ErrorCode: 101200002, WangLongLiftSystem::GeneralNewToken AESEncrypt failed"}));
  // No request left the client.
  EXPECT_TRUE(cloud_.requests().empty());
  // Kept for every later call, which fails the same way until a valid secret comes.
  EXPECT_EQ(system_->wl_config_.app_secret(), "0123456789abcde");
  EXPECT_EQ(system_->wl_config_.timestamp(), token_time);
  // The node and the file keep their old state, so only wl_config_ holds the new secret.
  EXPECT_EQ(g_node->wanglong_params_.app_secret, kSecret);
  EXPECT_FALSE(TokenFileExists());
}

}  // namespace
}  // namespace lift_control::test
