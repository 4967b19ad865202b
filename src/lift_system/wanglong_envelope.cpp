// Copyright 2026 lift_control authors
// The envelope shared by every cloud call: request id, sorted-key JSON plaintext,
// AES-128-ECB under the app secret, Base64 and percent-encoding, the form body, the checks of
// the answer, and the one-call step that runs them in order.
#include <openssl/evp.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "lift_control/json_member.hpp"
#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/log.hpp"
#include "lift_control/nettool/http_tool.hpp"
#include "lift_control/secret_mask.hpp"

namespace lift_control {

namespace {

// AES-128 takes a 16-byte key, so the app secret must be exactly 16 bytes long.
constexpr size_t kKeySize = 16;
constexpr int kMaxAttempts = 3;
constexpr size_t kBlockSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-ECB over whole blocks; padding is added and checked by the callers, because the
// cloud's unpadding rule is looser than PKCS#7.
bool AesEcb(bool encrypt, const std::string& key, const std::string& in, std::string* out) {
  // The unique_ptr frees the context on every return path.
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
  // ECB takes no IV. With padding turned off, the final step fails unless the input is whole
  // blocks.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key_bytes, nullptr,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return false;
  }
  // One block more than the input, which is room for all that update and final may write.
  std::string buffer(in.size() + kBlockSize, '\0');
  int written = 0;
  int final_written = 0;
  auto* buffer_bytes = reinterpret_cast<unsigned char*>(buffer.data());
  if (EVP_CipherUpdate(ctx.get(), buffer_bytes, &written,
                       reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), buffer_bytes + written, &final_written) != 1) {
    return false;
  }
  buffer.resize(static_cast<size_t>(written + final_written));
  *out = std::move(buffer);
  return true;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
  // Four characters per three bytes, rounded up, plus one for the terminator EVP_EncodeBlock
  // writes. 16 bytes take 24 characters and a 25-byte buffer. Empty input gives "".
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string WangLongLiftSystem::GeneralRandomRequestTag() {
  static const std::string kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Opening the system's random source costs more than the rest of a call's own work, so it
  // seeds one generator for the whole process. The lock only guards the generator's state.
  static std::mt19937 generator{std::random_device{}()};
  static std::mutex generator_mutex;
  // Each of the 32 characters is drawn evenly from the 36-character alphabet.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kAlphabet.size()) - 1);
  std::string tag;
  tag.reserve(32);
  {
    // The lock is held only while drawing, not while logging.
    std::lock_guard<std::mutex> lock(generator_mutex);
    for (int i = 0; i < 32; ++i) tag.push_back(kAlphabet[static_cast<size_t>(pick(generator))]);
  }
  RCLCPP_INFO(NodeLogger(), "GeneralRandomRequestTag : %s", tag.c_str());
  return tag;
}

std::string WangLongLiftSystem::GeneralPlaintext(const CloudParams& params) {
  std::vector<std::string> keys;
  keys.reserve(params.size());
  for (const auto& param : params) keys.push_back(param.first);
  // Keys are sorted by byte value, so capitals come before lower case: "Zone" precedes "appId".
  // For example, deviceId, requestId and timestamp give
  // {"deviceId":…,"requestId":…,"timestamp":…}, with every value a JSON string.
  std::sort(keys.begin(), keys.end());
  // A real JSON writer, so a quote or backslash in a value stays inside its string.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  for (const std::string& key : keys) {
    const std::string& value = params.at(key);
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  }
  writer.EndObject();
  std::string plaintext(buffer.GetString(), buffer.GetSize());
  // The whole plaintext is logged, every parameter value included.
  RCLCPP_INFO(NodeLogger(), "WangLongLiftSystem::GeneralPlaintext : %s", plaintext.c_str());
  return plaintext;
}

