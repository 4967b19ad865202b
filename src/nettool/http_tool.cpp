// Copyright 2026 lift_control authors
#include "lift_control/nettool/http_tool.hpp"

#include <curl/curl.h>

#include "lift_control/log.hpp"
#include "lift_control/secret_mask.hpp"

namespace lift_control {

bool HttpsRequest(const HttpRequest& request, HttpResult* result, const int& timeout,
                  const int& max_attempts) {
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
    const CURLcode code = curl_easy_perform(curl);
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
