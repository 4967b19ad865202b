// Copyright 2026 lift_control authors
// Choosing the lift for a floor change and calling it.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "lift_control/json_member.hpp"
#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/log.hpp"

namespace lift_control {

namespace {

// Order codes with which the cloud accepted the call and queued it.
bool IsQueuedOrder(int code) { return code == 11047 || code == 11071 || code == 11075; }

// One piece of a floor list as the standard conversion reads it: leading blanks and a sign
// accepted, trailing characters ignored; false when it holds no number or one beyond int.
bool ParseFloor(const std::string& piece, int* floor) {
  // strtol sets errno only on a range error, so it is cleared first; otherwise a stale ERANGE from
  // an earlier call would reject a valid floor.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(piece.c_str(), &end, 10);
  // When end equals the start, no digits were read, so "", " " and "abc" all fail. The bounds
  // check matters where long is 64 bits: "3000000000" fits in a long but not an int, so it fails
  // here.
  if (end == piece.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return false;
  }
  *floor = static_cast<int>(value);
  return true;
}

// kBadList outranks the others: one unreadable piece rejects the whole list, even if both floors
// were already seen.
enum class FloorMatch { kBoth, kNotBoth, kBadList };

// Walks the comma-separated pieces. The loop allows start == size so the last piece is read.
// Example: "1,2,3" with floors 1 and 3 gives kBoth. "1,3," stops at the trailing comma and gives
// kBoth. "1,,2" and an empty list both reach an empty piece and give kBadList.
FloorMatch ServesBoth(const std::string& floor_list, int origin_floor, int target_floor) {
  bool origin = false;
  bool target = false;
  size_t start = 0;
  while (start <= floor_list.size()) {
    size_t comma = floor_list.find(',', start);
    if (comma == std::string::npos) comma = floor_list.size();
    // A trailing comma ends the list; it is not an empty floor.
    if (comma == floor_list.size() && start == floor_list.size() && start > 0) break;
    int floor = 0;
    if (!ParseFloor(floor_list.substr(start, comma - start), &floor)) return FloorMatch::kBadList;
    // The flags only accumulate, so the order of floors does not matter, and a single piece
    // satisfies both when origin equals target.
    origin = origin || floor == origin_floor;
    target = target || floor == target_floor;
    start = comma + 1;
  }
  return origin && target ? FloorMatch::kBoth : FloorMatch::kNotBoth;
}

// The floor list of the first device of the cloud's list with this id whose id and floor list
// are strings.
const rapidjson::Value* FindDeviceFloors(const rapidjson::Value& devices, const std::string& id) {
  // GetArray needs an array; the only caller checks IsArray before calling.
  for (const rapidjson::Value& device : devices.GetArray()) {
    const rapidjson::Value* unique = JsonMember(device, "deviceUnique", JsonKind::kString);
    const rapidjson::Value* floors = JsonMember(device, "floorNum", JsonKind::kString);
    if (unique == nullptr || floors == nullptr) continue;
    if (std::string(unique->GetString(), unique->GetStringLength()) == id) return floors;
  }
  return nullptr;
}

}  // namespace

// Fetches the cloud's device list and picks the first candidate, in the caller's order, whose
// device lists both floors. Candidates with no device entry or an unreadable floor list are
// skipped. The status code is set on every path, and only a chosen lift fills the id and point
// set.
bool WangLongLiftSystem::GetTakeLiftInfo(const std::vector<LiftCandidate>& candidates,
                                         const int& origin_floor, const int& target_floor,
                                         lift_system::GetLiftInfoResp* resp) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GetTakeLiftInfo");
  CloudParams params{{"projectId", wl_config_.project_id()},
                     {"robotId", wl_config_.robot_id()},
                     {"appCode", wl_config_.appcode()}};
  rapidjson::Document answer;
  // The code from the exchange is stored as it is, so a transport or encryption failure reaches
  // the caller unchanged.
  resp->set_status_code(Exchanged(kApiDeviceInfo, params,
                                  "WangLongLiftSystem::GetLiftInfo AESEncrypt failed",
                                  "Request lift info list failed!", &answer));
  if (resp->status_code() != lift_system::SUCCESS) return false;
  // The member is fetched as any kind and its kind is checked here, so a non-array gets its own
  // error log and status.
  const rapidjson::Value* devices = JsonMember(answer, "data", JsonKind::kAny, OnLack::kLog);
  if (devices == nullptr || !devices->IsArray()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Resp 'data' is not exist or data is not array");
    resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
    return false;
  }
  // Points into candidates, which the caller keeps alive for the whole call.
  const LiftCandidate* chosen = nullptr;
  for (const LiftCandidate& candidate : candidates) {
    const rapidjson::Value* floors = FindDeviceFloors(*devices, candidate.lift_id);
    if (floors == nullptr) continue;
    const FloorMatch match = ServesBoth(std::string(floors->GetString(), floors->GetStringLength()),
                                        origin_floor, target_floor);
    if (match == FloorMatch::kBadList) {
      LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid,
                             "list floor info is error, continue check next lift");
      continue;
    }
    if (match == FloorMatch::kBoth) {
      chosen = &candidate;
      break;
    }
  }
  // Still null when candidates is empty, when none appear in the cloud's list, or when every floor
  // list was bad or lacked a floor.
  if (chosen == nullptr) {
    LIFT_CONTROL_LOG_ERROR(kUnsupported, "Can't find lift to change map");
    resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
    return false;
  }
  resp->set_lift_device_id(chosen->lift_id);
  resp->mutable_point_set()->CopyFrom(chosen->point_set);
  resp->set_status_code(lift_system::SUCCESS);
  return true;
}

