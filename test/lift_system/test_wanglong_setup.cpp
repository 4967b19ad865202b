// Copyright 2026 lift_control authors
// Start-up of the cloud client as main runs it, and commands that reach the fake cloud
// through the node's service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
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

// Starts the node as main does, with MakeNode then LiftControlSystemInit, against a FakeCloud and
// a database port that refuses connections. Commands then go either straight to the node with Call
// or through a ROS service and client. The cases check four things: a failed database leaves the
// login and the commands working, a token file overrides the node's parameters, a lift order
// carries the right fields to the cloud, and writing back a read configuration keeps the secret.
// The node lives in the global g_node, which each test makes and TearDown drops, and each
// ScopedWorkDir gives a fresh working folder for the token file.
constexpr char kToken[] = "abcdSECRETTOKEN9";
// Handlers compare request paths with this to tell the login apart from every other call.
constexpr char kLoginPath[] = "/api/cloud/base/developerLogin";

// A MySQL address where every connection is refused.
std::vector<std::string> NoDatabase() {
  // Everything after the last colon of the unreachable URL is taken as the port, so the MySQL
  // client dials a port with nothing listening on it.
  const std::string url = FakeCloud::UnreachableUrl();
  return {"-p", "sql_ip:=127.0.0.1", "-p", "sql_port:=" + url.substr(url.rfind(':') + 1)};
}

class WangLongSetupTest : public ::testing::Test {
 protected:
  // This runs before the fixture's members are destroyed, so the node goes while the fake cloud
  // and the work folder still exist.
  void TearDown() override { g_node.reset(); }

  // Runs the lift system's start-up step; returns what it printed on standard output.
  std::string SystemInit() {
    // The database failure is reported on standard output, and that is where the "connect mysql
    // failed" line is checked.
    testing::internal::CaptureStdout();
    lift_control::LiftControlSystemInit();
    return testing::internal::GetCapturedStdout();
  }

  ScopedWorkDir dir_;
  // Built with kSecret, the same secret the node starts with (the last test reads it back from
  // wanglong_params_.app_secret), so the fake cloud can read and check the signed login.
  FakeCloud cloud_{kSecret};
};

TEST_F(WangLongSetupTest, AnUnreachableDatabaseNeitherStopsTheLoginNorTheCommands) {
  // login_code is the msgCode the login is answered with. token_sent is the token the status
  // command then carries: kToken after an accepted login, and empty after a refused one.
  struct Case {
    const char* name;
    int login_code;
    std::vector<std::string> errors;
    const char* token_sent;
  };
  const std::vector<Case> cases = {
      {"login answered", 0, {"ErrorCode: 101200001, Connect sql failed"}, kToken},
      {"login refused",
       20001,
       {"ErrorCode: 101200001, Connect sql failed",
        "ErrorCode: 101200012, Request failed, response msgCode is 20001"},
       ""},
  };
  for (const Case& c : cases) {
    // A folder for each case: the first case stores a token file, which the second case would
    // otherwise load instead of logging in.
    ScopedWorkDir dir;
    cloud_.SetHandler([this, &c](const CloudRequest& r) {
      if (r.path == kLoginPath) {
        return cloud_.Ok(r, std::string("{\"token\":\"") + kToken + "\"}", c.login_code);
      }
      return cloud_.Ok(r, R"({"step":"2","deviceUnique":"L9"})");
    });
    // The fake cloud keeps every request of the whole test, so counts are taken relative to this
    // value.
    const size_t before = cloud_.requests().size();
    MakeNode(NodeArgs(cloud_.url(), NoDatabase()));
    LogCapture log;
    const std::string out = SystemInit();

    // The SQL failure is logged in both cases; a refused login adds the msgCode line and does not
    // stop start-up.
    EXPECT_EQ(log.Errors(), c.errors) << c.name;
    EXPECT_THAT(out, EndsWith("connect mysql failed\n")) << c.name;
    EXPECT_FALSE(g_node->sql_connected_) << c.name;
    ASSERT_TRUE(g_node->lift_system_) << c.name;
    std::vector<CloudRequest> requests = cloud_.requests();
    // Start-up sends exactly one request, the login, even though the database is down.
    ASSERT_EQ(requests.size(), before + 1) << c.name;
    EXPECT_EQ(requests.back().path, kLoginPath) << c.name;
    EXPECT_EQ(requests.back().params.at("projectId"), kProjectId) << c.name;

    // The status answer is step "2", which the client reports as ARRIVE_START_FLOOR with result 1.
    const auto answer = Call(*g_node, lift_system::CMD_GET_LIFT_STATUS);
    EXPECT_EQ(answer.result, 1) << c.name;
    lift_system::GetLiftStatusResp resp;
    ASSERT_TRUE(resp.ParseFromString(answer.data)) << c.name;
    EXPECT_EQ(resp.status_code(), lift_system::SUCCESS) << c.name;
    EXPECT_EQ(resp.lift_status(), lift_system::ARRIVE_START_FLOOR) << c.name;
    EXPECT_EQ(resp.lift_device_id(), "L9") << c.name;
    requests = cloud_.requests();
    ASSERT_EQ(requests.size(), before + 2) << c.name;
    EXPECT_EQ(requests.back().path, "/api/cloud/elevator/getTaskInfo") << c.name;
    // After a refused login the command still goes out, but with an empty token.
    EXPECT_EQ(requests.back().form.at("token"), c.token_sent) << c.name;
  }
}

