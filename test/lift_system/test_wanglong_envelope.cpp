// Copyright 2026 lift_control authors
// The cloud envelope's own steps: request ids, the plaintext, the cipher and encodings, and
// the checks of an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/secret_mask.hpp"
#include "support/log_capture.hpp"
#include "support/node_setup.hpp"
#include "support/wire_hex.hpp"

namespace {

using lift_control::CloudParams;
using lift_control::WangLongLiftSystem;
using lift_control::test::FromHex;
using lift_control::test::LogCapture;
using lift_control::test::MakeNode;
using lift_control::test::ToHex;

// Sixteen characters: the key length that AESEncrypt and AESDecrypt require, as
// KeysOtherThanSixteenBytesAreRefused shows.
constexpr char kSecret[] = "0123456789ABCDEF";

class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown resets g_node, so the node made here does not outlive the test.
    MakeNode({"-p", "LiftSystem:=1"});
    // ParseResp decrypts with this secret, so Body() must encrypt under the same one for its
    // answers to be readable.
    system_.wl_config_.set_app_secret(kSecret);
  }
  void TearDown() override { g_node.reset(); }

  // An answer body as the cloud sends it: the inner JSON encrypted under the app secret.
  std::string Body(const std::string& inner) {
    std::string cipher;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(WangLongLiftSystem::AESEncrypt(inner, kSecret, &cipher));
    return "{\"encryptScript\":\"" + cipher + "\"}";
  }

  WangLongLiftSystem system_;
};

// Twenty ids, each 32 characters of lower-case letters and digits. The set reaching 20 shows that
// no id repeated.
TEST_F(EnvelopeTest, RequestIdsAreFreshAndFromTheAlphabet) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string id = WangLongLiftSystem::GeneralRandomRequestTag();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 20u);
}

// Keys come out in byte order. "Z" (0x5A) therefore sorts before "a", and "a" before "appCode"
// because a prefix sorts first. Non-ASCII text passes through unescaped.
TEST_F(EnvelopeTest, PlaintextHasSortedKeysAndEscapedValues) {
  const std::vector<std::pair<CloudParams, std::string>> cases = {
      {{{"timestamp", "1"}, {"requestId", "x"}}, R"({"requestId":"x","timestamp":"1"})"},
      {{{"a", "1"}, {"Z", "2"}, {"appCode", "3"}}, R"({"Z":"2","a":"1","appCode":"3"})"},
      {{}, "{}"},
      // A quote or backslash stays inside its string instead of adding members.
      {{{"robotId", R"(r","admin":"1)"}}, R"({"robotId":"r\",\"admin\":\"1"})"},
      {{{"k", "a\\b"}}, R"({"k":"a\\b"})"},
      {{{"floor", "-1"}, {"name", "Ünï"}}, "{\"floor\":\"-1\",\"name\":\"Ünï\"}"},
  };
  for (const auto& [params, expected] : cases) {
    EXPECT_EQ(WangLongLiftSystem::GeneralPlaintext(params), expected);
  }
}

