// Copyright 2026 lift_control authors
// The HTTPS request tool against the fake lift cloud: attempts, bodies, certificates and what
// its log lines show; and the fake cloud's own envelope handling, which the vendor client's
// tests rely on.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/nettool/http_tool.hpp"
#include "support/fake_cloud.hpp"
#include "support/log_capture.hpp"
#include "support/node_setup.hpp"

namespace {

using lift_control::HttpRequest;
using lift_control::HttpResult;
using lift_control::HttpsRequest;
using lift_control::test::CloudReply;
using lift_control::test::CloudRequest;
using lift_control::test::FakeCloud;
using lift_control::test::InitRos;
using lift_control::test::LogCapture;
using lift_control::test::LogLine;

// Key given to every FakeCloud in this file; its Encrypt and Decrypt use it, and it is the key
// named for the fixed cipher texts in the cipher test.
constexpr char kSecret[] = "0123456789abcdef";
// Time-out in seconds passed to HttpsRequest; the "late" reply below waits 2500 ms so that it
// outlasts this limit and the attempt fails.
constexpr int kTimeoutS = 1;
// Default number of attempts; the certificate test expects exactly this many failure lines, one
// per attempt.
constexpr int kAttempts = 3;
// Left alone by every failed exchange; the body is not.
constexpr int64_t kUntouchedStatus = 999;

// main initialises libcurl for the whole process; so does this program.
class CurlEnvironment : public ::testing::Environment {
 public:
  // An ASSERT here stops the whole run before any test if libcurl cannot be set up; TearDown
  // releases it once after the last test.
  void SetUp() override { ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK); }
  void TearDown() override { curl_global_cleanup(); }
};
// Initialising a namespace-scope constant makes the registration happen before main runs the
// tests; gtest takes ownership of the new'd environment.
const ::testing::Environment* const kCurlEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

// Escapes every byte outside letters, digits and "-_.~" as "%XX" with upper-case hex, e.g.
// "tok+en/=" becomes "tok%2Ben%2F%3D", so Base64 text and tokens survive form decoding on the
// cloud's side.
std::string PercentEncode(const std::string& text) {
  std::string out;
  // Iterating as unsigned char keeps bytes above 0x7F valid for isalnum and prints them as two hex
  // digits rather than a sign-extended value.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminating NUL.
      char escape[4];
      std::snprintf(escape, sizeof(escape), "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

class HttpToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ROS start-up installs its own log output, so capture after it.
    InitRos();
    log_ = std::make_unique<LogCapture>();
  }
  // Dropping the capture at tear-down ends it before the next test's SetUp makes a fresh one.
  void TearDown() override { log_.reset(); }

  // Pairs HttpsRequest's return value with the result it filled in.
  struct Exchange {
    bool ok;
    HttpResult result;
  };
  // Presets the result with kUntouchedStatus and a stale body so tests can see which fields
  // HttpsRequest overwrote; a null share means the request shares no connection with others.
  static Exchange Send(const std::string& url, const std::string& body = "encryptScript=x",
                       int max_attempts = kAttempts, lift_control::HttpShare* share = nullptr) {
    HttpRequest request;
    request.url = url;
    request.str_data = body;
    Exchange exchange{false, {}};
    exchange.result.status_code = kUntouchedStatus;
    exchange.result.body = "left from before";
    exchange.ok = HttpsRequest(request, &exchange.result, kTimeoutS, max_attempts, share);
    return exchange;
  }

  // Texts of the lines written with exactly this format.
  std::vector<std::string> Lines(const std::string& format) const {
    std::vector<std::string> texts;
    for (const LogLine& line : log_->lines()) {
      if (line.format == format) texts.push_back(line.text);
    }
    return texts;
  }

  std::unique_ptr<LogCapture> log_;
};