// The parameters point nowhere: only the token file knows the cloud and the account.
TEST_F(WangLongSetupTest, AValidTokenFileSuppliesTheAccount) {
  // The token is an hour old, well inside the renewal age, so start-up loads it and sends no
  // login.
  const lift_system::WanglongConfig file =
      Account(cloud_.url(), "file-token", NowMilliseconds() - 3600 * 1000);
  WriteTokenFile(file.SerializeAsString());
  cloud_.SetHandler([this](const CloudRequest& r) {
    return cloud_.Ok(r, R"([{"floor":"7","frontDoorStatus":"4"}])");
  });
  // The parameters name an unreachable cloud, so any request that reaches cloud_ took its URL from
  // the file.
  MakeNode(NodeArgs(FakeCloud::UnreachableUrl(), NoDatabase()));
  SystemInit();
  EXPECT_TRUE(cloud_.requests().empty());

  const lift_control::WangLongParams& params = g_node->wanglong_params_;
  EXPECT_EQ(params.url, cloud_.url());
  EXPECT_EQ(params.project_id, "file-proj");
  EXPECT_EQ(params.robot_id, "file-robot");
  EXPECT_EQ(params.appid, "file-app");
  EXPECT_EQ(params.appcode, "file-code");
  // The system id command reports the configuration, which now holds the file's URL and robot id.
  const auto id_answer = Call(*g_node, lift_system::CMD_GET_LIFT_SYSTEM_ID);
  lift_system::GetLiftSystemIdResp id;
  ASSERT_TRUE(id.ParseFromString(id_answer.data));
  EXPECT_EQ(id.config().wl_url(), cloud_.url());
  EXPECT_EQ(id.config().wl_robot_id(), "file-robot");

  lift_system::GetLiftDeviceStatusReq req;
  req.set_lift_device_id("L4");
  const auto answer = Call(*g_node, lift_system::CMD_GET_DEVICE_STATUS, req.SerializeAsString());
  EXPECT_EQ(answer.result, 1);
  lift_system::GetLiftDeviceStatusResp resp;
  ASSERT_TRUE(resp.ParseFromString(answer.data));
  EXPECT_EQ(resp.current_floor(), 7);
  EXPECT_EQ(resp.lift_door_status(), lift_system::OPEN_OVER);
  // The device query is the only request, and it carries the file's token, robot id and app code.
  const std::vector<CloudRequest> requests = cloud_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].form.at("token"), "file-token");
  EXPECT_EQ(requests[0].params.at("robotId"), "file-robot");
  EXPECT_EQ(requests[0].params.at("appCode"), "file-code");
}