// Only the first 16 bytes are compared, because each block is enciphered on its own. The trailing
// padding block cannot change the first. Thirty-two cipher bytes are 10 whole base64 groups plus 2
// left over, which gives 44 characters ending in a single "=".
TEST_F(EnvelopeTest, EncryptionIsAes128EcbWithPkcs7Padding) {
  // The FIPS-197 example block, then one whole block of padding.
  const std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("00112233445566778899aabbccddeeff");
  std::string base64;
  ASSERT_TRUE(WangLongLiftSystem::AESEncrypt(plain, key, &base64));
  EXPECT_EQ(base64.size(), 44u);
  EXPECT_EQ(base64.back(), '=');
  std::string cipher;
  ASSERT_TRUE(WangLongLiftSystem::Base64Decode(base64, &cipher));
  ASSERT_EQ(cipher.size(), 32u);
  EXPECT_EQ(ToHex(cipher.substr(0, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");

  // The round trips cover padding alone (empty text), 15 bytes plus a single pad byte, and text
  // longer than one block.
  for (const std::string text :
       {"", "a", "fifteen bytes!!", "{\"msgCode\":0,\"requestId\":\"x\"}"}) {
    std::string encrypted;
    std::string decrypted;
    ASSERT_TRUE(WangLongLiftSystem::AESEncrypt(text, kSecret, &encrypted));
    ASSERT_TRUE(WangLongLiftSystem::AESDecrypt(encrypted, kSecret, &decrypted));
    EXPECT_EQ(decrypted, text);
  }
}

// Keys of 0, 15 and 17 bytes. A refused encryption leaves the output as it was. Each call logs
// exactly one error, with its own code.
TEST_F(EnvelopeTest, KeysOtherThanSixteenBytesAreRefused) {
  for (const std::string key : {"", "0123456789ABCDE", "0123456789ABCDEF0"}) {
    LogCapture log;
    std::string out = "untouched";
    EXPECT_FALSE(WangLongLiftSystem::AESEncrypt("x", key, &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(WangLongLiftSystem::AESDecrypt("AAAAAAAAAAAAAAAAAAAAAA==", key, &out));
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "ErrorCode: 101200002, WangLongLiftSystem::AESEncrypt key size is not true",
                  "ErrorCode: 101200003, WangLongLiftSystem::AESDecrypt key size is not true"}));
  }
}

// Letters, digits and "-_.~" stay as they are. Every other byte becomes "%" and two upper-case hex
// digits, so the two UTF-8 bytes of "é" give two escapes.
TEST_F(EnvelopeTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b/c=", "a%2Bb%2Fc%3D"},      {"-_.~", "-_.~"},       {" ", "%20"},
      {std::string("\x05", 1), "%05"}, {"\xc3\xa9", "%C3%A9"}, {"AZaz09", "AZaz09"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(WangLongLiftSystem::UrlEncode(text), encoded);
}

// Base64 of cipher text whose plaintext is `length` bytes (a whole number of blocks) ending in
// the byte `last`, with no padding block after it.
std::string PayloadEndingIn(size_t length, unsigned char last) {
  std::string plain(length - 1, 'x');
  plain.push_back(static_cast<char>(last));
  std::string cipher;
  // The encryption adds a whole block of padding; the bytes before it are the payload.
  EXPECT_TRUE(WangLongLiftSystem::AESEncrypt(plain, kSecret, &cipher));
  std::string bytes;
  EXPECT_TRUE(WangLongLiftSystem::Base64Decode(cipher, &bytes));
  // Cutting at length drops the padding block. The bytes left still decrypt to plain, because each
  // block stands alone. Its last byte, last, is therefore what the decrypter takes as the pad
  // length.
  bytes.resize(length);
  // A local encoder is needed because the bytes were cut after Base64Decode.
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  // Each group of n bytes (1 to 3) is packed into 24 bits. Only its first n+1 six-bit digits carry
  // data, and the rest print as "=". Sixteen bytes thus give five full groups and "XX==", which is
  // 24 characters.
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (size_t j = 0; j < 3; ++j) {
      v = (v << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0);
    }
    for (size_t j = 0; j < 4; ++j) {
      encoded.push_back(j <= n ? kAlphabet[(v >> (18 - 6 * j)) & 63] : '=');
    }
  }
  return encoded;
}

TEST_F(EnvelopeTest, MalformedPayloadsDoNotDecrypt) {
  struct Case {
    const char* name;
    std::string base64;
    bool decrypts;
  };
  // "AAAAAAAAAAA=" decodes to 8 bytes, which is less than one block. A pad byte of 16 empties a
  // 16-byte payload and is accepted, as is 0, which removes nothing. 17 asks for more bytes than
  // there are. At 256 bytes, the length allows any of these values, but 128 and 200 are refused
  // while 127 is accepted.
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"not whole blocks", "AAAAAAAAAAA=", false},
      {"outside the alphabet", "!!!!AAAAAAAAAAAAAAAAAAAA", false},
      {"last byte 200", PayloadEndingIn(16, 200), false},
      {"last byte 17 cuts past nothing left", PayloadEndingIn(16, 17), false},
      {"last byte 16 cuts the whole block", PayloadEndingIn(16, 16), true},
      {"last byte 0 cuts nothing", PayloadEndingIn(16, 0), true},
      // Long enough that only the pad byte's own limit refuses them.
      {"256 bytes, last byte 200", PayloadEndingIn(256, 200), false},
      {"256 bytes, last byte 128", PayloadEndingIn(256, 128), false},
      {"256 bytes, last byte 127", PayloadEndingIn(256, 127), true},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(WangLongLiftSystem::AESDecrypt(c.base64, kSecret, &out), c.decrypts) << c.name;
  }
  // ParseResp reports a payload that does not decrypt under its own code, and that single error is
  // all it logs.
  for (const unsigned char last : {200, 128}) {
    LogCapture log;
    rapidjson::Document answer;
    EXPECT_FALSE(
        system_.ParseResp("{\"encryptScript\":\"" + PayloadEndingIn(256, last) + "\"}", &answer))
        << int{last};
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "ErrorCode: 101200003, WangLongLiftSystem::ParseResp AESDecrypt failed"})
        << int{last};
  }
}

