// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_
#define LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_

#include <cstddef>
#include <cstdint>
#include <string>

namespace lift_control {

// One POST to the lift cloud. data_type 1 (a form body in str_data) is the only kind in use.
struct HttpRequest {
  int data_type = 1;
  std::string url;
  std::string str_data;
};

// What the successful attempt brought back; status_code stays as it was when none succeeded.
struct HttpResult {
  int64_t status_code = 0;
  std::string body;
};

// Posts the form body, repeating the transfer (at once) while it fails, up to max_attempts
// times in all; timeout limits each whole transfer, in seconds. True when one transfer
// completed, whatever its HTTP status: the caller judges the answer by its body. libcurl
// must have been initialised process-wide (curl_global_init) beforehand.
bool HttpsRequest(const HttpRequest& request, HttpResult* result, const int& timeout,
                  const int& max_attempts);

// libcurl write function: appends the delivered piece to the std::string behind response.
size_t CurlWriteCallback(char* data, size_t size, size_t count, void* response);

}  // namespace lift_control

#endif  // LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_
