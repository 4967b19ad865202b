// Copyright 2026 lift_control authors
// The command handlers that need no map data, against a scripted lift system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/mock_lift_system.hpp"
#include "support/node_setup.hpp"

namespace {

using lift_control::test::Call;
using lift_control::test::LogCapture;
using lift_control::test::MakeNode;
using lift_control::test::MockLiftSystem;
using ::testing::_;
using ::testing::DoAll;
using ::testing::Invoke;
using ::testing::Return;
using ::testing::StrictMock;

// Each test gets a fresh node with the cloud lift system selected and a StrictMock as its lift
// system, so any lift-system call a test did not expect fails it; TearDown drops g_node so the
// next MakeNode starts clean.
class CommandHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The URL and secret overrides give the configuration tests known values to read back.
    node_ = MakeNode({"-p", "LiftSystem:=1", "-p", "wanglong_url:=https://lift.test", "-p",
                      "wanglong_app_secret:=0123456789ABCDEF"});
    // Replaces the lift system the node built at start-up, so handlers reach only the mock.
    node_->lift_system_ = lift_system_;
  }
  void TearDown() override { g_node.reset(); }

  // Like Call, but edit can set service-request fields beyond cmd and data, which the dev-API
  // commands read.
  lift_control::LiftControlSrv::Response Send(
      int cmd, const std::string& data,
      const std::function<void(lift_control::LiftControlSrv::Request&)>& edit = nullptr) {
    auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
    request->cmd = cmd;
    request->data = data;
    if (edit) edit(*request);
    auto response = std::make_shared<lift_control::LiftControlSrv::Response>();
    node_->HandleRequest(request, response);
    return *response;
  }

  std::shared_ptr<lift_control::LiftControl> node_;
  // Created with the fixture, before SetUp runs, so SetUp can install it.
  std::shared_ptr<StrictMock<MockLiftSystem>> lift_system_ =
      std::make_shared<StrictMock<MockLiftSystem>>();
};

// Bytes that no message parses: a string field cut short.
const std::string kBroken =
    "\x0a\x05"
    "ab";

// Each handler gets both truncated bytes and a string field holding invalid UTF-8, and must answer
// both the same way: result 0, a response carrying only a status, and exactly one parse-failure
// log line naming the handler.
TEST_F(CommandHandlersTest, UnparsableRequestsAreAnsweredWithReqParseFailed) {
  // A string that is not UTF-8, in a string field of the command's request.
  const std::string bad_field1("\x0a\x02\xc3\x28", 4);
  const std::string bad_field2("\x12\x02\xc3\x28", 4);
  struct Case {
    int cmd;
    const char* handler;
    std::string not_utf8;
  };
  const std::vector<Case> cases = {
      {lift_system::CMD_GET_TAKE_LIFT_INFO, "HandleGetTakeLiftInfo", bad_field1},
      {lift_system::CMD_ORDER_LIFT, "HandleOrderLift", bad_field1},
      {lift_system::CMD_OPEN_LIFT_DOOR, "HandleOpenLiftDoor", bad_field2},
      {lift_system::CMD_CLOSE_LIFT_DOOR, "HandleCloseLiftDoor", bad_field2},
      {lift_system::CMD_END_TAKE_LIFT, "HandleEndTakeLift", kBroken},
      {lift_system::CMD_GET_DEVICE_STATUS, "HandleGetDeviceStatus", bad_field1},
      {lift_system::CMD_ORDER_LIFT_DEV_API, "HandleDevOrderLift", bad_field1},
      {lift_system::CMD_CLOSE_LIFT_DEV_API, "HandleDevCloseLiftDoor", bad_field2},
  };
  for (const Case& c : cases) {
    for (const std::string& data : {kBroken, c.not_utf8}) {
      // A fresh capture per attempt clears the shared lines, so the count below covers this one
      // request only.
      LogCapture log;
      const auto response = Send(c.cmd, data);
      EXPECT_EQ(response.result, 0) << c.handler;
      // Every one of these responses has status_code as field 1.
      EXPECT_EQ(response.data, std::string("\x08\x04")) << c.handler;
      // A count of exactly 1 also checks the error is logged once per request and not repeated.
      EXPECT_EQ(
          log.Matching(std::string("ErrorCode: 101200005, ") + c.handler + " req parse failed")
              .size(),
          1u)
          << c.handler;
    }
  }
}

// Unlike the handlers above, a broken configuration update is answered with empty data, leaving
// the single ERROR line as its only trace.
TEST_F(CommandHandlersTest, UnparsableConfigUpdateAnswersNothing) {
  LogCapture log;
  const auto response = Send(lift_system::CMD_UPDATE_LIFT_SYSTEM_CONFIG, kBroken);
  EXPECT_EQ(response.result, 0);
  EXPECT_TRUE(response.data.empty());
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{
                "ErrorCode: 101200005, HandleUpdateLiftSystemConfig req parse failed"});
}