// Any HTTP status, 404 and 500 included, counts as a finished transfer: the call returns true,
// passes status and body through, and makes no second attempt.
TEST_F(HttpToolTest, AnyHttpStatusIsACompletedTransfer) {
  struct Case {
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {200, "{\"a\":1}"}, {404, "not here"}, {500, "<html>oops</html>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // A fresh cloud per case, so requests() holds only this case's request.
    FakeCloud cloud(kSecret);
    cloud.SetHandler([&c](const CloudRequest&) { return CloudReply{c.status, c.body}; });
    // Clearing per case leaves Lines with only this exchange's output.
    log_->Clear();
    const Exchange exchange = Send(cloud.url() + "/api/cloud/base/getDeviceInfo");
    EXPECT_TRUE(exchange.ok);
    EXPECT_EQ(exchange.result.status_code, c.status);
    EXPECT_EQ(exchange.result.body, c.body);
    EXPECT_EQ(cloud.requests().size(), 1u);
    // The count starts at 0 for the first attempt, so a single "0" line shows there was no retry.
    EXPECT_EQ(Lines("Current curl count : %d"), std::vector<std::string>{"Current curl count : 0"});
    EXPECT_EQ(
        Lines("curl_easy_perform() status_code : %d"),
        std::vector<std::string>{"curl_easy_perform() status_code : " + std::to_string(c.status)});
    EXPECT_EQ(Lines("curl_easy_perform() response data : %s"),
              std::vector<std::string>{"curl_easy_perform() response data : " + c.body});
    EXPECT_TRUE(Lines("curl_easy_perform() failed: %s").empty());
  }
}

// With nothing listening, every attempt fails; the status keeps its preset value, but the body is
// emptied rather than left as "left from before".
TEST_F(HttpToolTest, UnreachableServerFailsEveryAttempt) {
  for (const int max_attempts : {1, 3}) {
    SCOPED_TRACE(max_attempts);
    log_->Clear();
    const Exchange exchange = Send(FakeCloud::UnreachableUrl() + "/x", "a=1", max_attempts);
    EXPECT_FALSE(exchange.ok);
    EXPECT_EQ(exchange.result.status_code, kUntouchedStatus);
    EXPECT_EQ(exchange.result.body, "");
    std::vector<std::string> counts;
    std::vector<std::string> failures;
    // Expected lines for max_attempts 3: counts "0", "1", "2", each followed by libcurl's connect
    // error text.
    for (int i = 0; i < max_attempts; ++i) {
      counts.push_back("Current curl count : " + std::to_string(i));
      failures.push_back("curl_easy_perform() failed: Couldn't connect to server");
    }
    EXPECT_EQ(Lines("Current curl count : %d"), counts);
    EXPECT_EQ(Lines("curl_easy_perform() failed: %s"), failures);
    EXPECT_TRUE(Lines("curl_easy_perform() status_code : %d").empty());
  }
}

TEST_F(HttpToolTest, FailedTransfersAreRepeatedAndOnlyTheLastBodyIsKept) {
  struct Case {
    const char* name;
    CloudReply failing;
  };
  // The fake cloud sends the start of a JSON body and then closes the connection, so the transfer
  // ends unfinished.
  CloudReply dropped{CloudReply::kDropConnection, "{\"partial\":"};
  // A 200 reply that only starts after 2500 ms, past the one-second time-out, so the client gives
  // up before it arrives.
  CloudReply late{200, "late", std::chrono::milliseconds(2500)};
  const std::vector<Case> cases = {{"connection dropped mid-body", dropped},
                                   {"answer after the time-out", late}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCloud cloud(kSecret);
    std::atomic<int> answered{0};
    // The first two requests get the failing reply and the third gets "third"; the counter is
    // atomic so the count stays exact if the cloud calls the handler from its own thread.
    cloud.SetHandler([&](const CloudRequest&) {
      return ++answered <= 2 ? c.failing : CloudReply{200, "third"};
    });
    log_->Clear();
    const Exchange exchange = Send(cloud.url() + "/x");
    EXPECT_TRUE(exchange.ok);
    EXPECT_EQ(exchange.result.status_code, 200);
    // Partial or late bodies from the failed attempts are not kept; only the last attempt's body
    // remains.
    EXPECT_EQ(exchange.result.body, "third");
    EXPECT_EQ(cloud.requests().size(), 3u);
    EXPECT_EQ(Lines("Current curl count : %d"),
              (std::vector<std::string>{"Current curl count : 0", "Current curl count : 1",
                                        "Current curl count : 2"}));
    EXPECT_EQ(Lines("curl_easy_perform() failed: %s").size(), 2u);
  }
}

// Runs over plain HTTP and TLS alike, so connection reuse through a share is checked under both
// transports.
TEST_F(HttpToolTest, AShareKeepsAConnectionUntilATransferFailsOnIt) {
  for (const auto transport : {FakeCloud::Transport::kHttp, FakeCloud::Transport::kHttps}) {
    SCOPED_TRACE(transport == FakeCloud::Transport::kHttp ? "http" : "https");
    FakeCloud cloud(kSecret, transport);
    std::atomic<int> answered{0};
    cloud.SetHandler([&answered](const CloudRequest&) {
      const int n = ++answered;
      // Only the third call to the handler breaks off; all others answer "answer n" with their own
      // call number.
      if (n == 3) return CloudReply{CloudReply::kDropConnection, "{\"partial\":"};
      return CloudReply{200, "answer " + std::to_string(n)};
    });
    {
      lift_control::HttpShare share;
      EXPECT_EQ(Send(cloud.url() + "/x", "a=1", kAttempts, &share).result.body, "answer 1");
      EXPECT_EQ(Send(cloud.url() + "/x", "a=2", kAttempts, &share).result.body, "answer 2");
      // Two requests over one connection show the share kept it open between calls.
      EXPECT_EQ(cloud.connections(), 1u);
      // The third answer breaks off, and its connection with it; the attempt after it connects
      // anew, and that connection is kept in turn.
      log_->Clear();
      // The send with "a=3" gets the dropped reply, retries on a new connection and receives the
      // fourth answer; the two count lines are its two attempts.
      EXPECT_EQ(Send(cloud.url() + "/x", "a=3", kAttempts, &share).result.body, "answer 4");
      EXPECT_EQ(Lines("Current curl count : %d").size(), 2u);
      EXPECT_EQ(Send(cloud.url() + "/x", "a=5", kAttempts, &share).result.body, "answer 5");
      EXPECT_EQ(cloud.connections(), 2u);
    }
    // Without a share of the caller's, each request connects on its own.
    EXPECT_TRUE(Send(cloud.url() + "/x").ok);
    EXPECT_TRUE(Send(cloud.url() + "/x").ok);
    // The two unshared requests open one connection each, giving 2 + 2 = 4.
    EXPECT_EQ(cloud.connections(), 4u);
  }
}

TEST_F(HttpToolTest, LargeBodyArrivesWholeOverBothTransports) {
  // A 1 MiB body of lower-case letters; the i / 26 term shifts the pattern so it does not repeat
  // every 26 bytes, e.g. i = 0 gives 'a', i = 1 gives 'h', i = 26 gives (182 + 1) % 26 = 1, 'b'. A
  // chunk delivered out of place would therefore differ.
  std::string large(1 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  for (const auto transport : {FakeCloud::Transport::kHttp, FakeCloud::Transport::kHttps}) {
    SCOPED_TRACE(transport == FakeCloud::Transport::kHttp ? "http" : "https");
    FakeCloud cloud(kSecret, transport);
    cloud.SetHandler([&large](const CloudRequest&) { return CloudReply{200, large}; });
    const Exchange exchange = Send(cloud.url() + "/x");
    EXPECT_TRUE(exchange.ok);
    EXPECT_EQ(exchange.result.body.size(), large.size());
    // Comparing inside EXPECT_TRUE avoids gtest printing two megabyte-sized strings if they
    // differ.
    EXPECT_TRUE(exchange.result.body == large);
  }
}

TEST_F(HttpToolTest, HttpsNeedsACertificateFromTheTrustStoreForTheHostCalled) {
  {
    FakeCloud cloud(kSecret, FakeCloud::Transport::kHttps);
    // A prefix check that the cloud really serves TLS, so this case does not pass over plain HTTP.
    ASSERT_EQ(cloud.url().rfind("https://", 0), 0u) << cloud.url();
    const Exchange exchange = Send(cloud.url() + "/api/cloud/base/developerLogin");
    EXPECT_TRUE(exchange.ok);
    EXPECT_EQ(exchange.result.status_code, 200);
    EXPECT_EQ(cloud.requests().size(), 1u);
  }
  struct Case {
    const char* name;
    FakeCloud::Transport transport;
  };
  const std::vector<Case> cases = {
      {"self-signed", FakeCloud::Transport::kHttpsUntrusted},
      {"signed by the trusted CA for another host", FakeCloud::Transport::kHttpsWrongHost},
  };
  for (const Case& c : cases) {
    log_->Clear();
    FakeCloud cloud(kSecret, c.transport);
    ASSERT_EQ(cloud.url().rfind("https://127.0.0.1:", 0), 0u) << cloud.url();
    const Exchange exchange = Send(cloud.url() + "/api/cloud/base/developerLogin");
    EXPECT_FALSE(exchange.ok) << c.name;
    EXPECT_EQ(exchange.result.status_code, kUntouchedStatus) << c.name;
    // The handshake fails before any HTTP is sent, so the handler never sees a request.
    EXPECT_TRUE(cloud.requests().empty()) << c.name;
    // A certificate failure is retried like any failed transfer, so it is logged once per attempt,
    // kAttempts times.
    EXPECT_EQ(
        Lines("curl_easy_perform() failed: %s"),
        std::vector<std::string>(
            3, "curl_easy_perform() failed: SSL peer certificate or SSH remote key was not OK"))
        << c.name;
  }
}

TEST_F(HttpToolTest, FormBodyGoesOutAsSentAndTheCloudUnwrapsIt) {
  FakeCloud cloud(kSecret);
  const std::string plaintext =
      "{\"appCode\":\"c+d/e\",\"requestId\":\"0123456789abcdefghijklmnopqrstuv\","
      "\"timestamp\":\"1700000000000\"}";
  const std::string token = "tok+en/=";
  // The cloud reverses this: it form-decodes the body, decrypts encryptScript and parses the
  // resulting JSON into params, while the token arrives form-decoded.
  const std::string body =
      "encryptScript=" + PercentEncode(cloud.Encrypt(plaintext)) + "&token=" + PercentEncode(token);
  const Exchange exchange = Send(cloud.url() + "/api/cloud/base/getDeviceInfo", body);
  ASSERT_TRUE(exchange.ok);

  const std::vector<CloudRequest> requests = cloud.requests();
  ASSERT_EQ(requests.size(), 1u);
  const CloudRequest& seen = requests[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/api/cloud/base/getDeviceInfo");
  EXPECT_EQ(seen.content_type, "application/x-www-form-urlencoded");
  // The body is recorded exactly as built, which shows the tool sends str_data without re-encoding
  // it.
  EXPECT_EQ(seen.body, body);
  EXPECT_EQ(seen.form.at("token"), token);
  EXPECT_EQ(seen.plaintext, plaintext);
  const std::map<std::string, std::string> params = {
      {"appCode", "c+d/e"},
      {"requestId", "0123456789abcdefghijklmnopqrstuv"},
      {"timestamp", "1700000000000"}};
  EXPECT_EQ(seen.params, params);

  // The default answer carries the request's id back, encrypted the same way.
  rapidjson::Document outer;
  // With no handler set, the cloud answers with an envelope whose encryptScript holds msgCode 0
  // and the request's requestId.
  outer.Parse(exchange.result.body.c_str());
  ASSERT_TRUE(outer.IsObject() && outer.HasMember("encryptScript")) << exchange.result.body;
  std::string inner;
  ASSERT_TRUE(cloud.Decrypt(outer["encryptScript"].GetString(), &inner));
  EXPECT_EQ(inner, "{\"msgCode\":0,\"requestId\":\"0123456789abcdefghijklmnopqrstuv\"}");
  // The cipher takes no IV, so equal plaintexts give equal bodies; this shows Ok nests data after
  // msgCode and the requestId it took from the request.
  EXPECT_EQ(cloud.Ok(seen, "{\"token\":\"t\"}", 11047).body,
            cloud
                .Answer("{\"msgCode\":11047,\"requestId\":\"0123456789abcdefghijklmnopqrstuv\","
                        "\"data\":{\"token\":\"t\"}}")
                .body);
}

// Empty bodies, broken escapes, Base64 that decodes to 3 bytes (not a whole 16-byte block), a body
// with no encryptScript and an oversized one are still answered 200 and recorded raw, with
// plaintext and params left empty.
TEST_F(HttpToolTest, FakeCloudRecordsBodiesThatDoNotUnwrap) {
  const std::vector<std::string> bodies = {"", "encryptScript=%ZZ&&=", "encryptScript=AAAA",
                                           "token=abc", "encryptScript=" + std::string(10000, '+')};
  FakeCloud cloud(kSecret);
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 40));
    const Exchange exchange = Send(cloud.url() + "/x", body);
    EXPECT_TRUE(exchange.ok);
    EXPECT_EQ(exchange.result.status_code, 200);
    ASSERT_FALSE(cloud.requests().empty());
    EXPECT_EQ(cloud.requests().back().body, body);
    EXPECT_EQ(cloud.requests().back().plaintext, "");
    EXPECT_TRUE(cloud.requests().back().params.empty());
  }
  // One record per send: each got a 200, so nothing was retried.
  EXPECT_EQ(cloud.requests().size(), bodies.size());
}

