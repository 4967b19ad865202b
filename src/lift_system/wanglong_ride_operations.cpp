// Copyright 2026 lift_control authors
// The ride after the call: its state, the doors, its end, and one lift's floor and door.
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "lift_control/json_member.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/log.hpp"

namespace lift_control {

namespace {

// The cloud's ride steps, in the order a ride passes through them.
const std::unordered_map<int, lift_system::LiftStatus> kRideSteps = {
    {1, lift_system::WAIT_ARRIVE_START_FLOOR},
    {2, lift_system::ARRIVE_START_FLOOR},
    {3, lift_system::WAIT_ARRIVE_TARGET_FLOOR},
    {4, lift_system::ARRIVE_TARGET_FLOOR},
};

// The cloud's front-door states; 8 and 9 mean the lift does not know.
const std::unordered_map<int, lift_system::LiftDoorStatus> kDoorStates = {
    {0, lift_system::CLOSE_OVER},       {1, lift_system::IN_OPEN},   {2, lift_system::IN_CLOSE},
    {3, lift_system::IN_OPEN_OR_CLOSE}, {4, lift_system::OPEN_OVER}, {8, lift_system::NONE_INFO},
    {9, lift_system::NONE_INFO},
};

// A string member holding a decimal number, read as the standard conversion reads it.
bool NumberMember(const rapidjson::Value& object, const char* key, int* value) {
  // Only a string member counts; a JSON number fails. atoi gives 0 for text without digits, so "x"
  // reads as 0 and still returns true.
  const rapidjson::Value* text = JsonMember(object, key, JsonKind::kString);
  if (text == nullptr) return false;
  *value = std::atoi(text->GetString());
  return true;
}

}  // namespace

// The keys every ride call starts from; each caller adds its own keys on top.
CloudParams WangLongLiftSystem::RideParams() const {
  return {{"robotId", wl_config_.robot_id()}, {"appCode", wl_config_.appcode()}};
}

// Asks the cloud for the robot's current ride and maps steps 1 to 4 to a lift status, together
// with the device id that carries the ride.
bool WangLongLiftSystem::GetLiftStatus(lift_system::GetLiftStatusResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GetLiftStatus");
  rapidjson::Document answer;
  resp->set_status_code(Exchanged(kApiTaskInfo, RideParams(),
                                  "WangLongLiftSystem::GetLiftStatus AESEncrypt failed",
                                  "Request get lift info failed!", &answer));
  if (resp->status_code() != lift_system::SUCCESS) return false;
  // The error code is set before parsing, so each later early return leaves LIFT_SYSTEM_ERROR
  // without setting it again; only a full success overwrites it.
  resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
  const rapidjson::Value* data = JsonMember(answer, "data", JsonKind::kAny, OnLack::kLog);
  if (data == nullptr || !data->IsObject()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Resp 'data' is not exist or data is not list");
    return false;
  }
  int step = 0;
  if (!NumberMember(*data, "step", &step)) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "Resp 'step' is not exist");
    return false;
  }
  const rapidjson::Value* device = JsonMember(*data, "deviceUnique", JsonKind::kString);
  if (device == nullptr) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "Reso 'deviceUnique' is not exist");
    return false;
  }
  // A step outside 1 to 4, including the 0 that unreadable text gives, returns false with the
  // preset error and no log.
  const auto status = kRideSteps.find(step);
  if (status == kRideSteps.end()) return false;
  resp->set_lift_status(status->second);
  resp->set_lift_device_id(device->GetString(), device->GetStringLength());
  resp->set_status_code(lift_system::SUCCESS);
  return true;
}

bool WangLongLiftSystem::OpenLiftDoor(const lift_system::OperateDoorReq& req,
                                      lift_system::OperateDoorResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::OpenLiftDoor");
  // The open time goes to the cloud as the decimal text of the request's value.
  return DoorCall(req, std::to_string(req.open_door_time()),
                  "WangLongLiftSystem::OpenLiftDoor AESEncrypt failed", "Request open door failed!",
                  resp);
}

