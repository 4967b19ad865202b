// Copyright 2026 lift_control authors
#include "support/fake_cloud.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

#include "lift_control/lift_system/wanglong_lift_system.hpp"

namespace lift_control {
namespace test {

namespace {

constexpr size_t kKeySize = 16;
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::chrono::seconds kStartWait{10};

// This implementation is deliberately separate from the client's, so that a fault in one
// is not mirrored by the other.
bool AesEcb(bool encrypt, const std::string& key, const std::string& input, std::string* output) {
  if (key.size() != kKeySize) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return false;
  std::string out(input.size() + kKeySize, '\0');
  int written = 0;
  int final_written = 0;
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
  auto* out_bytes = reinterpret_cast<unsigned char*>(out.data());
  // EVP pads and unpads with PKCS#7 by default and checks every pad byte on the way in.
  const bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key_bytes, nullptr,
                                    encrypt ? 1 : 0) == 1 &&
                  EVP_CipherUpdate(ctx, out_bytes, &written,
                                   reinterpret_cast<const unsigned char*>(input.data()),
                                   static_cast<int>(input.size())) == 1 &&
                  EVP_CipherFinal_ex(ctx, out_bytes + written, &final_written) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  out.resize(static_cast<size_t>(written + final_written));
  *output = std::move(out);
  return true;
}

// Strict: the standard alphabet, "=" only as the last one or two characters, whole quads,
// nothing else (EVP_DecodeBlock alone would skip white space and keep pad bytes).
bool Base64Decode(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  for (size_t i = 0; i < text.size() - padding; ++i) {
    if (kBase64Alphabet.find(text[i]) == std::string_view::npos) return false;
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return false;
  out.resize(static_cast<size_t>(length) - padding);
  *bytes = std::move(out);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: "%XY" is one byte and "+" a space; a broken escape stays as written.
std::string FormDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The first occurrence of a field wins.
std::map<std::string, std::string> ParseForm(const std::string& body) {
  std::map<std::string, std::string> form;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string field = body.substr(start, end - start);
    const size_t equals = field.find('=');
    if (!field.empty()) {
      form.emplace(FormDecode(field.substr(0, equals)),
                   equals == std::string::npos ? "" : FormDecode(field.substr(equals + 1)));
    }
    start = end + 1;
  }
  return form;
}

std::string JsonString(const std::string& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// httplib's own pool, counting the connections handed to it: each accepted socket is one task.
class CountingTaskQueue : public httplib::TaskQueue {
 public:
  explicit CountingTaskQueue(std::atomic<size_t>* connections)
      : pool_(CPPHTTPLIB_THREAD_POOL_COUNT), connections_(connections) {}
  void enqueue(std::function<void()> task) override {
    ++*connections_;
    pool_.enqueue(std::move(task));
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  std::atomic<size_t>* connections_;
};

}  // namespace

FakeCloud::FakeCloud(std::string app_secret, Transport transport, std::chrono::seconds idle_close)
    : app_secret_(std::move(app_secret)), transport_(transport) {
  // An answer written after the client gave up must not end the test program; over TLS
  // OpenSSL writes to the socket without MSG_NOSIGNAL.
  std::signal(SIGPIPE, SIG_IGN);
  if (transport_ == Transport::kHttp) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    const char* pair = transport_ == Transport::kHttps ? "LIFT_CONTROL_TEST_TLS_"
                       : transport_ == Transport::kHttpsUntrusted
                           ? "LIFT_CONTROL_TEST_TLS_UNTRUSTED_"
                           : "LIFT_CONTROL_TEST_TLS_WRONG_HOST_";
    const std::string cert = Environment((std::string(pair) + "CERT").c_str());
    const std::string key = Environment((std::string(pair) + "KEY").c_str());
    if (cert.empty() || key.empty()) {
      ADD_FAILURE() << "FakeCloud: no test certificate in the environment; HTTPS tests need "
                       "the test_ca fixture";
      return;
    }
    server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!server_->is_valid()) {
      ADD_FAILURE() << "FakeCloud: cannot load certificate " << cert << " and key " << key;
      server_.reset();
      return;
    }
  }

  server_->new_task_queue = [this] { return new CountingTaskQueue(&connections_); };
  // A kept connection serves any number of requests until it idles.
  server_->set_keep_alive_max_count(std::numeric_limits<size_t>::max());
  server_->set_keep_alive_timeout(static_cast<time_t>(idle_close.count()));
  // Otherwise the answer's header and body go out in two writes, and Nagle's algorithm holds
  // the second back until the client's delayed acknowledgement: 40 ms on every call.
  server_->set_tcp_nodelay(true);

  // With a content reader the body arrives raw: the plain handler would refuse form bodies
  // above 8 KiB and parse the form itself.
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& read_content) {
    std::string body;
    read_content([&body](const char* data, size_t length) {
      body.append(data, length);
      return true;
    });
    const CloudReply reply =
        Handle(Unwrap(req.method, req.path, req.get_header_value("Content-Type"), std::move(body)));
    if (reply.status == CloudReply::kDropConnection) {
      // The headers promise one byte more than the body: after the body the provider gives
      // up, and the server closes the connection.
      res.set_content_provider(reply.body.size() + 1, "application/json",
                               [body = reply.body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= body.size()) return false;
                                 return sink.write(body.data() + offset, body.size() - offset);
                               });
      return;
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  });

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    ADD_FAILURE() << "FakeCloud: cannot bind a loopback port";
    server_.reset();
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only takes effect once the accept loop runs, and the destructor relies on it.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_->is_running()) ADD_FAILURE() << "FakeCloud: the server did not start";
}