bool WangLongLiftSystem::AESEncrypt(const std::string& plaintext, const std::string& key,
                                    std::string* out) {
  if (key.size() != kKeySize) {
    LIFT_CONTROL_LOG_ERROR(kEncryptFailed, "WangLongLiftSystem::AESEncrypt key size is not true");
    return false;
  }
  // Always 1 to 16 bytes, each holding the count. 13 bytes get three bytes of value 3; 16 bytes
  // get a whole extra block of value 16.
  const size_t pad = kBlockSize - plaintext.size() % kBlockSize;
  std::string padded = plaintext;
  padded.append(pad, static_cast<char>(pad));
  std::string cipher;
  if (!AesEcb(true, key, padded, &cipher)) return false;
  *out = Base64Encode(cipher);
  return true;
}

std::string WangLongLiftSystem::UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  // Only the unreserved set of RFC 3986 is kept. A space becomes %20, not '+', and the Base64
  // characters '+', '/' and '=' become %2B, %2F and %3D.
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

bool WangLongLiftSystem::CheckFiled(const rapidjson::Value& object, const std::string& key) {
  // Any JSON kind counts; an absent member is logged.
  return JsonMember(object, key, JsonKind::kAny, OnLack::kLog) != nullptr;
}

bool WangLongLiftSystem::Base64Decode(const std::string& base64, std::string* out) {
  if (base64.size() % 4 != 0) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "Base64Decode input len is not true");
    return false;
  }
  // Three bytes per four characters, the most the block decoder writes.
  std::string bytes(base64.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(base64.data()),
                                     static_cast<int>(base64.size()));
  // Characters outside the alphabet make the decoder refuse the text.
  if (length < 0) return false;
  // The block decoder counts the bytes that "=" padding stands for; they are not data.
  size_t padding = 0;
  // At most two trailing '=' are counted. "QQ==" decodes as a 3-byte block, and removing 2 leaves
  // 1 byte.
  for (auto it = base64.rbegin(); it != base64.rend() && *it == '=' && padding < 2; ++it) ++padding;
  bytes.resize(static_cast<size_t>(length) - padding);
  *out = std::move(bytes);
  return true;
}

bool WangLongLiftSystem::AESDecrypt(const std::string& base64, const std::string& key,
                                    std::string* out) {
  if (key.size() != kKeySize) {
    LIFT_CONTROL_LOG_ERROR(kDecryptFailed, "WangLongLiftSystem::AESDecrypt key size is not true");
    return false;
  }
  std::string cipher;
  if (!Base64Decode(base64, &cipher)) return false;
  // Only whole blocks decrypt; anything else is not one of the cloud's payloads.
  if (cipher.empty() || cipher.size() % kBlockSize != 0) return false;
  std::string plain;
  if (!AesEcb(false, key, cipher, &plain)) return false;
  // The last byte is read as the padding length, and only that byte is checked. A value of 128 or
  // more, or one longer than the text, is rejected. A value of 4 on 32 bytes keeps 28.
  const auto cut = static_cast<unsigned char>(plain.back());
  if (cut >= 128 || cut > plain.size()) return false;
  plain.resize(plain.size() - cut);
  *out = std::move(plain);
  return true;
}

// The outer JSON object carries the ciphertext in encryptScript. It is decrypted with the app
// secret, and the plaintext must itself be a JSON object, which is written to answer.
bool WangLongLiftSystem::ParseResp(const std::string& body, rapidjson::Document* answer) {
  rapidjson::Document outer;
  outer.Parse(body.c_str(), body.size());
  if (outer.HasParseError() || !outer.IsObject()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "resp data is not json");
    return false;
  }
  // A member of another JSON kind than the cloud sends is as good as absent.
  const rapidjson::Value* script =
      JsonMember(outer, "encryptScript", JsonKind::kString, OnLack::kLog);
  if (script == nullptr) return false;
  std::string plain;
  if (!AESDecrypt(std::string(script->GetString(), script->GetStringLength()),
                  wl_config_.app_secret(), &plain)) {
    LIFT_CONTROL_LOG_ERROR(kDecryptFailed, "WangLongLiftSystem::ParseResp AESDecrypt failed");
    return false;
  }
  // Written here rather than inside the decryption, which knows no token: a login answer
  // carries the new token, any other answer may echo the one in use.
  RCLCPP_INFO(NodeLogger(), "plain_context : %s",
              MaskJsonToken(plain, {wl_config_.token()}).c_str());
  answer->Parse(plain.c_str(), plain.size());
  if (answer->HasParseError() || !answer->IsObject()) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid, "resp data is not json");
    return false;
  }
  return true;
}

