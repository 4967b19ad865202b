// Copyright 2026 lift_control authors
#include "lift_control/lift_system/wanglong_lift_system.hpp"

#include <chrono>
#include <string>

#include "lift_control/log.hpp"

namespace lift_control {

namespace {

// Member pointers to the account fields that UpdateConfig merges one by one; a field left out of
// this list is never changed by an update.
constexpr std::string WangLongParams::*kAccountFields[] = {
    &WangLongParams::project_id, &WangLongParams::robot_id, &WangLongParams::app_secret,
    &WangLongParams::url,        &WangLongParams::appid,    &WangLongParams::appcode};

}  // namespace

// Wall-clock milliseconds since the epoch. It can jump if the clock is set, and token timestamps
// are compared against it.
int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

WangLongLiftSystem::WangLongLiftSystem()
    : api_paths_{{kApiLogin, "/api/cloud/base/developerLogin"},
                 {kApiDeviceInfo, "/api/cloud/base/getDeviceInfo"},
                 {kApiCallElevator, "/api/cloud/elevator/callElevator"},
                 {kApiCallNoninductiveElevator, "/api/cloud/elevator/callNoninductiveElevator"},
                 {kApiSendOpenDoor, "/api/cloud/elevator/sendOpenDoor"},
                 {kApiTaskInfo, "/api/cloud/elevator/getTaskInfo"},
                 {kApiCancelRobotTask, "/api/cloud/elevator/cancelRobotTask"},
                 {kApiDeviceStatus, "/api/cloud/base/getDeviceStatus"}} {}

WangLongLiftSystem::~WangLongLiftSystem() = default;

void WangLongLiftSystem::GetConfig(WangLongParams* out) { *out = AccountOf(wl_config_); }

bool WangLongLiftSystem::UpdateConfig(const lift_system::LiftSystemConfig& config) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::UpdateConfig");
  // Holds the same mutex that guards token renewal, so an update cannot interleave with a login.
  // GeneralNewToken below runs while this lock is still held.
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty field keeps the value in force: a client that read the configuration (which
  // carries no app secret) and sends it back changed keeps the secret.
  const WangLongParams update = AccountOf(config);
  WangLongParams account = AccountOf(wl_config_);
  bool changed = false;
  for (std::string WangLongParams::*field : kAccountFields) {
    if ((update.*field).empty()) continue;
    account.*field = update.*field;
    changed = true;
  }
  SetAccount(account, &wl_config_);
  // A new login happens only if at least one field was non-empty; an all-empty update changes
  // nothing and reports success.
  return changed ? GeneralNewToken() : true;
}

}  // namespace lift_control