FakeCloud::~FakeCloud() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopping_cv_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeCloud::url() const {
  if (!server_) return "";
  return std::string(transport_ == Transport::kHttp ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(port_);
}

std::string FakeCloud::UnreachableUrl() {
  // A socket bound but never listening holds the port for the whole test program, so no
  // other server can take it, and every connection to it is refused.
  static const int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "FakeCloud: cannot reserve a loopback port";
      return 1;
    }
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return "http://127.0.0.1:" + std::to_string(port);
}

void FakeCloud::SetHandler(std::function<CloudReply(const CloudRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<CloudRequest> FakeCloud::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::string FakeCloud::Encrypt(const std::string& inner_json) const {
  std::string cipher;
  if (!AesEcb(true, app_secret_, inner_json, &cipher)) {
    ADD_FAILURE() << "FakeCloud: the app secret must be " << kKeySize << " bytes";
    return "";
  }
  // The client's own encoder writes the answers; the requests still pass the strict decoder
  // above, so a fault in the encoder does not go unseen.
  return lift_control::Base64Encode(cipher);
}

bool FakeCloud::Decrypt(const std::string& base64, std::string* plaintext) const {
  std::string cipher;
  return Base64Decode(base64, &cipher) && AesEcb(false, app_secret_, cipher, plaintext);
}

CloudReply FakeCloud::Answer(const std::string& inner_json) const {
  CloudReply reply;
  reply.body = "{\"encryptScript\":" + JsonString(Encrypt(inner_json)) + "}";
  return reply;
}

CloudReply FakeCloud::Ok(const CloudRequest& request, const std::string& data_json,
                         int msg_code) const {
  const auto id = request.params.find("requestId");
  std::string inner = "{\"msgCode\":" + std::to_string(msg_code) +
                      ",\"requestId\":" + JsonString(id == request.params.end() ? "" : id->second);
  if (!data_json.empty()) inner += ",\"data\":" + data_json;
  return Answer(inner + "}");
}

CloudRequest FakeCloud::Unwrap(const std::string& method, const std::string& path,
                               const std::string& content_type, std::string body) const {
  CloudRequest request;
  request.method = method;
  request.path = path;
  request.content_type = content_type;
  request.body = std::move(body);
  request.form = ParseForm(request.body);
  const auto script = request.form.find("encryptScript");
  if (script == request.form.end() || !Decrypt(script->second, &request.plaintext)) {
    request.plaintext.clear();
    return request;
  }
  rapidjson::Document document;
  document.Parse(request.plaintext.c_str(), request.plaintext.size());
  if (document.HasParseError() || !document.IsObject()) return request;
  for (const auto& member : document.GetObject()) {
    if (!member.value.IsString()) continue;
    request.params.emplace(std::string(member.name.GetString(), member.name.GetStringLength()),
                           std::string(member.value.GetString(), member.value.GetStringLength()));
  }
  return request;
}

CloudReply FakeCloud::Handle(const CloudRequest& request) {
  std::function<CloudReply(const CloudRequest&)> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    handler = handler_;
  }
  CloudReply reply = handler ? handler(request) : Ok(request);
  if (reply.delay.count() > 0) Wait(reply.delay);
  return reply;
}

void FakeCloud::Wait(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  stopping_cv_.wait_for(lock, delay, [this] { return stopping_; });
}

}  // namespace test
}  // namespace lift_control
