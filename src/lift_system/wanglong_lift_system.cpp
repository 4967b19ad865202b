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

void WangLongLiftSystem::GetConfig(WangLongParams* out) {
  out->project_id = wl_config_.project_id();
  out->robot_id = wl_config_.robot_id();
  out->app_secret = wl_config_.app_secret();
  out->url = wl_config_.url();
  out->appid = wl_config_.appid();
  out->appcode = wl_config_.appcode();
}

bool WangLongLiftSystem::UpdateConfig(const lift_system::LiftSystemConfig& config) {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::UpdateConfig");
  std::lock_guard<std::mutex> lock(mutex_);
  bool changed = false;
  auto take = [&changed](const std::string& value, std::string* field) {
    if (value.empty()) return;
    *field = value;
    changed = true;
  };
  take(config.wl_robot_id(), wl_config_.mutable_robot_id());
  take(config.wl_project_id(), wl_config_.mutable_project_id());
  take(config.wl_app_secret(), wl_config_.mutable_app_secret());
  take(config.wl_url(), wl_config_.mutable_url());
  take(config.wl_appid(), wl_config_.mutable_appid());
  take(config.wl_appcode(), wl_config_.mutable_appcode());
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