TEST_F(EnvelopeTest, AnswersThatFailToParse) {
  // Forty-three characters are not a multiple of four. Base64Decode therefore refuses them and
  // logs its own error before ParseResp logs the decryption failure.
  std::string answer_43(43, 'A');
  // The outer body must be a JSON object with a string encryptScript, so an array counts as "not
  // json". The decrypted inner text must be an object too.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"[]", {"ErrorCode: 101200011, resp data is not json"}},
      {"<html><body>502 Bad Gateway</body></html>",
       {"ErrorCode: 101200011, resp data is not json"}},
      {R"({"code":1})", {"ErrorCode: 101200004, Data lack encryptScript"}},
      {R"({"encryptScript":5})", {"ErrorCode: 101200004, Data lack encryptScript"}},
      {"{\"encryptScript\":\"" + answer_43 + "\"}",
       {"ErrorCode: 101200011, Base64Decode input len is not true",
        "ErrorCode: 101200003, WangLongLiftSystem::ParseResp AESDecrypt failed"}},
      {Body("[1,2]"), {"ErrorCode: 101200011, resp data is not json"}},
      {Body("not json"), {"ErrorCode: 101200011, resp data is not json"}},
  };
  for (const auto& [body, errors] : cases) {
    LogCapture log;
    rapidjson::Document answer;
    EXPECT_FALSE(system_.ParseResp(body, &answer)) << body;
    EXPECT_EQ(log.Errors(), errors) << body;
  }
  rapidjson::Document answer;
  ASSERT_TRUE(system_.ParseResp(Body(R"({"msgCode":0,"requestId":"r1"})"), &answer));
  EXPECT_TRUE(system_.CheckResp(answer, "r1"));
}

TEST_F(EnvelopeTest, AnswerChecks) {
  // msgCode must be the number 0; a string "0" is reported as missing. requestId must be a string
  // equal to the id passed in. Each failing answer logs exactly one error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"msgCode":11047,"requestId":"r1"})",
       "ErrorCode: 101200012, Request failed, response msgCode is 11047"},
      {R"({"msgCode":0})", "ErrorCode: 101200004, Data lack requestId"},
      {R"({"requestId":"r1"})", "ErrorCode: 101200004, Data lack msgCode"},
      {R"({"msgCode":"0","requestId":"r1"})", "ErrorCode: 101200004, Data lack msgCode"},
      {R"({"msgCode":0,"requestId":7})", "ErrorCode: 101200004, Data lack requestId"},
      {R"({"msgCode":0,"requestId":"r2"})",
       "ErrorCode: 101200011, Request failed, response request_id is not match"},
  };
  for (const auto& [inner, error] : cases) {
    rapidjson::Document answer;
    answer.Parse(inner.c_str());
    LogCapture log;
    EXPECT_FALSE(system_.CheckResp(answer, "r1")) << inner;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{error}) << inner;
  }
}

