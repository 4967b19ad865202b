// Copyright 2026 lift_control authors
// What every operation of the cloud client has in common, against a fake cloud: what each
// sends, that its token stays out of the log, and how each kind of failure ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/cloud_client_fixture.hpp"
#include "support/cloud_requests.hpp"
#include "support/log_capture.hpp"

namespace lift_control::test {
namespace {

using ::testing::EndsWith;

using Params = std::map<std::string, std::string>;

// Result and status code of one operation.
struct Outcome {
  // result is what the operation returned. status is the status code left in its response.
  bool result;
  int status;
};

// Builds a door request from the four given fields. The tests vary these fields to see which ones
// reach the sent parameters.
lift_system::OperateDoorReq Door(bool in_lift, const std::string& id, int time, bool open) {
  lift_system::OperateDoorReq req;
  req.set_robot_in_lift(in_lift);
  req.set_lift_device_id(id);
  req.set_open_door_time(time);
  req.set_open_door(open);
  return req;
}

// One call of an operation, with what it must send and what answer makes it succeed.
struct Op {
  // Each field below is checked by the tests that follow. One Op describes both its success path
  // and the lines each failure mode must log.
  const char* name;
  std::function<Outcome(WangLongLiftSystem&)> run;
  const char* path;
  Params params;     // besides "requestId" and "timestamp"
  const char* data;  // "data" of an answer it accepts
  const char* tag;   // its INFO line
  // Error line logged when encryption fails, expected after the shared key-size line.
  const char* encrypt_line;
  // Error line logged when the request cannot be delivered at all.
  const char* transfer_line;
  bool judges_code;  // reads msgCode itself instead of through the common check
};

std::vector<Op> Ops() {
  // appCode and robotId are merged into every operation's expected parameters. GetLiftStatus sends
  // only these two.
  const Params ride = {{"appCode", kAppCode}, {"robotId", kRobotId}};
  // extra is taken by value, so each call gets its own merged copy.
  auto with = [&ride](Params extra) {
    extra.insert(ride.begin(), ride.end());
    return extra;
  };
  return {
      {"GetTakeLiftInfo",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftInfoResp resp;
         const bool ok = s.GetTakeLiftInfo({Candidate("L1", 1)}, 1, 5, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/base/getDeviceInfo", with({{"projectId", kProjectId}}),
       R"([{"deviceUnique":"L1","floorNum":"1,5"}])", "WangLongLiftSystem::GetTakeLiftInfo",
       "WangLongLiftSystem::GetLiftInfo AESEncrypt failed", "Request lift info list failed!",
       false},
      {"OrderLift",
       [](WangLongLiftSystem& s) {
         lift_system::OrderLiftReq req;
         req.set_lift_device_id("L1");
         lift_system::OrderLiftResp resp;
         // Floors -2 and 3 and open time 12 must appear as "fromFloor", "toFloor" and "openTime"
         // text.
         const bool ok = s.OrderLift(req, &resp, -2, 3, 12);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/callElevator",
       with({{"projectId", kProjectId},
             {"deviceUnique", "L1"},
             {"openTime", "12"},
             {"fromFloor", "-2"},
             {"toFloor", "3"}}),
       "", "WangLongLiftSystem::OrderLift", "WangLongLiftSystem::OrderLift AESEncrypt failed",
       "Request order lift failed!", true},
      {"GetLiftStatus",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftStatusResp resp;
         const bool ok = s.GetLiftStatus(&resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/getTaskInfo", ride, R"({"step":"1","deviceUnique":"L1"})",
       "WangLongLiftSystem::GetLiftStatus", "WangLongLiftSystem::GetLiftStatus AESEncrypt failed",
       "Request get lift info failed!", false},
      // Whether the doors are to open is the command's business; the request is the same.
      {"OpenLiftDoor in",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.OpenLiftDoor(Door(true, "L1", 15, false), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L1"}, {"position", "in"}, {"effectiveTime", "15"}}), "",
       "WangLongLiftSystem::OpenLiftDoor", "WangLongLiftSystem::OpenLiftDoor AESEncrypt failed",
       "Request open door failed!", false},
      {"OpenLiftDoor out",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         // A negative open time -3 is passed through as "-3" in effectiveTime. position follows
         // robot_in_lift, not the open flag.
         const bool ok = s.OpenLiftDoor(Door(false, "L2", -3, true), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L2"}, {"position", "out"}, {"effectiveTime", "-3"}}), "",
       "WangLongLiftSystem::OpenLiftDoor", "WangLongLiftSystem::OpenLiftDoor AESEncrypt failed",
       "Request open door failed!", false},
      {"CloseLiftDoor out",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         // Closing uses the same path as opening but always sends effectiveTime "0": 40 here and 0
         // below both give "0".
         const bool ok = s.CloseLiftDoor(Door(false, "L3", 40, true), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L3"}, {"position", "out"}, {"effectiveTime", "0"}}), "",
       "WangLongLiftSystem::CloseLiftDoor", "WangLongLiftSystem::CloseLiftDoor AESEncrypt failed",
       "Request close door failed!", false},
      {"CloseLiftDoor in",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.CloseLiftDoor(Door(true, "L3", 0, false), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L3"}, {"position", "in"}, {"effectiveTime", "0"}}), "",
       "WangLongLiftSystem::CloseLiftDoor", "WangLongLiftSystem::CloseLiftDoor AESEncrypt failed",
       "Request close door failed!", false},
      {"EndTakeLift",
       [](WangLongLiftSystem& s) {
         lift_system::EndLiftTaskReq req;
         req.set_is_tmp_cancel(false);
         lift_system::EndLiftTaskResp resp;
         const bool ok = s.EndTakeLift(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/cancelRobotTask", with({{"temporary", "0"}}), "",
       "WangLongLiftSystem::CloseTakeLift", "WangLongLiftSystem::EndTakeLift AESEncrypt failed",
       "Request end take lift failed!", false},
      {"EndTakeLift temporary",
       [](WangLongLiftSystem& s) {
         lift_system::EndLiftTaskReq req;
         // is_tmp_cancel true is sent as temporary "1", and false as "0".
         req.set_is_tmp_cancel(true);
         lift_system::EndLiftTaskResp resp;
         const bool ok = s.EndTakeLift(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/cancelRobotTask", with({{"temporary", "1"}}), "",
       "WangLongLiftSystem::CloseTakeLift", "WangLongLiftSystem::EndTakeLift AESEncrypt failed",
       "Request end take lift failed!", false},
      {"GetDeviceStatus",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftDeviceStatusReq req;
         req.set_lift_device_id("L4");
         lift_system::GetLiftDeviceStatusResp resp;
         const bool ok = s.GetDeviceStatus(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/base/getDeviceStatus", with({{"deviceType", "1"}, {"deviceUnique", "L4"}}),
       R"([{"floor":"1","frontDoorStatus":"0"}])", "WangLongLiftSystem::GetDeviceStatus",
       "WangLongLiftSystem::GetDeviceStatus AESEncrypt failed",
       "Request get lift device info failed!", false},
  };
}

TEST_F(WangLongOperationsTest, EachOperationSendsItsParametersWithTheToken) {
  for (const Op& op : Ops()) {
    AnswerWith(op.data);
    const size_t before_count = cloud_.requests().size();
    LogCapture log;
    // The two clock readings bracket the call, so the sent timestamp must lie between them.
    const int64_t before = NowMilliseconds();
    const Outcome outcome = op.run(*system_);
    const int64_t after = NowMilliseconds();
    EXPECT_TRUE(outcome.result) << op.name;
    EXPECT_EQ(outcome.status, lift_system::SUCCESS) << op.name;
    EXPECT_TRUE(log.Errors().empty()) << op.name;
    EXPECT_EQ(log.Matching(op.tag).size(), 1u) << op.name;

    const std::vector<CloudRequest> requests = cloud_.requests();
    ASSERT_EQ(requests.size(), before_count + 1) << op.name;
    const CloudRequest& request = requests.back();
    EXPECT_EQ(request.path, op.path) << op.name;
    EXPECT_EQ(Fixed(request), op.params) << op.name;
    // The count guard turns a missing key into "", which fails the size check instead of throwing
    // from at().
    const std::string id = request.params.count("requestId") ? request.params.at("requestId") : "";
    // The request id must be 32 characters, all digits or lowercase letters.
    EXPECT_EQ(id.size(), 32u) << op.name;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    const std::string time =
        request.params.count("timestamp") ? request.params.at("timestamp") : "";
    EXPECT_GE(std::atoll(time.c_str()), before) << op.name;
    EXPECT_LE(std::atoll(time.c_str()), after) << op.name;
    // The round trip through atoll rejects padding, a sign or trailing text in the timestamp.
    EXPECT_EQ(time, std::to_string(std::atoll(time.c_str()))) << op.name;
    EXPECT_THAT(request.body, EndsWith(std::string("&token=") + kTokenEncoded)) << op.name;
    // The form must hold exactly two fields: the plain token and encryptScript.
    EXPECT_EQ(request.form.size(), 2u) << op.name;
    EXPECT_EQ(request.form.count("token") ? request.form.at("token") : "", kToken) << op.name;
    EXPECT_EQ(request.form.count("encryptScript"), 1u) << op.name;
  }
}

// A single capture spans all operations, so a token tail in any line of any call fails the test.
TEST_F(WangLongOperationsTest, TheTokenNeverReachesTheLog) {
  LogCapture log;
  for (const Op& op : Ops()) {
    AnswerWith(op.data);
    EXPECT_TRUE(op.run(*system_).result) << op.name;
  }
  // An empty log would pass the loop trivially, so at least one line is required.
  ASSERT_FALSE(log.lines().empty());
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kTokenTail), std::string::npos) << line.text;
  }
  // The device status query shows its body with the token cut short.
  const auto body = log.Matching("req data = encryptScript=");
  ASSERT_EQ(body.size(), 1u);
  EXPECT_THAT(body[0].text, EndsWith("&token=abcd****"));
}

// Every failure mode is run against every operation, and the mode decides the expected status,
// errors and request count.
TEST_F(WangLongOperationsTest, FailuresEndEveryOperationWithItsStatus) {
  struct Mode {
    const char* name;
    std::function<void()> arrange;
    bool sent;
    int status;
    // The error lines of an operation.
    std::function<std::vector<std::string>(const Op&)> errors;
  };
  const std::vector<Mode> modes = {
      {"a fifteen-byte secret", [this] { system_->wl_config_.set_app_secret("0123456789abcde"); },
       false, lift_system::LIFT_NODE_ERROR,
       [](const Op& op) {
         return std::vector<std::string>{
             Error(101200002, "WangLongLiftSystem::AESEncrypt key size is not true"),
             Error(101200002, op.encrypt_line)};
       }},
      {"an unreachable cloud", [this] { system_->wl_config_.set_url(FakeCloud::UnreachableUrl()); },
       false, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op& op) { return std::vector<std::string>{Error(101200007, op.transfer_line)}; }},
      {"an error page",
       [this] {
         // An HTML page with status 500 counts as sent but fails as non-JSON.
         AnswerWith([](const CloudRequest&) {
           return CloudReply{500, "<html><body>Internal Server Error</body></html>"};
         });
       },
       true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op&) {
         return std::vector<std::string>{Error(101200011, "resp data is not json")};
       }},
      {"a refusal", [this] { AnswerWith("", 20001); }, true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op& op) {
         // OrderLift reports the refusal itself as unexpected. The other operations go through the
         // common msgCode check, which has its own line and code.
         return std::vector<std::string>{
             op.judges_code ? Error(101200011, "Unexpected msgcode 20001")
                            : Error(101200012, "Request failed, response msgCode is 20001")};
       }},
      {"another request's answer",
       [this] {
         AnswerWith([this](const CloudRequest&) {
           // msgCode 0 and an array data would pass, so only the foreign requestId fails the call.
           return cloud_.Answer(R"({"msgCode":0,"requestId":"other","data":[]})");
         });
       },
       true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op&) {
         return std::vector<std::string>{
             Error(101200011, "Request failed, response request_id is not match")};
       }},
  };
  for (const Mode& mode : modes) {
    for (const Op& op : Ops()) {
      // Start comes first, so the secret or URL changed by one run does not carry into the next.
      Start();
      mode.arrange();
      const size_t before = cloud_.requests().size();
      LogCapture log;
      const Outcome outcome = op.run(*system_);
      EXPECT_FALSE(outcome.result) << mode.name << ", " << op.name;
      EXPECT_EQ(outcome.status, mode.status) << mode.name << ", " << op.name;
      EXPECT_EQ(log.Errors(), mode.errors(op)) << mode.name << ", " << op.name;
      // Only the modes that reach the cloud add exactly one request.
      EXPECT_EQ(cloud_.requests().size() - before, mode.sent ? 1u : 0u)
          << mode.name << ", " << op.name;
    }
  }
}

}  // namespace
}  // namespace lift_control::test
