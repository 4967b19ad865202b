// Copyright 2026 lift_control authors
// The cloud token: MD5-signed login, the token file, and the renewal once a token is 72 hours
// old (checked at start-up and every hour).
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "lift_control/json_member.hpp"
#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/log.hpp"
#include "lift_control/secret_mask.hpp"

namespace lift_control {

const char kWangLongConfigFile[] = "lift_control.config";

namespace {

constexpr int64_t kTokenLifetimeMs = 259199999;  // renewed from 72 hours on
constexpr std::chrono::seconds kTokenCheckPeriod(3600);

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

// The file holds the app secret and the token: it is replaced whole, through a temporary
// file in the same folder, and readable by the owner only.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

enum class FileRead { kRead, kAbsent, kUnreadable };

// Reads a regular file whole. Anything else in its place (a folder, a pipe that would block,
// a file that cannot be opened or read) is unreadable; no exception leaves here.
FileRead ReadWholeFile(const char* path, std::string* bytes) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::kAbsent : FileRead::kUnreadable;
  struct stat file_stat {};
  bool ok = ::fstat(fd, &file_stat) == 0 && S_ISREG(file_stat.st_mode);
  char chunk[4096];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n == 0) break;
    if (n < 0) {
      ok = errno == EINTR;
    } else {
      bytes->append(chunk, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return ok ? FileRead::kRead : FileRead::kUnreadable;
}

// What a login is signed and sent with; the URL and app code may still come from elsewhere.
bool HoldsAccount(const lift_system::WanglongConfig& config) {
  return !config.project_id().empty() && !config.robot_id().empty() &&
         !config.app_secret().empty() && !config.appid().empty();
}

}  // namespace

bool WangLongLiftSystem::IsNeedUpdateToken() {
  const int64_t now = NowMilliseconds();
  const int64_t token_time = wl_config_.timestamp();
  RCLCPP_INFO(NodeLogger(), "wl config timestamp : %ld, current timestamp : %ld",
              static_cast<long>(token_time), static_cast<long>(now));
  // A token time ahead of the clock says nothing about the token's age (a damaged file, a
  // clock set back), and an age too large to represent is certainly past the limit: both renew.
  int64_t age = 0;
  if (token_time > now || __builtin_sub_overflow(now, token_time, &age)) return true;
  return age > kTokenLifetimeMs;
}

bool WangLongLiftSystem::GeneralNewToken() {
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GeneralNewToken");
  // A failed renewal must not look like a fresh token, or the hourly check would wait 72
  // hours before trying again.
  const int64_t previous_time = wl_config_.timestamp();
  auto fail = [this, previous_time] {
    wl_config_.set_timestamp(previous_time);
    return false;
  };
  wl_config_.set_timestamp(NowMilliseconds());

  CloudParams params;
  params["requestId"] = GeneralRandomRequestTag();
  params["timestamp"] = std::to_string(wl_config_.timestamp());
  params["projectId"] = wl_config_.project_id();
  params["robotId"] = wl_config_.robot_id();
  // Values in the ascending order of their keys, then the secret.
  wl_config_.set_sign(Md5Hex(params["projectId"] + params["requestId"] + params["robotId"] +
                             params["timestamp"] + wl_config_.app_secret()));
  params["sign"] = wl_config_.sign();
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GeneralNewToken sign : %s",
              wl_config_.sign().c_str());

  rapidjson::Document answer;
  if (Exchanged(kApiLogin, params, "WangLongLiftSystem::GeneralNewToken AESEncrypt failed",
                "Request new token failed!", &answer) != lift_system::SUCCESS) {
    return fail();
  }
  const rapidjson::Value* data = JsonMember(answer, "data", JsonKind::kAny, OnLack::kLog);
  if (data == nullptr || !data->IsObject()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Resp 'data' is not exist or data is not list");
    return fail();
  }
  const rapidjson::Value* token = JsonMember(*data, "token", JsonKind::kString);
  if (token == nullptr) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "Resp 'token' is not exist");
    return fail();
  }
  wl_config_.set_token(token->GetString(), token->GetStringLength());
  if (!WriteConfig()) return fail();
  g_node->lift_system_->GetConfig(&g_node->wanglong_params_);
  return true;
}

bool WangLongLiftSystem::WriteConfig() {
  std::string bytes;
  if (!wl_config_.SerializeToString(&bytes)) {
    LIFT_CONTROL_LOG_ERROR(kParseFailed, "wl_config_ serialize to string failed!");
    return false;
  }
  if (!WriteFileAtomically(kWangLongConfigFile, bytes)) {
    LIFT_CONTROL_LOG_ERROR(kConfigFileOpenFailed, "failed to open config_file");
    return false;
  }
  return true;
}

bool WangLongLiftSystem::ReadConfig() {
  std::string bytes;
  switch (ReadWholeFile(kWangLongConfigFile, &bytes)) {
    case FileRead::kAbsent:
      RCLCPP_INFO(NodeLogger(), "WangLong lift system config is not exist");
      return false;
    case FileRead::kUnreadable:
      LIFT_CONTROL_LOG_ERROR(kConfigFileOpenFailed, "failed to open config_file");
      return false;
    case FileRead::kRead:
      break;
  }
  lift_system::WanglongConfig stored;
  if (!stored.ParseFromString(bytes)) {
    RCLCPP_INFO(NodeLogger(), "WangLong config file parse failed");
    return false;
  }
  // An empty file parses as an empty record. A record that cannot sign a login would replace
  // the parameters' working account and fail every cloud call until someone updates it, so
  // it counts as no file at all.
  if (!HoldsAccount(stored)) {
    LIFT_CONTROL_LOG_ERROR(kConfigFileOpenFailed, "failed to open config_file");
    return false;
  }
  wl_config_.CopyFrom(stored);
  if (IsNeedUpdateToken()) {
    RCLCPP_INFO(NodeLogger(), "WangLong lift token need update");
    return false;
  }
  return true;
}

bool WangLongLiftSystem::Init() {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool ok = ReadConfig() || GeneralNewToken();
  if (ok) {
    g_node->lift_system_->GetConfig(&g_node->wanglong_params_);
    RCLCPP_INFO(NodeLogger(), "Current token : %s", MaskSecret(wl_config_.token()).c_str());
  }
  // The hourly check runs even after a failed first login, so a robot that starts without
  // network gets its token once the cloud answers.
  callback_group_ =
      g_node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, true);
  timer_ = g_node->create_wall_timer(
      kTokenCheckPeriod, [this]() { TokenTimerCallback(); }, callback_group_);
  return ok;
}

bool WangLongLiftSystem::TokenTimerCallback() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsNeedUpdateToken()) GeneralNewToken();
  return true;
}

}  // namespace lift_control
