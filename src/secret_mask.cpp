// Copyright 2026 lift_control authors
#include "lift_control/secret_mask.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "lift_control/lift_system/wanglong_lift_system.hpp"

namespace lift_control {

namespace {

constexpr size_t kShownChars = 4;
constexpr char kTokenField[] = "token=";
constexpr char kTokenMember[] = "token";

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHex4(const std::string& text, size_t at, uint32_t* value) {
  if (at + 4 > text.size()) return false;
  *value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    *value = (*value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

void AppendUtf8(uint32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// One quoted stretch of the text: where it starts and ends (past its closing quote) and,
// when it is a well-formed JSON string, its value.
struct Quoted {
  size_t begin;
  size_t end;
  bool decoded;
  std::string value;
};

// The value of the JSON string between the quotes at begin and end - 1.
bool DecodeJsonString(const std::string& text, size_t begin, size_t end, std::string* value) {
  for (size_t i = begin + 1; i + 1 < end;) {
    const char c = text[i];
    if (c != '\\') {
      value->push_back(c);
      ++i;
      continue;
    }
    const char escape = text[i + 1];
    i += 2;
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        value->push_back(escape);
        continue;
      case 'b':
        value->push_back('\b');
        continue;
      case 'f':
        value->push_back('\f');
        continue;
      case 'n':
        value->push_back('\n');
        continue;
      case 'r':
        value->push_back('\r');
        continue;
      case 't':
        value->push_back('\t');
        continue;
      case 'u':
        break;
      default:
        return false;
    }
    uint32_t code_point = 0;
    if (!ReadHex4(text, i, &code_point)) return false;
    i += 4;
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      uint32_t low = 0;
      if (i + 6 > end || text[i] != '\\' || text[i + 1] != 'u' || !ReadHex4(text, i + 2, &low) ||
          low < 0xDC00 || low > 0xDFFF) {
        return false;
      }
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
      i += 6;
    }
    AppendUtf8(code_point, value);
  }
  return true;
}

// The quoted stretches of the text, read as JSON reads them: from the start, a quote outside
// a string opens one, and the next quote that no backslash escapes closes it.
std::vector<Quoted> QuotedStretches(const std::string& text) {
  std::vector<Quoted> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    size_t close = i + 1;
    while (close < text.size() && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
    if (close >= text.size()) break;
    Quoted quoted{i, close + 1, false, {}};
    quoted.decoded = DecodeJsonString(text, quoted.begin, quoted.end, &quoted.value);
    found.push_back(std::move(quoted));
    i = close;
  }
  return found;
}

std::string JsonEscape(const std::string& value) {
  static const char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      escaped.push_back('\\');
      escaped.push_back(c);
    } else if (byte < 0x20) {
      escaped += "\\u00";
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0x0F]);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// A spelling of a secret and what replaces it.
struct Needle {
  std::string text;
  std::string mask;
};

// Each secret as it stands and percent-encoded with upper- or lower-case digits; longer
// spellings first, so a secret that contains another is masked whole.
std::vector<Needle> Needles(const std::vector<std::string>& secrets) {
  std::vector<Needle> needles;
  auto add = [&needles](std::string text, const std::string& mask) {
    for (const Needle& needle : needles) {
      if (needle.text == text) return;
    }
    needles.push_back({std::move(text), mask});
  };
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    const std::string mask = MaskSecret(secret);
    add(secret, mask);
    const std::string encoded = WangLongLiftSystem::UrlEncode(secret);
    add(encoded, mask);
    std::string lower = encoded;
    for (size_t i = 0; i < lower.size(); ++i) {
      if (lower[i] == '%' && i + 2 < lower.size()) {
        lower[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i + 1])));
        lower[i + 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i + 2])));
      }
    }
    add(lower, mask);
  }
  std::stable_sort(needles.begin(), needles.end(),
                   [](const Needle& a, const Needle& b) { return a.text.size() > b.text.size(); });
  return needles;
}

// One pass from left to right, so a mask is never searched again.
std::string ReplaceNeedles(const std::string& text, const std::vector<Needle>& needles) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Needle* hit = nullptr;
    for (const Needle& needle : needles) {
      if (text.compare(i, needle.text.size(), needle.text) == 0) {
        hit = &needle;
        break;
      }
    }
    if (hit == nullptr) {
      out.push_back(text[i]);
      ++i;
    } else {
      out += hit->mask;
      i += hit->text.size();
    }
  }
  return out;
}

// The text with every spelling of a needle masked; quoted_stretches are the text's own.
std::string MaskQuoted(const std::string& text, const std::vector<Quoted>& quoted_stretches,
                       const std::vector<Needle>& needles) {
  // A JSON string may spell any character as an escape; its value is compared, and a string
  // holding a secret is written anew with the secret masked.
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const Quoted& quoted : quoted_stretches) {
    if (!quoted.decoded) continue;
    const std::string masked = ReplaceNeedles(quoted.value, needles);
    if (masked == quoted.value) continue;
    out += ReplaceNeedles(text.substr(copied, quoted.begin - copied), needles);
    out += '"' + JsonEscape(masked) + '"';
    copied = quoted.end;
  }
  // Outside the rewritten strings, so no mask is masked again.
  return out + ReplaceNeedles(text.substr(copied), needles);
}

}  // namespace

std::string MaskSecret(const std::string& value) { return value.substr(0, kShownChars) + "****"; }

std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets) {
  const std::vector<Needle> needles = Needles(secrets);
  if (needles.empty()) return text;
  return MaskQuoted(text, QuotedStretches(text), needles);
}

std::vector<std::string> FormTokens(const std::string& body) {
  std::vector<std::string> tokens;
  size_t field_start = 0;
  while (field_start <= body.size()) {
    size_t field_end = body.find('&', field_start);
    if (field_end == std::string::npos) field_end = body.size();
    if (body.compare(field_start, sizeof(kTokenField) - 1, kTokenField) == 0) {
      std::string token;
      for (size_t i = field_start + sizeof(kTokenField) - 1; i < field_end; ++i) {
        const int high = i + 2 < field_end && body[i] == '%' ? HexDigit(body[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(body[i + 2]) : -1;
        if (low >= 0) {
          token.push_back(static_cast<char>(high * 16 + low));
          i += 2;
        } else {
          token.push_back(body[i]);
        }
      }
      tokens.push_back(std::move(token));
    }
    field_start = field_end + 1;
  }
  return tokens;
}

std::string MaskFormToken(const std::string& body) { return MaskSecrets(body, FormTokens(body)); }

std::string MaskJsonToken(const std::string& text, const std::vector<std::string>& known) {
  std::vector<std::string> secrets = known;
  // A member is a string, blanks, a colon, blanks and its value; a string value is never
  // followed by a colon, so this finds member names only.
  const std::vector<Quoted> quoted = QuotedStretches(text);
  for (size_t i = 0; i + 1 < quoted.size(); ++i) {
    if (!quoted[i].decoded || quoted[i].value != kTokenMember || !quoted[i + 1].decoded) continue;
    size_t at = quoted[i].end;
    while (at < text.size() && IsJsonBlank(text[at])) ++at;
    if (at >= text.size() || text[at] != ':') continue;
    ++at;
    while (at < text.size() && IsJsonBlank(text[at])) ++at;
    if (at == quoted[i + 1].begin) secrets.push_back(quoted[i + 1].value);
  }
  const std::vector<Needle> needles = Needles(secrets);
  if (needles.empty()) return text;
  return MaskQuoted(text, quoted, needles);
}

}  // namespace lift_control