TEST_F(EnvelopeTest, TokensAreMaskedInLogTextByTheirValue) {
  // In form text, the value after "token=" keeps its first four characters, and everything up to
  // the next "&" becomes "****". Without a token key, the text is unchanged.
  EXPECT_EQ(lift_control::MaskFormToken("encryptScript=a%2B&token=0123456789"),
            "encryptScript=a%2B&token=0123****");
  EXPECT_EQ(lift_control::MaskFormToken("encryptScript=x&encryptType=0&appId=42"),
            "encryptScript=x&encryptType=0&appId=42");
  EXPECT_EQ(lift_control::MaskFormToken("encryptScript=x&token=Ab3+dEf%2FGhI9%3d"),
            "encryptScript=x&token=Ab3+****");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> known;
    std::string masked;
  };
  const std::vector<Case> cases = {
      {"plain member",
       R"({"data":{"token":"abcdefghijkl"},"msgCode":0})",
       {},
       R"({"data":{"token":"abcd****"},"msgCode":0})"},
      {"blanks around the colon", "{\"token\" \t:\n \"ab\"}", {}, "{\"token\" \t:\n \"ab****\"}"},
      {"escaped member name",
       R"({"tok\u0065n":"abcdefghijkl"})",
       {},
       R"({"tok\u0065n":"abcd****"})"},
      {"escaped value", R"({"token":"\u0061bc\/efghijkl"})", {}, R"({"token":"abc/****"})"},
      {"quote in the value", R"({"token":"ab\"cdefg"})", {}, R"({"token":"ab\"c****"})"},
      {"another member", R"({"tokens":"abcdefgh","x":1})", {}, R"({"tokens":"abcdefgh","x":1})"},
      {"a value that reads token", R"(["token","abcdefgh"])", {}, R"(["token","abcdefgh"])"},
      {"known token anywhere",
       R"({"msg":"bad token abcdefghijkl","echo":"abcd\u0065fghijkl"})",
       {"abcdefghijkl"},
       R"({"msg":"bad token abcd****","echo":"abcd****"})"},
      {"known token percent-encoded",
       "token=ab%2Bcdef&x=ab%2bcdef",
       {"ab+cdef"},
       "token=ab+c****&x=ab+c****"},
      {"no token here", "no token here", {}, "no token here"},
      // Spellings as echoes write them.
      {"some characters percent-encoded, some raw",
       "echo token=Ab3%2BdEf/GhI9%3D",
       {"Ab3+dEf/GhI9="},
       "echo token=Ab3+****"},
      {"percent-encoded inside a JSON string",
       R"({"echo":"Ab3%2bdEf\/GhI9\u0025\u0033D"})",
       {"Ab3+dEf/GhI9="},
       R"({"echo":"Ab3+****"})"},
      {"a quote that straddles quoted stretches",
       R"({"token":"ab"} SECRET"xyab")",
       {R"(SECRET"xyab)"},
       R"({"token":"ab****"} SECR****")"},
      {"a known token that begins a longer one",
       R"({"token":"abcdefgh1234"})",
       {"abcdefgh"},
       R"({"token":"abcd****"})"},
      {"a token that begins inside another",
       R"({"token":"abcdefgh"} zzabcdefgh!)",
       {"zzab"},
       R"({"token":"abcd****"} zzab****!)"},
      {"a percent sign standing for itself",
       R"({"token":"abcd%41"})",
       {},
       R"({"token":"abcd****"})"},
      {"the longest spelling", "abcd%25 abcd%", {"abcd%"}, "abcd**** abcd****"},
      // Shapes no sane cloud sends, which a parser still takes.
      {"a value it cannot decode",
       R"({"token":"\uDC00abcdefghijkl"})",
       {},
       R"({"token":"\\uDC****"})"},
      {"a token of escaped backslashes",
       R"({"token":")" + std::string(2000, '\\') + R"("})",
       {},
       R"({"token":")" + std::string(8, '\\') + R"(****"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lift_control::MaskJsonToken(c.text, c.known), c.masked) << c.name;
  }
}

// Masking runs on every cloud log line in the thread that serves the lift service, so no line
// may stall it, however its token is spelled; a line too long to search is masked whole. The
// bound is loose: a slow masker takes seconds.
TEST_F(EnvelopeTest, MaskingALineOfBackslashesEndsQuickly) {
  const std::string backslashes(1000, '\\');
  const std::string too_many(64000, '\\');
  const auto start = std::chrono::steady_clock::now();
  const std::string json =
      lift_control::MaskJsonToken("{\"token\":\"" + backslashes + backslashes + "\"}");
  const std::string form = lift_control::MaskFormToken("a=1&token=" + backslashes + "&b=2");
  // 64000 backslashes exceed the length that gets searched, so the whole line keeps only its first
  // four characters and then "****".
  const std::string whole = lift_control::MaskJsonToken("{\"token\":\"" + too_many + "\"}");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // No run of 9 backslashes may remain. At most 8 raw backslashes, which are 4 decoded ones, may
  // stay in the JSON.
  EXPECT_EQ(json.find(std::string(9, '\\')), std::string::npos) << json;
  // Form values are not unescaped, so four raw backslashes stay.
  EXPECT_EQ(form, "a=1&token=" + std::string(4, '\\') + "****&b=2");
  EXPECT_EQ(whole, "{\"to****");
}

}  // namespace
