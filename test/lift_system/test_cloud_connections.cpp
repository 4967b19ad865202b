// Copyright 2026 lift_control authors
// Cloud commands over HTTPS through the node's service callback: the client keeps its
// connection to the cloud from one command to the next, replaces one the cloud closed, and
// checks the cloud's certificate as strictly as on a fresh connection.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_cloud.hpp"
#include "support/log_capture.hpp"
#include "support/node_setup.hpp"
#include "support/token_file.hpp"
#include "support/wanglong_account.hpp"

namespace lift_control::test {
namespace {

constexpr char kToken[] = "abcd-token";
constexpr char kRideData[] = R"({"step":"2","deviceUnique":"L1"})";
constexpr int kNoAnswer = -1;

// Texts of the lines written with exactly this format.
std::vector<std::string> Lines(const LogCapture& log, const std::string& format) {
  std::vector<std::string> texts;
  for (const LogLine& line : log.lines()) {
    if (line.format == format) texts.push_back(line.text);
  }
  return texts;
}

class CloudConnectionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    system_.reset();
    node_.reset();
    g_node.reset();
  }

  // A fake cloud that lives until the client is gone: it would otherwise wait out the
  // connection the client keeps.
  FakeCloud& Cloud(FakeCloud::Transport transport,
                   std::chrono::seconds idle_close = std::chrono::seconds(1)) {
    clouds_.push_back(std::make_unique<FakeCloud>(kSecret, transport, idle_close));
    ServeRides(clouds_.back().get());
    return *clouds_.back();
  }

  // A node whose lift system is the cloud client for url, holding a token, as after start-up.
  void Start(const std::string& url) {
    node_ = MakeNode(NodeArgs(url));
    system_ = InstallClient();
    system_->wl_config_.set_token(kToken);
  }

  // Answers every request with a ride step.
  static void ServeRides(FakeCloud* cloud) {
    cloud->SetHandler([cloud](const CloudRequest& r) { return cloud->Ok(r, kRideData); });
  }

  // CMD_GET_LIFT_STATUS through the service callback: the status code it answers with.
  int GetLiftStatus() {
    const lift_control::LiftControlSrv::Response response =
        Call(*node_, lift_system::CMD_GET_LIFT_STATUS);
    lift_system::GetLiftStatusResp resp;
    if (!resp.ParseFromString(response.data)) return kNoAnswer;
    return resp.status_code();
  }

  ScopedWorkDir dir_;
  std::vector<std::unique_ptr<FakeCloud>> clouds_;
  std::shared_ptr<lift_control::LiftControl> node_;
  std::shared_ptr<lift_control::WangLongLiftSystem> system_;
};

TEST_F(CloudConnectionsTest, ConsecutiveCommandsShareOneConnection) {
  FakeCloud& cloud = Cloud(FakeCloud::Transport::kHttps);
  Start(cloud.url());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetLiftStatus(), lift_system::SUCCESS) << "command " << i;
  }
  const std::vector<CloudRequest> requests = cloud.requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(cloud.connections(), 1u);
  // Still one fresh request id for each command.
  for (size_t i = 1; i < requests.size(); ++i) {
    EXPECT_NE(requests[i].params.at("requestId"), requests[i - 1].params.at("requestId"));
  }
}

TEST_F(CloudConnectionsTest, AConnectionTheCloudClosedIsReplacedWithinTheFirstAttempt) {
  const auto idle_close = std::chrono::seconds(1);
  FakeCloud& cloud = Cloud(FakeCloud::Transport::kHttps, idle_close);
  Start(cloud.url());
  ASSERT_EQ(GetLiftStatus(), lift_system::SUCCESS);
  ASSERT_EQ(cloud.connections(), 1u);

  // The cloud closes the kept connection once it has idled this long.
  std::this_thread::sleep_for(idle_close + std::chrono::milliseconds(800));
  LogCapture log;
  EXPECT_EQ(GetLiftStatus(), lift_system::SUCCESS);
  EXPECT_EQ(Lines(log, "Current curl count : %d"),
            std::vector<std::string>{"Current curl count : 0"});
  EXPECT_TRUE(Lines(log, "curl_easy_perform() failed: %s").empty());
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(cloud.requests().size(), 2u);
  EXPECT_EQ(cloud.connections(), 2u);
}

TEST_F(CloudConnectionsTest, AnUntrustedCloudIsRefusedOnEveryAttemptOfAUsedShare) {
  FakeCloud& trusted = Cloud(FakeCloud::Transport::kHttps);
  FakeCloud& untrusted = Cloud(FakeCloud::Transport::kHttpsUntrusted);
  Start(trusted.url());
  // The share now holds a verified connection, a TLS session and the loaded CA store.
  ASSERT_EQ(GetLiftStatus(), lift_system::SUCCESS);

  system_->wl_config_.set_url(untrusted.url());
  LogCapture log;
  EXPECT_EQ(GetLiftStatus(), lift_system::LIFT_SYSTEM_ERROR);
  EXPECT_EQ(
      Lines(log, "curl_easy_perform() failed: %s"),
      std::vector<std::string>(
          3, "curl_easy_perform() failed: SSL peer certificate or SSH remote key was not OK"));
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"ErrorCode: 101200007, Request get lift info failed!"});
  EXPECT_TRUE(untrusted.requests().empty());
  EXPECT_EQ(untrusted.connections(), 3u) << "each attempt makes its own handshake";

  // The refusals leave the trusted cloud's connection in place.
  system_->wl_config_.set_url(trusted.url());
  EXPECT_EQ(GetLiftStatus(), lift_system::SUCCESS);
  EXPECT_EQ(trusted.connections(), 1u);
}

}  // namespace
}  // namespace lift_control::test
