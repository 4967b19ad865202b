// Copyright 2026 lift_control authors
#include "lift_control/lift_system/lift_system_interface.hpp"

namespace lift_control {

// Aggregate initialization follows WangLongParams' member order: project, robot, secret, url,
// appid, appcode. Reordering those members would silently swap the values.
WangLongParams AccountOf(const lift_system::WanglongConfig& record) {
  return {record.project_id(), record.robot_id(), record.app_secret(),
          record.url(),        record.appid(),    record.appcode()};
}

// The same order, read from the service message's wl_ fields.
WangLongParams AccountOf(const lift_system::LiftSystemConfig& message) {
  return {message.wl_project_id(), message.wl_robot_id(), message.wl_app_secret(),
          message.wl_url(),        message.wl_appid(),    message.wl_appcode()};
}

// The inverse of AccountOf. Every field is set, the secret included.
void SetAccount(const WangLongParams& account, lift_system::WanglongConfig* record) {
  record->set_project_id(account.project_id);
  record->set_robot_id(account.robot_id);
  record->set_app_secret(account.app_secret);
  record->set_url(account.url);
  record->set_appid(account.appid);
  record->set_appcode(account.appcode);
}

// The secret is copied too; PublicConfig clears it afterwards.
void SetAccount(const WangLongParams& account, lift_system::LiftSystemConfig* message) {
  message->set_wl_project_id(account.project_id);
  message->set_wl_robot_id(account.robot_id);
  message->set_wl_app_secret(account.app_secret);
  message->set_wl_url(account.url);
  message->set_wl_appid(account.appid);
  message->set_wl_appcode(account.appcode);
}

}  // namespace lift_control