bool WangLongLiftSystem::CheckResp(const rapidjson::Document& answer,
                                   const std::string& request_id) {
  // The answer passes only when msgCode is the integer 0 and requestId is a string equal to the id
  // that was sent.
  const rapidjson::Value* code = JsonMember(answer, "msgCode", JsonKind::kInt, OnLack::kLog);
  if (code == nullptr) return false;
  if (code->GetInt() != 0) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseFailed, "Request failed, response msgCode is %d",
                           code->GetInt());
    return false;
  }
  const rapidjson::Value* id = JsonMember(answer, "requestId", JsonKind::kString, OnLack::kLog);
  if (id == nullptr) return false;
  if (std::string(id->GetString(), id->GetStringLength()) != request_id) {
    LIFT_CONTROL_LOG_ERROR(kCloudResponseInvalid,
                           "Request failed, response request_id is not match");
    return false;
  }
  return true;
}

std::string WangLongLiftSystem::FormTail(int path) const {
  // A login sends encryptType=0 and the app id. Every other path sends the token currently held in
  // wl_config_.
  if (path == kApiLogin) return "&encryptType=0&appId=" + UrlEncode(wl_config_.appid());
  return "&token=" + UrlEncode(wl_config_.token());
}

// Steps run in order: add requestId and timestamp unless the caller gave them, encrypt, post,
// decrypt and parse, then optionally check. An encryption failure returns LIFT_NODE_ERROR. A
// failed transfer, parse or check returns LIFT_SYSTEM_ERROR.
lift_system::StatusCode WangLongLiftSystem::Exchanged(int path, CloudParams params,
                                                      const char* encrypt_text,
                                                      const char* transfer_text,
                                                      rapidjson::Document* answer, bool check_resp,
                                                      std::string* request_id) {
  if (params.count("requestId") == 0) params["requestId"] = GeneralRandomRequestTag();
  if (params.count("timestamp") == 0) params["timestamp"] = std::to_string(NowMilliseconds());
  // Copied before sending, so CheckResp compares against exactly the id inside the ciphertext.
  const std::string sent_id = params["requestId"];

  HttpRequest request;
  request.data_type = 1;
  // at() throws for a path with no entry in api_paths_.
  request.url = wl_config_.url() + api_paths_.at(path);
  std::string cipher;
  if (!AESEncrypt(GeneralPlaintext(params), wl_config_.app_secret(), &cipher)) {
    LIFT_CONTROL_LOG_ERROR(kEncryptFailed, "%s", encrypt_text);
    return lift_system::LIFT_NODE_ERROR;
  }
  request.str_data = "encryptScript=" + UrlEncode(cipher) + FormTail(path);
  // Only the device-status form is logged, with its token masked.
  if (path == kApiDeviceStatus) {
    RCLCPP_INFO(NodeLogger(), "req data = %s", MaskFormToken(request.str_data).c_str());
  }
  HttpResult result;
  // The per-request timeout is the node's curl_timeout_ parameter, reached through g_node.
  if (!HttpsRequest(request, &result, g_node->curl_timeout_, kMaxAttempts, &http_share_)) {
    LIFT_CONTROL_LOG_ERROR(kHttpRequestFailed, "%s", transfer_text);
    return lift_system::LIFT_SYSTEM_ERROR;
  }
  if (!ParseResp(result.body, answer)) return lift_system::LIFT_SYSTEM_ERROR;
  // Written before the check, so the caller has the id even when CheckResp fails. It is left
  // unwritten when the transfer or parse fails.
  if (request_id != nullptr) *request_id = sent_id;
  if (check_resp && !CheckResp(*answer, sent_id)) return lift_system::LIFT_SYSTEM_ERROR;
  return lift_system::SUCCESS;
}

}  // namespace lift_control