// GetLiftStatus takes no request, so neither empty nor broken data may stop the call; Times(2)
// checks it is reached for both.
TEST_F(CommandHandlersTest, LiftStatusIgnoresItsData) {
  EXPECT_CALL(*lift_system_, GetLiftStatus(_))
      .Times(2)
      .WillRepeatedly(Invoke([](lift_system::GetLiftStatusResp* resp) {
        resp->set_lift_device_id("L1");
        resp->set_lift_status(lift_system::ARRIVE_START_FLOOR);
        return true;
      }));
  for (const std::string& data : {std::string(), kBroken}) {
    const auto response = Send(lift_system::CMD_GET_LIFT_STATUS, data);
    EXPECT_EQ(response.result, 1);
    lift_system::GetLiftStatusResp resp;
    ASSERT_TRUE(resp.ParseFromString(response.data));
    EXPECT_EQ(resp.lift_device_id(), "L1");
    EXPECT_EQ(resp.lift_status(), lift_system::ARRIVE_START_FLOOR);
  }
}

// Both commands must reach OpenLiftDoor with the request unchanged; the StrictMock fails the test
// if either reaches CloseLiftDoor.
TEST_F(CommandHandlersTest, OpenAndCloseDoorReachOpenLiftDoorAlike) {
  lift_system::OperateDoorReq door;
  door.set_robot_in_lift(true);
  door.set_lift_device_id("L7");
  door.set_open_door(true);
  door.set_open_door_time(12);
  std::vector<std::string> seen;
  EXPECT_CALL(*lift_system_, OpenLiftDoor(_, _))
      .Times(2)
      .WillRepeatedly(Invoke(
          [&seen](const lift_system::OperateDoorReq& req, lift_system::OperateDoorResp* resp) {
            seen.push_back(req.SerializeAsString());
            resp->set_status_code(lift_system::SUCCESS);
            return true;
          }));
  // Comparing serialized bytes afterwards checks that every field passed through, not only the
  // ones a handler reads.
  for (int cmd : {lift_system::CMD_OPEN_LIFT_DOOR, lift_system::CMD_CLOSE_LIFT_DOOR}) {
    EXPECT_EQ(Send(cmd, door.SerializeAsString()).result, 1) << cmd;
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], door.SerializeAsString());
  EXPECT_EQ(seen[1], seen[0]);
}

// On the dev close API the service request's lift_device_id replaces the message's, and the other
// door fields reach the lift system cleared.
TEST_F(CommandHandlersTest, DevCloseOverridesTheClientsDoorRequest) {
  lift_system::OperateDoorReq door;
  door.set_robot_in_lift(true);
  door.set_lift_device_id("from-message");
  door.set_open_door(true);
  door.set_open_door_time(99);
  EXPECT_CALL(*lift_system_, CloseLiftDoor(_, _))
      .WillOnce(
          Invoke([](const lift_system::OperateDoorReq& req, lift_system::OperateDoorResp* resp) {
            EXPECT_EQ(req.lift_device_id(), "from-service");
            EXPECT_FALSE(req.robot_in_lift());
            EXPECT_FALSE(req.open_door());
            EXPECT_EQ(req.open_door_time(), 0);
            // A false return with a status set: the response must still carry that status, with
            // result 0.
            resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
            return false;
          }));
  const auto response = Send(lift_system::CMD_CLOSE_LIFT_DEV_API, door.SerializeAsString(),
                             [](auto& r) { r.lift_device_id = "from-service"; });
  EXPECT_EQ(response.result, 0);
  EXPECT_EQ(response.data, std::string("\x08\x03"));
}

TEST_F(CommandHandlersTest, DevOrderUsesTheServiceRequestsFloorsLiftAndOpenTime) {
  // Zero and negative open times must pass through as given, neither replaced nor rejected.
  for (int open_time : {0, -5, 20}) {
    // A new expectation is added each pass; gmock tries the newest first, and the exact open_time
    // matcher with WillOnce keeps the passes from answering each other's calls.
    EXPECT_CALL(*lift_system_, OrderLift(_, _, -1, 4, open_time))
        .WillOnce(Invoke([](const lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp,
                            const int&, const int&, const int&) {
          EXPECT_EQ(req.lift_device_id(), "L2");
          // The floors are already on the response when OrderLift runs, so the handler copies them
          // from the service request before calling it.
          EXPECT_EQ(resp->origin_floor(), -1);
          EXPECT_EQ(resp->target_floor(), 4);
          resp->set_status_code(lift_system::ORDER_IN_QUEUE);
          return true;
        }));
    // Empty data is a valid, empty order request.
    const auto response = Send(lift_system::CMD_ORDER_LIFT_DEV_API, "", [open_time](auto& r) {
      r.origin_floor = -1;
      r.target_floor = 4;
      r.open_time = open_time;
      r.lift_device_id = "L2";
    });
    EXPECT_EQ(response.result, 1);
    lift_system::OrderLiftResp resp;
    ASSERT_TRUE(resp.ParseFromString(response.data));
    EXPECT_EQ(resp.status_code(), lift_system::ORDER_IN_QUEUE);
    EXPECT_EQ(resp.origin_floor(), -1);
    EXPECT_EQ(resp.target_floor(), 4);
  }
}