// Calls the chosen lift from origin to target. It returns true both when the cloud accepts the
// call and when it queues it, so callers must read the status code to tell the two apart.
bool WangLongLiftSystem::OrderLift(const lift_system::OrderLiftReq& req,
                                   lift_system::OrderLiftResp* resp, const int& origin_floor,
                                   const int& target_floor, const int& open_time) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::OrderLift");
  // A time of zero or less, for example -1, sends the node's default open time instead.
  const int sent_open_time = open_time > 0 ? open_time : g_node->wanglong_default_open_time_;
  CloudParams params{{"projectId", wl_config_.project_id()},
                     {"robotId", wl_config_.robot_id()},
                     {"appCode", wl_config_.appcode()},
                     {"deviceUnique", req.lift_device_id()},
                     {"openTime", std::to_string(sent_open_time)},
                     {"fromFloor", std::to_string(origin_floor)},
                     {"toFloor", std::to_string(target_floor)}};
  rapidjson::Document answer;
  // Exchanged fills this; below it is compared with the requestId the cloud echoes back.
  std::string request_id;
  // The queue codes are answers too, so msgCode is judged here rather than by CheckResp.
  resp->set_status_code(Exchanged(kApiCallElevator, params,
                                  "WangLongLiftSystem::OrderLift AESEncrypt failed",
                                  "Request order lift failed!", &answer, false, &request_id));
  if (resp->status_code() != lift_system::SUCCESS) return false;
  // Both members must be there before the kind of either is judged.
  const bool present = JsonMember(answer, "msgCode", JsonKind::kAny, OnLack::kLog) != nullptr &&
                       JsonMember(answer, "requestId", JsonKind::kAny, OnLack::kLog) != nullptr;
  // Each lookup runs only if the one before it succeeded. A null id therefore covers a missing
  // member, a non-int msgCode and a non-string requestId, and code is never null past the id
  // check.
  const rapidjson::Value* code =
      present ? JsonMember(answer, "msgCode", JsonKind::kInt, OnLack::kLog) : nullptr;
  const rapidjson::Value* id =
      code != nullptr ? JsonMember(answer, "requestId", JsonKind::kString, OnLack::kLog) : nullptr;
  if (id == nullptr) {
    resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
    return false;
  }
  // A different id means the answer belongs to some other request, so it is not trusted for this
  // call.
  if (std::string(id->GetString(), id->GetStringLength()) != request_id) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid,
                           "Request failed, response request_id is not match");
    resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
    return false;
  }
  // Code 0 is a call that the cloud accepted outright.
  if (code->GetInt() == 0) {
    resp->set_status_code(lift_system::SUCCESS);
    return true;
  }
  if (IsQueuedOrder(code->GetInt())) {
    resp->set_status_code(lift_system::ORDER_IN_QUEUE);
    return true;
  }
  // Any other code, negative ones included, is logged and reported as a system error.
  LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Unexpected msgcode %d", code->GetInt());
  resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
  return false;
}

}  // namespace lift_control
