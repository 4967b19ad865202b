// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_
#define LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_

#include <curl/curl.h>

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

// What successive requests to one cloud keep between them: open connections, TLS sessions,
// resolved names and the loaded certificate store. A robot polls the cloud all through a ride,
// and a fresh TLS connection costs a handshake and a parse of the whole system CA bundle.
// Each request still runs on easy handles of its own, with all of its settings.
//
// Not thread-safe: the share has no lock callbacks, because only the executor's one thread
// (and start-up before it spins) calls the cloud. Using one HttpShare from several threads
// needs CURLSHOPT_LOCKFUNC/CURLSHOPT_UNLOCKFUNC on the share and a multi handle per thread.
class HttpShare {
 public:
  HttpShare();
  ~HttpShare();
  HttpShare(const HttpShare&) = delete;
  HttpShare& operator=(const HttpShare&) = delete;

  // Runs one transfer on easy, which the caller has set up, and gives its result as
  // curl_easy_perform would. easy must not be attached to the share yet; it is detached again
  // before the return, so the caller can release it.
  CURLcode Perform(CURL* easy);

 private:
  CURLSH* share_;
  // Transfers run through one long-lived multi handle because libcurl caches the parsed CA
  // store in the multi handle: curl_easy_perform would parse the bundle for every new
  // connection.
  CURLM* multi_;
};

// Posts the form body, repeating the transfer (at once) while it fails, up to max_attempts
// times in all; timeout limits each whole transfer, in seconds. True when one transfer
// completed, whatever its HTTP status: the caller judges the answer by its body. With a share
// the transfers reuse its connections; without one they run on a share of this call alone.
// libcurl must have been initialised process-wide (curl_global_init) beforehand.
bool HttpsRequest(const HttpRequest& request, HttpResult* result, const int& timeout,
                  const int& max_attempts, HttpShare* share = nullptr);

// libcurl write function: appends the delivered piece to the std::string behind response.
size_t CurlWriteCallback(char* data, size_t size, size_t count, void* response);

}  // namespace lift_control

#endif  // LIFT_CONTROL__NETTOOL__HTTP_TOOL_HPP_
