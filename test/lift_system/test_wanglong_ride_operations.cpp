// Copyright 2026 lift_control authors
// The ride after the call through a fake cloud: ride steps as lift statuses, and one lift's
// floor and door as its device status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cloud_client_fixture.hpp"
#include "support/log_capture.hpp"

namespace lift_control::test {
namespace {

// Feeds canned cloud answers through AnswerWith to the client's GetLiftStatus and GetDeviceStatus.
// For each case it checks the returned flag, the status code, which response fields were written
// and the exact error lines logged. Each call gets a response pre-filled with marker values, so a
// field the client leaves alone on failure stays visibly unchanged. The cases run from valid
// answers through unknown codes, wrong JSON types and missing members to answers of the wrong
// shape.
TEST_F(WangLongOperationsTest, RideStepsBecomeLiftStatuses) {
  // One row per cloud answer: the data the fake cloud returns, the expected return value and
  // status code, the lift status expected when the call succeeds, and the error lines that must be
  // logged.
  struct Case {
    const char* data;
    bool result;
    int status;
    int lift_status;  // written only on success
    std::vector<std::string> errors;
  };
  // Expected both when data is a list instead of an object and when there is no data at all; in
  // the empty case it follows the lack-of-data line.
  const char* kNotObject = "Resp 'data' is not exist or data is not list";
  // Steps "1" to "4" map onto the four ride statuses, and " 4 " with blanks around it still maps.
  // Steps "5" and "0" fail with status code 3 and log nothing. A numeric step, a missing
  // deviceUnique, a list or an empty answer each also log an error.
  const std::vector<Case> cases = {
      {R"({"step":"1","deviceUnique":"L9"})", true, 0, lift_system::WAIT_ARRIVE_START_FLOOR, {}},
      {R"({"step":"2","deviceUnique":"L9"})", true, 0, lift_system::ARRIVE_START_FLOOR, {}},
      {R"({"step":"3","deviceUnique":"L9"})", true, 0, lift_system::WAIT_ARRIVE_TARGET_FLOOR, {}},
      {R"({"step":" 4 ","deviceUnique":"L9"})", true, 0, lift_system::ARRIVE_TARGET_FLOOR, {}},
      {R"({"step":"5","deviceUnique":"L9"})", false, 3, 0, {}},
      {R"({"step":"0","deviceUnique":"L9"})", false, 3, 0, {}},
      {R"({"deviceUnique":"L9"})", false, 3, 0, {Error(101200004, "Resp 'step' is not exist")}},
      {R"({"step":2,"deviceUnique":"L9"})",
       false,
       3,
       0,
       {Error(101200004, "Resp 'step' is not exist")}},
      {R"({"step":"2"})", false, 3, 0, {Error(101200004, "Reso 'deviceUnique' is not exist")}},
      {R"([{"step":"2","deviceUnique":"L9"}])", false, 3, 0, {Error(101200011, kNotObject)}},
      {"", false, 3, 0, {Error(101200004, "Data lack data"), Error(101200011, kNotObject)}},
  };
  for (const Case& c : cases) {
    AnswerWith(c.data);
    // A fresh capture for each case, so errors from earlier cases are not counted.
    LogCapture log;
    // Left as they were when the step is not one of a ride.
    lift_system::GetLiftStatusResp resp;
    // Step "2" succeeds with this same ARRIVE_START_FLOOR, so for that row only the device id
    // shows that the response was written.
    resp.set_lift_status(lift_system::ARRIVE_START_FLOOR);
    resp.set_lift_device_id("before");
    EXPECT_EQ(system_->GetLiftStatus(&resp), c.result) << c.data;
    EXPECT_EQ(resp.status_code(), c.status) << c.data;
    // Failing rows hold 0 for lift_status, and the check expects the marker instead.
    EXPECT_EQ(resp.lift_status(), c.result ? c.lift_status : lift_system::ARRIVE_START_FLOOR)
        << c.data;
    // On success the id comes from the answer's deviceUnique, which is "L9" in every row.
    EXPECT_EQ(resp.lift_device_id(), c.result ? "L9" : "before") << c.data;
    EXPECT_EQ(log.Errors(), c.errors) << c.data;
  }
}

// The client accepts a list holding exactly one object, and that object's floor and
// frontDoorStatus strings become current_floor and lift_door_status.
TEST_F(WangLongOperationsTest, DeviceFloorAndDoorBecomeTheDeviceStatus) {
  struct Case {
    const char* data;
    bool result;
    int status;
    // 99 is the marker set before the call, expected whenever the client never reaches the floor.
    int floor;  // 99: not written
    int door;   // written only on success
    std::vector<std::string> errors;
  };
  // Door codes "0" to "4" map to five door states, and "8" and "9" map to NONE_INFO. Codes "6",
  // "-1" and "10" fail with status 3 after -2 is already written, and a missing door also leaves
  // the floor written. A missing or numeric floor, a non-object entry, two entries, an empty list
  // or a bare object all leave the floor at 99.
  const std::vector<Case> cases = {
      {R"([{"floor":"-2","frontDoorStatus":"4"}])", true, 0, -2, lift_system::OPEN_OVER, {}},
      {R"([{"floor":"3","frontDoorStatus":"0"}])", true, 0, 3, lift_system::CLOSE_OVER, {}},
      {R"([{"floor":"3","frontDoorStatus":"1"}])", true, 0, 3, lift_system::IN_OPEN, {}},
      {R"([{"floor":"3","frontDoorStatus":"2"}])", true, 0, 3, lift_system::IN_CLOSE, {}},
      {R"([{"floor":"3","frontDoorStatus":"3"}])", true, 0, 3, lift_system::IN_OPEN_OR_CLOSE, {}},
      {R"([{"floor":"3","frontDoorStatus":"8"}])", true, 0, 3, lift_system::NONE_INFO, {}},
      {R"([{"floor":"-2","frontDoorStatus":"9"}])", true, 0, -2, lift_system::NONE_INFO, {}},
      {R"([{"floor":"-2","frontDoorStatus":"6"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2","frontDoorStatus":"-1"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2","frontDoorStatus":"10"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2"}])",
       false,
       lift_system::LACK_LIFT_DOOR_STATUS,
       -2,
       0,
       {Error(101200004, "device lack door status")}},
      {R"([{"frontDoorStatus":"4"}])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"([{"floor":2,"frontDoorStatus":"4"}])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"(["3"])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"([{"floor":"1","frontDoorStatus":"0"},{"floor":"2","frontDoorStatus":"0"}])",
       false,
       3,
       99,
       0,
       {Error(101200011, "device info is not unique")}},
      {"[]", false, 3, 99, 0, {Error(101200011, "device info is not unique")}},
      {R"({"floor":"1","frontDoorStatus":"0"})",
       false,
       3,
       99,
       0,
       {Error(101200011, "Resp 'data' is not exist or data is not list")}},
  };
  for (const Case& c : cases) {
    AnswerWith(c.data);
    LogCapture log;
    lift_system::GetLiftDeviceStatusReq req;
    req.set_lift_device_id("L4");
    lift_system::GetLiftDeviceStatusResp resp;
    // IN_CLOSE is also what door code "2" maps to, so that row passes on the door whether or not
    // it is written, and it rests on the result and the floor instead.
    resp.set_current_floor(99);
    resp.set_lift_door_status(lift_system::IN_CLOSE);
    EXPECT_EQ(system_->GetDeviceStatus(req, &resp), c.result) << c.data;
    EXPECT_EQ(resp.status_code(), c.status) << c.data;
    // Not tied to the result: failing rows that got past the floor show -2, and the others show
    // 99.
    EXPECT_EQ(resp.current_floor(), c.floor) << c.data;
    EXPECT_EQ(resp.lift_door_status(), c.result ? c.door : lift_system::IN_CLOSE) << c.data;
    EXPECT_EQ(log.Errors(), c.errors) << c.data;
  }
}

}  // namespace
}  // namespace lift_control::test
