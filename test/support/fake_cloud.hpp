// Copyright 2026 lift_control authors
// A stand-in for the lift maker's cloud: an HTTP or HTTPS server on loopback that unwraps
// each request's envelope, records it, and answers what the test scripts.
#ifndef LIFT_CONTROL_TEST_SUPPORT_FAKE_CLOUD_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_FAKE_CLOUD_HPP_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace lift_control::test {

// One request as the cloud saw it.
struct CloudRequest {
  std::string method;        // "POST"
  std::string path;          // e.g. "/api/cloud/base/developerLogin"
  std::string content_type;  // the request's Content-Type header
  std::string body;          // raw form body
  // Form fields, percent-decoded ("+" read as a space, as forms define it): encryptScript,
  // token, encryptType, appId.
  std::map<std::string, std::string> form;
  // encryptScript decrypted under the app secret; empty when it did not decrypt.
  std::string plaintext;
  // The plaintext's members whose values are JSON strings; empty when it is not a JSON object.
  std::map<std::string, std::string> params;
};

// What the cloud sends back.
struct CloudReply {
  // HTTP status, or kDropConnection: status 200 with headers announcing one byte more than
  // the body, then the body, then the connection closes: the client sees a failed transfer
  // that delivered part of an answer.
  int status = 200;
  std::string body;                    // the raw HTTP body
  std::chrono::milliseconds delay{0};  // waited before answering (or dropping)
  static constexpr int kDropConnection = -1;
};

class FakeCloud {
 public:
  // kHttpsUntrusted serves a self-signed certificate that no installed CA vouches for;
  // kHttpsWrongHost one the test CA signs for another host name than 127.0.0.1.
  enum class Transport { kHttp, kHttps, kHttpsUntrusted, kHttpsWrongHost };

  // Listens on 127.0.0.1 at a free port until destroyed. app_secret is the 16-byte AES key
  // of the envelope. HTTPS takes its certificate and key from the test_ca fixture's
  // environment; when the server cannot start, the test fails and url() is empty. Like a
  // web server, it keeps a connection open for further requests, and closes it once it has
  // stood idle for idle_close. Destruction waits for that on connections a client still holds,
  // so the default is short.
  explicit FakeCloud(std::string app_secret, Transport transport = Transport::kHttp,
                     std::chrono::seconds idle_close = std::chrono::seconds(1));
  ~FakeCloud();
  FakeCloud(const FakeCloud&) = delete;
  FakeCloud& operator=(const FakeCloud&) = delete;

  // Base URL without a trailing slash, e.g. "https://127.0.0.1:41234" (the test
  // certificate names both 127.0.0.1 and localhost).
  std::string url() const;
  // A URL on loopback where nothing listens: connections are refused.
  static std::string UnreachableUrl();

  // Answers every later request; runs on the server's threads, one call per request.
  // Until set, every request gets Ok(request).
  void SetHandler(std::function<CloudReply(const CloudRequest&)> handler);
  // Every request so far, in order of arrival (recorded before the handler runs).
  std::vector<CloudRequest> requests() const;
  // Connections accepted so far, including those whose TLS handshake failed.
  size_t connections() const { return connections_; }

  // Reply builders.
  // Base64 of AES-128-ECB with PKCS#7 padding under the app secret.
  std::string Encrypt(const std::string& inner_json) const;
  // Plaintext of a Base64 payload under the app secret; false when it does not decrypt.
  bool Decrypt(const std::string& base64, std::string* plaintext) const;
  // {"encryptScript":"<Encrypt(inner_json)>"}, status 200.
  CloudReply Answer(const std::string& inner_json) const;
  // Answer of {"msgCode":<msg_code>,"requestId":"<the request's requestId>","data":<data_json>};
  // "data" is left out when data_json is empty.
  CloudReply Ok(const CloudRequest& request, const std::string& data_json = "",
                int msg_code = 0) const;

 private:
  CloudRequest Unwrap(const std::string& method, const std::string& path,
                      const std::string& content_type, std::string body) const;
  CloudReply Handle(const CloudRequest& request);
  // Waits out a reply's delay; returns early when the cloud shuts down.
  void Wait(std::chrono::milliseconds delay);

  const std::string app_secret_;
  const Transport transport_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<size_t> connections_{0};

  mutable std::mutex mutex_;
  std::condition_variable stopping_cv_;
  bool stopping_ = false;
  std::function<CloudReply(const CloudRequest&)> handler_;
  std::vector<CloudRequest> requests_;
};

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_FAKE_CLOUD_HPP_