TEST_F(HttpToolTest, FakeCloudCipherMatchesAes128EcbWithPkcs7) {
  // Cipher texts made with the openssl command-line tool under the key "0123456789abcdef".
  struct Case {
    std::string plaintext;
    std::string base64;
  };
  // An empty plaintext still produces one full block, 15 bytes fill one block, and 16 or 17 bytes
  // need two, which is 44 Base64 characters.
  const std::vector<Case> cases = {
      {"", "N3Ii4GGpJMWRzZwn6hY+1A=="},
      {"fifteen bytes..", "2MGILtkQzc32TBAUfmzR2w=="},
      {"sixteen bytes...", "tO/zumzaKMFXKo3KbzGVSzdyIuBhqSTFkc2cJ+oWPtQ="},
      {"{\"requestId\":\"a\"}", "cf3Jwe1vjOFZ0NxWtvGiwAMACutP9R0pGI+C5KFiofY="},
  };
  FakeCloud cloud(kSecret);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plaintext);
    EXPECT_EQ(cloud.Encrypt(c.plaintext), c.base64);
    // Seeded with text so the check shows Decrypt replaced it rather than leaving it in place.
    std::string plaintext = "unchanged";
    EXPECT_TRUE(cloud.Decrypt(c.base64, &plaintext));
    EXPECT_EQ(plaintext, c.plaintext);
  }
  // Bad Base64 (length, alphabet, white space, misplaced padding) and a last block whose
  // padding is not PKCS#7 (sixteen "x" encrypted without padding).
  for (const std::string& bad :
       {std::string(""), std::string("N3Ii4GGpJMWRzZwn6hY+1A="),
        std::string("N3Ii4GGpJMWRzZwn6hY-1A=="), std::string("N3Ii4GGpJMWRzZwn\n6hY+1A=="),
        std::string("N3Ii4GGp=MWRzZwn6hY+1A=="), std::string("qZyPFsZ2BRf4ukWRInb3Ag==")}) {
    SCOPED_TRACE(bad);
    std::string plaintext;
    // Only the return value is checked; what Decrypt leaves in plaintext on failure is not.
    EXPECT_FALSE(cloud.Decrypt(bad, &plaintext));
  }
}