// Letting the doors close is the open-door call with no time left open.
bool WangLongLiftSystem::CloseLiftDoor(const lift_system::OperateDoorReq& req,
                                       lift_system::OperateDoorResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::CloseLiftDoor");
  return DoorCall(req, "0", "WangLongLiftSystem::CloseLiftDoor AESEncrypt failed",
                  "Request close door failed!", resp);
}

// Shared by the open and close calls. The position is "in" or "out" by where the robot is, and the
// result is only the exchange's status; the answer body is not read.
bool WangLongLiftSystem::DoorCall(const lift_system::OperateDoorReq& req,
                                  const std::string& effective_time, const char* encrypt_text,
                                  const char* transfer_text, lift_system::OperateDoorResp* resp) {
  CloudParams params = RideParams();
  params["deviceUnique"] = req.lift_device_id();
  params["position"] = req.robot_in_lift() ? "in" : "out";
  params["effectiveTime"] = effective_time;
  rapidjson::Document answer;
  resp->set_status_code(Exchanged(kApiSendOpenDoor, params, encrypt_text, transfer_text, &answer));
  return resp->status_code() == lift_system::SUCCESS;
}

// Cancels the robot's ride task; "temporary" is "1" when the request asks for a temporary cancel.
bool WangLongLiftSystem::EndTakeLift(const lift_system::EndLiftTaskReq& req,
                                     lift_system::EndLiftTaskResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::CloseTakeLift");
  CloudParams params = RideParams();
  params["temporary"] = req.is_tmp_cancel() ? "1" : "0";
  rapidjson::Document answer;
  resp->set_status_code(Exchanged(kApiCancelRobotTask, params,
                                  "WangLongLiftSystem::EndTakeLift AESEncrypt failed",
                                  "Request end take lift failed!", &answer));
  return resp->status_code() == lift_system::SUCCESS;
}

bool WangLongLiftSystem::GetDeviceStatus(const lift_system::GetLiftDeviceStatusReq& req,
                                         lift_system::GetLiftDeviceStatusResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GetDeviceStatus");
  CloudParams params = RideParams();
  params["deviceType"] = "1";
  params["deviceUnique"] = req.lift_device_id();
  rapidjson::Document answer;
  resp->set_status_code(Exchanged(kApiDeviceStatus, params,
                                  "WangLongLiftSystem::GetDeviceStatus AESEncrypt failed",
                                  "Request get lift device info failed!", &answer));
  if (resp->status_code() != lift_system::SUCCESS) return false;
  // Same preset as in GetLiftStatus: a specific code replaces it only for a missing floor or door.
  resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
  const rapidjson::Value* data = JsonMember(answer, "data", JsonKind::kAny, OnLack::kLog);
  if (data == nullptr || !data->IsArray()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Resp 'data' is not exist or data is not list");
    return false;
  }
  // Exactly one entry is accepted, since only one device was asked for; an empty list or several
  // entries are rejected.
  if (data->Size() != 1) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "device info is not unique");
    return false;
  }
  const rapidjson::Value& device = (*data)[0];
  int floor = 0;
  if (!NumberMember(device, "floor", &floor)) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "device lack floor info");
    resp->set_status_code(lift_system::LACK_LIFT_LOCATION_FLOOR);
    return false;
  }
  // The floor is stored before the door is checked, so a response that fails on the door still
  // carries the floor.
  resp->set_current_floor(floor);
  int door = 0;
  if (!NumberMember(device, "frontDoorStatus", &door)) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "device lack door status");
    resp->set_status_code(lift_system::LACK_LIFT_DOOR_STATUS);
    return false;
  }
  const auto status = kDoorStates.find(door);
  // Door codes missing from the table, such as 5 or 10, return false with the preset error.
  if (status == kDoorStates.end()) return false;
  resp->set_lift_door_status(status->second);
  resp->set_status_code(lift_system::SUCCESS);
  return true;
}

}  // namespace lift_control