TEST_F(WangLongSetupTest, ADeveloperLiftOrderTravelsFromTheServiceToTheCloud) {
  cloud_.SetHandler([this](const CloudRequest& r) {
    if (r.path == kLoginPath) return cloud_.Ok(r, std::string("{\"token\":\"") + kToken + "\"}");
    // Every call other than the login is answered with msgCode 11071 and no data; the test expects
    // the client to report this as ORDER_IN_QUEUE with result 1.
    return cloud_.Ok(r, "", 11071);
  });
  MakeNode(NodeArgs(cloud_.url(), NoDatabase()));
  SystemInit();
  auto service = g_node->create_service<lift_control::LiftControlSrv>(
      "lift_control",
      [node = g_node](const lift_control::SrvRequest request, lift_control::SrvResponse response) {
        node->HandleRequest(request, response);
      });
  // A client on the same service name, so the order goes through ROS rather than a direct call.
  auto client = g_node->create_client<lift_control::LiftControlSrv>("lift_control");
  auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
  request->cmd = lift_system::CMD_ORDER_LIFT_DEV_API;
  request->origin_floor = -1;
  request->target_floor = 4;
  // A zero open time reaches the cloud as openTime "30", as the parameter check below shows.
  request->open_time = 0;
  request->lift_device_id = "L7";
  auto future = client->async_send_request(request);
  // Spinning the node here runs both the service callback and the client's response on this
  // thread, and ten seconds bound the wait.
  ASSERT_EQ(rclcpp::spin_until_future_complete(g_node, future, std::chrono::seconds(10)),
            rclcpp::FutureReturnCode::SUCCESS);
  const auto answer = future.get();
  EXPECT_EQ(answer->result, 1);
  lift_system::OrderLiftResp resp;
  ASSERT_TRUE(resp.ParseFromString(answer->data));
  EXPECT_EQ(resp.status_code(), lift_system::ORDER_IN_QUEUE);
  EXPECT_EQ(resp.origin_floor(), -1);
  EXPECT_EQ(resp.target_floor(), 4);

  const std::vector<CloudRequest> requests = cloud_.requests();
  // Two requests: the login at start-up, then the order.
  ASSERT_EQ(requests.size(), 2u);
  const CloudRequest& order = requests[1];
  EXPECT_EQ(order.path, "/api/cloud/elevator/callElevator");
  // Floors go out as decimal strings (-1 becomes "-1"), the device id comes from the request, and
  // the account comes from the node's parameters.
  EXPECT_EQ(Fixed(order), (std::map<std::string, std::string>{{"appCode", kAppCode},
                                                              {"deviceUnique", "L7"},
                                                              {"fromFloor", "-1"},
                                                              {"openTime", "30"},
                                                              {"projectId", kProjectId},
                                                              {"robotId", kRobotId},
                                                              {"toFloor", "4"}}));
  EXPECT_EQ(order.form.at("token"), kToken);
  // Dropped here so the service goes before TearDown resets g_node.
  service.reset();
}

// The configuration a caller reads holds no secret; sending it back with one field changed
// keeps the secret in force, so the new login is signed and encrypted with it.
TEST_F(WangLongSetupTest, AReadModifyWriteOfTheConfigurationKeepsTheSecret) {
  cloud_.SetHandler([this](const CloudRequest& r) {
    return cloud_.Ok(r, std::string("{\"token\":\"") + kToken + "\"}");
  });
  MakeNode(NodeArgs(cloud_.url(), NoDatabase()));
  SystemInit();
  ASSERT_EQ(cloud_.requests().size(), 1u);

  const auto id_answer = Call(*g_node, lift_system::CMD_GET_LIFT_SYSTEM_ID);
  lift_system::GetLiftSystemIdResp id;
  ASSERT_TRUE(id.ParseFromString(id_answer.data));
  // The secret is blanked in the configuration the caller reads.
  EXPECT_EQ(id.config().wl_app_secret(), "");
  EXPECT_EQ(id.config().wl_robot_id(), kRobotId);

  lift_system::LiftSystemConfig update = id.config();
  // The copy keeps the blank secret and changes only the robot id.
  update.set_wl_robot_id("robot-new");
  const auto update_answer =
      Call(*g_node, lift_system::CMD_UPDATE_LIFT_SYSTEM_CONFIG, update.SerializeAsString());
  // The update answers with the configuration as it was before the change: still blank, and with
  // the old robot id.
  EXPECT_EQ(update_answer.result, 1);
  lift_system::LiftSystemConfig before;
  ASSERT_TRUE(before.ParseFromString(update_answer.data));
  EXPECT_EQ(before.wl_app_secret(), "");
  EXPECT_EQ(before.wl_robot_id(), kRobotId);

  const std::vector<CloudRequest> requests = cloud_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The update triggers a new login, which carries the new robot id.
  EXPECT_EQ(requests[1].params.at("robotId"), "robot-new");
  // The sign is the MD5 hex of projectId, requestId, robotId, timestamp and secret joined in that
  // order. It matches with kSecret, which shows the blank secret in the update did not replace the
  // stored one.
  EXPECT_EQ(requests[1].params.at("sign"),
            Md5Hex(kProjectId + requests[1].params.at("requestId") + "robot-new" +
                   requests[1].params.at("timestamp") + kSecret));
  // The node and the file both keep the secret, and the file takes the new robot id.
  EXPECT_EQ(g_node->wanglong_params_.app_secret, kSecret);
  lift_system::WanglongConfig stored;
  ASSERT_TRUE(stored.ParseFromString(ReadTokenFile()));
  EXPECT_EQ(stored.app_secret(), kSecret);
  EXPECT_EQ(stored.robot_id(), "robot-new");
}

}  // namespace
}  // namespace lift_control::test
