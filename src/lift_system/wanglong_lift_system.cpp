// Copyright 2026 lift_control authors
#include "lift_control/lift_system/wanglong_lift_system.hpp"

#include <chrono>
#include <string>
#include <utility>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/log.hpp"
#include "lift_control/nettool/http_tool.hpp"
#include "lift_control/secret_mask.hpp"

namespace lift_control {

namespace {

constexpr int kMaxAttempts = 3;

constexpr std::string WangLongParams::*kAccountFields[] = {
    &WangLongParams::project_id, &WangLongParams::robot_id, &WangLongParams::app_secret,
    &WangLongParams::url,        &WangLongParams::appid,    &WangLongParams::appcode};

}  // namespace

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
  return changed ? GeneralNewToken() : true;
}

std::string WangLongLiftSystem::FormTail(int path) const {
  if (path == kApiLogin) return "&encryptType=0&appId=" + UrlEncode(wl_config_.appid());
  return "&token=" + UrlEncode(wl_config_.token());
}

lift_system::StatusCode WangLongLiftSystem::Exchanged(int path, CloudParams params,
                                                      const char* encrypt_text,
                                                      const char* transfer_text,
                                                      rapidjson::Document* answer, bool check_resp,
                                                      std::string* request_id) {
  if (params.count("requestId") == 0) params["requestId"] = GeneralRandomRequestTag();
  if (params.count("timestamp") == 0) params["timestamp"] = std::to_string(NowMilliseconds());
  const std::string sent_id = params["requestId"];

  HttpRequest request;
  request.data_type = 1;
  request.url = wl_config_.url() + api_paths_.at(path);
  std::string cipher;
  if (!AESEncrypt(GeneralPlaintext(params), wl_config_.app_secret(), &cipher)) {
    LIFT_CONTROL_LOG_ERROR(kEncryptFailed, "%s", encrypt_text);
    return lift_system::LIFT_NODE_ERROR;
  }
  request.str_data = "encryptScript=" + UrlEncode(cipher) + FormTail(path);
  if (path == kApiDeviceStatus) {
    RCLCPP_INFO(NodeLogger(), "req data = %s",
                MaskFormToken(request.str_data, {wl_config_.token()}).c_str());
  }
  HttpResult result;
  if (!HttpsRequest(request, &result, g_node->curl_timeout_, kMaxAttempts, &http_share_)) {
    LIFT_CONTROL_LOG_ERROR(kHttpRequestFailed, "%s", transfer_text);
    return lift_system::LIFT_SYSTEM_ERROR;
  }
  if (!ParseResp(result.body, answer)) return lift_system::LIFT_SYSTEM_ERROR;
  if (request_id != nullptr) *request_id = sent_id;
  if (check_resp && !CheckResp(*answer, sent_id)) return lift_system::LIFT_SYSTEM_ERROR;
  return lift_system::SUCCESS;
}

}  // namespace lift_control