TEST_F(HttpToolTest, TokenIsMaskedInTheRequestLine) {
  struct Case {
    std::string body;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"encryptScript=abc&token=0123456789", "encryptScript=abc&token=0123****"},
      {"encryptScript=xyz&token=ab", "encryptScript=xyz&token=ab****"},
      {"encryptScript=abc&token=", "encryptScript=abc&token="},
      {"encryptScript=abc&token=a%2Bb%2Fcdef", "encryptScript=abc&token=a+b/****"},
      {"encryptScript=a%2Bb&token=0123456789&more=1", "encryptScript=a%2Bb&token=0123****&more=1"},
      {"encryptScript=abc&encryptType=0&appId=app-1",
       "encryptScript=abc&encryptType=0&appId=app-1"},
      {"encryptScript=mytoken=0123456789", "encryptScript=mytoken=0123456789"},
  };
  FakeCloud cloud(kSecret);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    log_->Clear();
    ASSERT_TRUE(Send(cloud.url() + "/x", c.body).ok);
    EXPECT_EQ(Lines("HttpRequest url : %s, data_type : %d, str_data : %s"),
              std::vector<std::string>{"HttpRequest url : " + cloud.url() +
                                       "/x, data_type : 1, str_data : " + c.logged});
  }
  // An error page that echoes the request shows the token only masked as well.
  cloud.SetHandler([](const CloudRequest& r) {
    return CloudReply{400, "<html>bad request: " + r.body + " (" + r.form.at("token") + ")</html>"};
  });
  log_->Clear();
  ASSERT_TRUE(Send(cloud.url() + "/x", "encryptScript=abc&token=0123456789%2B").ok);
  EXPECT_EQ(Lines("curl_easy_perform() response data : %s"),
            std::vector<std::string>{"curl_easy_perform() response data : <html>bad request: "
                                     "encryptScript=abc&token=0123**** (0123****)</html>"});
  // No log line of any format may carry the first ten characters of the token.
  for (const LogLine& line : log_->lines()) {
    EXPECT_EQ(line.text.find("0123456789"), std::string::npos) << line.text;
  }
}

// CurlWriteCallback appends size * nmemb bytes and returns that count, e.g. 2 * 3 = 6 gives
// "xabcdef". A zero count returns 0 and logs nothing, while a null target returns 0 and logs an
// error.
TEST_F(HttpToolTest, WriteCallbackAppendsOrRefusesANullTarget) {
  char data[] = "abcdef";
  std::string target = "x";
  EXPECT_EQ(lift_control::CurlWriteCallback(data, 2, 3, &target), 6u);
  EXPECT_EQ(target, "xabcdef");
  EXPECT_EQ(lift_control::CurlWriteCallback(data, 1, 0, &target), 0u);
  EXPECT_EQ(target, "xabcdef");
  EXPECT_TRUE(log_->Errors().empty());

  EXPECT_EQ(lift_control::CurlWriteCallback(data, 1, 6, nullptr), 0u);
  EXPECT_EQ(log_->Errors(),
            std::vector<std::string>{"ErrorCode: 101200007, param response is nullptr"});
}

}  // namespace
