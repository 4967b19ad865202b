// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LIFT_SYSTEM__WANGLONG_LIFT_SYSTEM_HPP_
#define LIFT_CONTROL__LIFT_SYSTEM__WANGLONG_LIFT_SYSTEM_HPP_

#include <rapidjson/document.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "lift_control/lift_system/lift_system_interface.hpp"
#include "lift_control/nettool/http_tool.hpp"
#include "rclcpp/rclcpp.hpp"
#include "robot/lift_system.pb.h"

namespace lift_control {

// Request parameters of one cloud call; every value is a string.
using CloudParams = std::unordered_map<std::string, std::string>;

// Ids of the cloud's API paths.
enum WangLongApi : int {
  kApiLogin = 0,
  kApiDeviceInfo = 1,
  kApiCallElevator = 2,
  kApiCallNoninductiveElevator = 3,
  kApiSendOpenDoor = 4,
  kApiTaskInfo = 5,
  kApiCancelRobotTask = 6,
  kApiDeviceStatus = 7,
};

// The token file, in the working directory.
extern const char kWangLongConfigFile[];

// The lift system of the lift maker WangLong, reached through its HTTPS cloud: every call is
// a form POST of an AES-128-ECB encrypted, Base64 and percent-encoded JSON object,
// authorised by a token that is renewed once it is 72 hours old.
class WangLongLiftSystem : public LiftSystemInterface {
 public:
  WangLongLiftSystem();
  ~WangLongLiftSystem();

  bool Init() override;
  bool GetTakeLiftInfo(const std::vector<LiftCandidate>& candidates, const int& origin_floor,
                       const int& target_floor, lift_system::GetLiftInfoResp* resp) override;
  bool OrderLift(const lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp,
                 const int& origin_floor, const int& target_floor, const int& open_time) override;
  bool GetLiftStatus(lift_system::GetLiftStatusResp* resp) override;
  bool OpenLiftDoor(const lift_system::OperateDoorReq& req,
                    lift_system::OperateDoorResp* resp) override;
  bool CloseLiftDoor(const lift_system::OperateDoorReq& req,
                     lift_system::OperateDoorResp* resp) override;
  bool EndTakeLift(const lift_system::EndLiftTaskReq& req,
                   lift_system::EndLiftTaskResp* resp) override;
  bool GetDeviceStatus(const lift_system::GetLiftDeviceStatusReq& req,
                       lift_system::GetLiftDeviceStatusResp* resp) override;
  // Takes over every non-empty field and, when one changed, renews the token.
  bool UpdateConfig(const lift_system::LiftSystemConfig& config) override;
  // Copies the account (not the token) into out. The caller holds mutex_.
  void GetConfig(WangLongParams* out) override;

  // The envelope of every cloud call.
  static std::string GeneralRandomRequestTag();
  static std::string GeneralPlaintext(const CloudParams& params);
  static bool AESEncrypt(const std::string& plaintext, const std::string& key, std::string* out);
  static std::string UrlEncode(const std::string& text);
  static bool CheckFiled(const rapidjson::Value& object, const std::string& key);
  static bool AESDecrypt(const std::string& base64, const std::string& key, std::string* out);
  static bool Base64Decode(const std::string& base64, std::string* out);
  bool ParseResp(const std::string& body, rapidjson::Document* answer);
  bool CheckResp(const rapidjson::Document& answer, const std::string& request_id);

  // The token. GeneralNewToken runs only with mutex_ held.
  bool IsNeedUpdateToken();
  bool GeneralNewToken();
  bool WriteConfig();
  bool ReadConfig();
  bool TokenTimerCallback();

  std::mutex mutex_;
  lift_system::WanglongConfig wl_config_;
  std::unordered_map<int, std::string> api_paths_;
  rclcpp::CallbackGroup::SharedPtr callback_group_;
  rclcpp::TimerBase::SharedPtr timer_;

 private:
  // The envelope's own steps (with the envelope above). The form body tail: the token for lift
  // calls, the app id for the login.
  std::string FormTail(int path) const;
  // One cloud call: adds "requestId" and "timestamp" (unless given), encrypts params, posts
  // them to the path, decrypts the answer into answer and, unless the caller judges it
  // itself, checks it with CheckResp; the request id sent is handed back in request_id. Logs the
  // operation's own line for a failed encryption or transfer and gives the status the operation
  // answers with: SUCCESS when the answer passed, LIFT_NODE_ERROR when the request could not be
  // encrypted, else LIFT_SYSTEM_ERROR.
  lift_system::StatusCode Exchanged(int path, CloudParams params, const char* encrypt_text,
                                    const char* transfer_text, rapidjson::Document* answer,
                                    bool check_resp = true, std::string* request_id = nullptr);
  // The parameters every ride operation sends besides "requestId" and "timestamp".
  CloudParams RideParams() const;
  // The one door call: holds the doors open for effective_time seconds ("0" lets them close).
  bool DoorCall(const lift_system::OperateDoorReq& req, const std::string& effective_time,
                const char* encrypt_text, const char* transfer_text,
                lift_system::OperateDoorResp* resp);

  // Connections and TLS sessions to the cloud, kept from one call to the next.
  HttpShare http_share_;
};

// The envelope's Base64: the standard alphabet with "=" padding and no line breaks, as
// WangLongLiftSystem::Base64Decode reads it back.
std::string Base64Encode(const std::string& bytes);

// Milliseconds since the Unix epoch by the system clock.
int64_t NowMilliseconds();

}  // namespace lift_control

#endif  // LIFT_CONTROL__LIFT_SYSTEM__WANGLONG_LIFT_SYSTEM_HPP_
