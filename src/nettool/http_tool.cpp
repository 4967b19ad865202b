// Copyright 2026 lift_control authors
#include "lift_control/nettool/http_tool.hpp"

#include <curl/curl.h>

#include <optional>

#include "lift_control/log.hpp"
#include "lift_control/secret_mask.hpp"

namespace lift_control {

namespace {

// Longest wait for socket activity between two steps of a transfer; libcurl wakes the wait
// earlier for its own time-outs.
constexpr int kPollMs = 1000;

}  // namespace

HttpShare::HttpShare() : share_(curl_share_init()), multi_(curl_multi_init()) {
  if (share_ == nullptr) return;
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

HttpShare::~HttpShare() {
  // No easy handle is attached any more (Perform detaches each one), so both go; the share
  // closes the connections it kept.
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  if (share_ != nullptr) curl_share_cleanup(share_);
}

CURLcode HttpShare::Perform(CURL* easy) {
  if (easy == nullptr) return CURLE_BAD_FUNCTION_ARGUMENT;
  // Without the long-lived handles the transfer still runs, only on fresh connections.
  if (share_ == nullptr || multi_ == nullptr) return curl_easy_perform(easy);
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
    return curl_easy_perform(easy);
  }
  // Failures of the multi interface itself map onto results as curl_easy_perform maps them.
  auto failed = [](CURLMcode code) {
    return code == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
  };
  CURLcode result = CURLE_BAD_FUNCTION_ARGUMENT;
  for (;;) {
    int running = 0;
    CURLMcode code = curl_multi_perform(multi_, &running);
    bool done = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
        done = true;
      }
    }
    if (done) break;
    if (code == CURLM_OK && running == 0) code = CURLM_INTERNAL_ERROR;  // ended unreported
    if (code == CURLM_OK) code = curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
    if (code != CURLM_OK) {
      result = failed(code);
      break;
    }
  }
  curl_multi_remove_handle(multi_, easy);
  curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
  return result;
}

bool HttpsRequest(const HttpRequest& request, HttpResult* result, const int& timeout,
                  const int& max_attempts, HttpShare* share) {
  std::optional<HttpShare> call_share;
  if (share == nullptr) call_share.emplace();
  HttpShare& used = share != nullptr ? *share : *call_share;
  RCLCPP_INFO(NodeLogger(), "HttpRequest url : %s, data_type : %d, str_data : %s",
              request.url.c_str(), request.data_type, MaskFormToken(request.str_data).c_str());
  int failures = 0;
  result->body.clear();
  while (true) {
    RCLCPP_INFO(NodeLogger(), "Current curl count : %d", failures);
    // A handle that could not be created makes every call below report a bad argument, so
    // the attempt fails and is repeated like any failed transfer.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.str_data.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result->body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    // libcurl keeps a parsed CA bundle for later connections only when no CA folder is
    // configured besides it, and Debian's build names /etc/ssl/certs. The bundle alone is the
    // system trust store (update-ca-certificates writes both from the same certificates);
    // peer and host are verified against it as before.
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    const CURLcode code = used.Perform(curl);
    if (code != CURLE_OK) {
      RCLCPP_INFO(NodeLogger(), "curl_easy_perform() failed: %s", curl_easy_strerror(code));
      ++failures;
      curl_easy_cleanup(curl);
      // A failed attempt may have delivered part of a body; the next starts from nothing.
      result->body.clear();
      if (failures >= max_attempts) return false;
      continue;
    }
    long status_code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_code);
    result->status_code = status_code;
    RCLCPP_INFO(NodeLogger(), "curl_easy_perform() status_code : %d",
                static_cast<int>(result->status_code));
    // An error page may echo the request, token included.
    RCLCPP_INFO(NodeLogger(), "curl_easy_perform() response data : %s",
                MaskSecrets(result->body, FormTokens(request.str_data)).c_str());
    curl_easy_cleanup(curl);
    return true;
  }
}

size_t CurlWriteCallback(char* data, size_t size, size_t count, void* response) {
  if (response == nullptr) {
    // Returning less than delivered makes libcurl abort the transfer with a write error.
    LIFT_CONTROL_LOG_ERROR(kHttpRequestFailed, "param response is nullptr");
    return 0;
  }
  const size_t bytes = size * count;
  static_cast<std::string*>(response)->append(data, bytes);
  return bytes;
}

}  // namespace lift_control