// Both operations return false, yet the handler must still send back the response the lift system
// filled, with result 0.
TEST_F(CommandHandlersTest, FalseResultsStillCarryTheOperationsStatus) {
  EXPECT_CALL(*lift_system_, EndTakeLift(_, _))
      .WillOnce(
          Invoke([](const lift_system::EndLiftTaskReq& req, lift_system::EndLiftTaskResp* resp) {
            EXPECT_TRUE(req.is_tmp_cancel());
            resp->set_status_code(lift_system::GET_LIFT_TASK_INFO_NULL);
            return false;
          }));
  EXPECT_CALL(*lift_system_, GetDeviceStatus(_, _))
      .WillOnce(Invoke([](const lift_system::GetLiftDeviceStatusReq& req,
                          lift_system::GetLiftDeviceStatusResp* resp) {
        EXPECT_EQ(req.lift_device_id(), "L3");
        resp->set_status_code(lift_system::LACK_LIFT_DOOR_STATUS);
        resp->set_current_floor(-2);
        return false;
      }));
  lift_system::EndLiftTaskReq end;
  end.set_is_tmp_cancel(true);
  auto response = Send(lift_system::CMD_END_TAKE_LIFT, end.SerializeAsString());
  EXPECT_EQ(response.result, 0);
  EXPECT_EQ(response.data, std::string("\x08\x09"));

  lift_system::GetLiftDeviceStatusReq device;
  device.set_lift_device_id("L3");
  response = Send(lift_system::CMD_GET_DEVICE_STATUS, device.SerializeAsString());
  EXPECT_EQ(response.result, 0);
  lift_system::GetLiftDeviceStatusResp status;
  ASSERT_TRUE(status.ParseFromString(response.data));
  EXPECT_EQ(status.status_code(), lift_system::LACK_LIFT_DOOR_STATUS);
  EXPECT_EQ(status.current_floor(), -2);
}

// The reply holds the configuration as it was before the update, whether UpdateConfig accepts it
// or not.
TEST_F(CommandHandlersTest, ConfigUpdateAnswersWithTheConfigurationBeforeIt) {
  lift_system::LiftSystemConfig update;
  update.set_wl_url("https://new.test");
  for (bool accepted : {true, false}) {
    EXPECT_CALL(*lift_system_, UpdateConfig(_))
        .WillOnce(Invoke([&update, accepted](const lift_system::LiftSystemConfig& config) {
          EXPECT_EQ(config.SerializeAsString(), update.SerializeAsString());
          return accepted;
        }));
    const auto response =
        Send(lift_system::CMD_UPDATE_LIFT_SYSTEM_CONFIG, update.SerializeAsString());
    // result follows UpdateConfig's return value.
    EXPECT_EQ(response.result, accepted ? 1 : 0);
    lift_system::LiftSystemConfig before;
    ASSERT_TRUE(before.ParseFromString(response.data));
    // The mock leaves the node's params alone, so both passes still see the URL SetUp gave.
    EXPECT_EQ(before.wl_url(), "https://lift.test");
    // The secret is never read back: any caller of the service sees these answers.
    EXPECT_EQ(before.wl_app_secret(), "");
    EXPECT_EQ(node_->wanglong_params_.app_secret, "0123456789ABCDEF");
    // Not overridden in SetUp, so these come from the node's own parameter values.
    EXPECT_EQ(before.wl_project_id(), "24132546");
    EXPECT_EQ(before.wl_robot_id(), "727746337982");
  }
  // The node's copy follows only what the lift system reports back.
  EXPECT_EQ(node_->wanglong_params_.url, "https://lift.test");
}

TEST_F(CommandHandlersTest, SystemIdReportsTheParameterAndAccount) {
  // Set directly on the node, so the reply must read the node's current params rather than only
  // start-up values.
  node_->wanglong_params_.appcode = "AB12C3D";
  // The system-id command ignores its data, so even kBroken gets result 1.
  const auto response = Send(lift_system::CMD_GET_LIFT_SYSTEM_ID, kBroken);
  EXPECT_EQ(response.result, 1);
  lift_system::GetLiftSystemIdResp resp;
  ASSERT_TRUE(resp.ParseFromString(response.data));
  EXPECT_EQ(resp.id(), lift_system::WANGLONG);
  EXPECT_EQ(resp.config().wl_appcode(), "AB12C3D");
  EXPECT_EQ(resp.config().wl_url(), "https://lift.test");
  // Blanked here too, as in the configuration reply.
  EXPECT_EQ(resp.config().wl_app_secret(), "");
  EXPECT_EQ(resp.config().wl_robot_id(), "727746337982");
}

}  // namespace
