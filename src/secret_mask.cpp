// Copyright 2026 lift_control authors
#include "lift_control/secret_mask.hpp"

#include <rapidjson/encodings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

namespace lift_control {

namespace {

constexpr size_t kShownChars = 4;
// Masking a line costs its length times the length of the secrets looked for, about a
// nanosecond each: this bounds it to a fraction of a second.
constexpr size_t kMaxSpellingWork = size_t{1} << 26;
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

// Lets RapidJSON's UTF-8 encoder write into a string.
struct ByteSink {
  std::string* bytes;
  void Put(char c) { bytes->push_back(c); }
};

// The bytes the JSON escape at `at` stands for, and where it ends; false when no well-formed
// escape starts there.
bool ReadJsonEscape(const std::string& text, size_t at, std::string* bytes, size_t* end) {
  // Each escape letter beside the byte it stands for.
  static constexpr std::string_view kLetters = "\"\"\\\\//b\bf\fn\nr\rt\t";
  if (at + 1 >= text.size() || text[at] != '\\') return false;
  bytes->clear();
  for (size_t i = 0; i < kLetters.size(); i += 2) {
    if (text[at + 1] != kLetters[i]) continue;
    bytes->push_back(kLetters[i + 1]);
    *end = at + 2;
    return true;
  }
  uint32_t code_point = 0;
  if (text[at + 1] != 'u' || !ReadHex4(text, at + 2, &code_point) ||
      (code_point >= 0xDC00 && code_point <= 0xDFFF)) {
    return false;
  }
  *end = at + 6;
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    uint32_t low = 0;
    if (*end + 6 > text.size() || text[*end] != '\\' || text[*end + 1] != 'u' ||
        !ReadHex4(text, *end + 2, &low) || low < 0xDC00 || low > 0xDFFF) {
      return false;
    }
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
    *end += 6;
  }
  ByteSink sink{bytes};
  rapidjson::UTF8<>::Encode(sink, code_point);
  return true;
}

// The one byte that the JSON escape or the character at `at` stands for; false when that is
// not a single byte.
bool ReadJsonByte(const std::string& text, size_t at, char* byte, size_t* end) {
  std::string bytes;
  if (ReadJsonEscape(text, at, &bytes, end)) {
    *byte = bytes[0];
    return bytes.size() == 1;
  }
  *end = at + 1;
  *byte = at < text.size() ? text[at] : '\0';
  return at < text.size();
}

// The byte the percent escape at `at` stands for, and where it ends; inside a JSON string its
// sign and digits may be JSON escapes themselves.
bool ReadPercentEscape(const std::string& text, size_t at, char* byte, size_t* end) {
  char sign = 0;
  char high = 0;
  char low = 0;
  if (!ReadJsonByte(text, at, &sign, end) || sign != '%' || !ReadJsonByte(text, *end, &high, end) ||
      HexDigit(high) < 0 || !ReadJsonByte(text, *end, &low, end) || HexDigit(low) < 0) {
    return false;
  }
  *byte = static_cast<char>(HexDigit(high) * 16 + HexDigit(low));
  return true;
}

// The value of the JSON string between the quotes at begin and end - 1.
bool DecodeJsonString(const std::string& text, size_t begin, size_t end, std::string* value) {
  std::string bytes;
  for (size_t i = begin + 1; i + 1 < end;) {
    if (text[i] != '\\') {
      value->push_back(text[i++]);
    } else if (ReadJsonEscape(text, i, &bytes, &i)) {
      *value += bytes;
    } else {
      return false;
    }
  }
  return true;
}

// One quoted stretch of the text: where its opening quote stands and where it ends (past its
// closing quote).
struct Quoted {
  size_t begin;
  size_t end;
};

// The quoted stretches of the text, read as JSON reads them: from the start, a quote outside
// a string opens one, and the next quote that no backslash escapes closes it.
std::vector<Quoted> QuotedStretches(const std::string& text) {
  std::vector<Quoted> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    size_t close = i + 1;
    while (close < text.size() && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
    if (close >= text.size()) break;
    found.push_back({i, close + 1});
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

// A secret and what replaces it, as it stands and inside a JSON string.
struct Secret {
  std::string value;
  std::string mask;
  std::string json_mask;
};

// One way to read the text at a position: the bytes it stands for and how many characters it
// takes (a percent escape spelled with JSON escapes takes eighteen, the most).
struct Reading {
  char bytes[4];  // a JSON escape stands for one code point, at most four bytes of UTF-8
  uint8_t size;
  uint8_t length;
};

// Every character of a secret may stand as it is, as a JSON escape or as a percent escape, each
// choice of its own; a raw '%' or '\' may also stand for itself, so a position may be read in up
// to three ways, all of them followed.
struct Readings {
  Reading ways[3];
  uint8_t count = 0;
  void Add(std::string_view bytes, size_t length) {
    Reading& way = ways[count++];
    bytes.copy(way.bytes, sizeof(way.bytes));
    way.size = static_cast<uint8_t>(bytes.size());
    way.length = static_cast<uint8_t>(length);
  }
};

std::vector<Readings> ReadingsOf(const std::string& text) {
  std::vector<Readings> readings(text.size());
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    readings[at].Add(std::string_view(&text[at], 1), 1);
    size_t end = 0;
    if (ReadJsonEscape(text, at, &bytes, &end)) readings[at].Add(bytes, end - at);
    char byte = 0;
    if (ReadPercentEscape(text, at, &byte, &end)) {
      readings[at].Add(std::string_view(&byte, 1), end - at);
    }
  }
  return readings;
}

// For every position of the text, where the longest spelling of the secret that starts there
// ends; 0 where none does (a spelling ends past its first character). Worked back from the
// secret's end, so each position and byte of the secret is met once: the time grows with the
// text's length times the secret's, whatever either holds.
std::vector<size_t> SpellingEnds(const std::vector<Readings>& readings, const std::string& secret) {
  const size_t length = readings.size();
  // ends(i)[at]: where the longest spelling of the secret's bytes from i on, started at `at`,
  // ends. A reading covers at most four bytes, so only the next four rows are kept.
  constexpr size_t kRows = 5;
  std::vector<std::vector<size_t>> rows(kRows, std::vector<size_t>(length + 1, 0));
  const auto ends = [&rows](size_t i) -> std::vector<size_t>& { return rows[i % kRows]; };
  std::iota(ends(secret.size()).begin(), ends(secret.size()).end(), 0);  // nothing left to spell
  for (size_t i = secret.size(); i-- > 0;) {
    std::vector<size_t>& row = ends(i);
    const size_t left = secret.size() - i;
    const size_t* after[kRows] = {};  // after[k]: the row k bytes further on
    for (size_t k = 1; k < kRows && k <= left; ++k) after[k] = ends(i + k).data();
    row[length] = 0;
    for (size_t at = 0; at < length; ++at) {
      const Readings& here = readings[at];
      // Most characters stand only for themselves.
      size_t longest = here.ways[0].bytes[0] == secret[i] ? after[1][at + 1] : 0;
      for (size_t w = 1; w < here.count; ++w) {
        const Reading& way = here.ways[w];
        if (way.size <= left && std::memcmp(&secret[i], way.bytes, way.size) == 0) {
          longest = std::max(longest, after[way.size][at + way.length]);
        }
      }
      row[at] = longest;
    }
  }
  return std::move(ends(0));
}

// Where the spellings of secrets in a text end.
class SpellingFinder {
 public:
  SpellingFinder(const std::string& text, const std::vector<Secret>& secrets)
      : longest_(text.size()), spelled_(text.size(), nullptr) {
    std::iota(longest_.begin(), longest_.end(), 0);
    const std::vector<Readings> readings = ReadingsOf(text);
    for (const Secret& secret : secrets) {
      if (secret.value.size() > text.size()) continue;  // each byte takes a character at least
      const std::vector<size_t> ends = SpellingEnds(readings, secret.value);
      for (size_t at = 0; at < text.size(); ++at) {
        if (ends[at] > longest_[at]) {
          longest_[at] = ends[at];
          spelled_[at] = &secret;
        }
      }
    }
  }

  // Where the longest spelling of a secret that starts at `at` ends (`at` when none does), and
  // which secret it spells.
  size_t LongestFrom(size_t at, const Secret** spelled) const {
    *spelled = spelled_[at];
    return longest_[at];
  }

 private:
  std::vector<size_t> longest_;
  std::vector<const Secret*> spelled_;
};

std::vector<Secret> Secrets(const std::vector<std::string>& values) {
  std::vector<Secret> secrets;
  for (const std::string& value : values) {
    if (value.empty()) continue;
    const std::string mask = MaskSecret(value);
    secrets.push_back({value, mask, JsonEscape(mask)});
  }
  return secrets;
}

// The text with every spelling of a secret masked; quoted are the text's quoted stretches.
std::string MaskSpellings(const std::string& text, const std::vector<Quoted>& quoted,
                          const std::vector<Secret>& secrets) {
  size_t work = 0;
  for (const Secret& secret : secrets) work += text.size() * secret.value.size();
  // Far past what any sane line costs (a body of a megabyte with a token of 32 bytes is half of
  // it): rather than stall the thread that logs, such a line is masked whole.
  if (work > kMaxSpellingWork) return MaskSecret(text);
  const SpellingFinder finder(text, secrets);
  std::string out;
  size_t copied = 0;
  auto stretch = quoted.begin();
  for (size_t at = 0; at < text.size();) {
    const Secret* spelled = nullptr;
    size_t end = finder.LongestFrom(at, &spelled);
    if (end == at) {
      ++at;
      continue;
    }
    // A spelling that starts inside this one and reaches past it would leave its tail shown.
    for (size_t inner = at + 1; inner < end; ++inner) {
      const Secret* ignored = nullptr;
      end = std::max(end, finder.LongestFrom(inner, &ignored));
    }
    // Inside a JSON string a quote or backslash of the shown characters would end it early.
    while (stretch != quoted.end() && stretch->end <= at) ++stretch;
    const bool in_string = stretch != quoted.end() && stretch->begin < at && at + 1 < stretch->end;
    out.append(text, copied, at - copied);
    out += in_string ? spelled->json_mask : spelled->mask;
    at = copied = end;
  }
  if (copied == 0) return text;  // nothing was masked
  return out.append(text, copied, std::string::npos);
}

}  // namespace

std::string MaskSecret(const std::string& value) { return value.substr(0, kShownChars) + "****"; }

std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets) {
  const std::vector<Secret> masked = Secrets(secrets);
  if (masked.empty()) return text;
  return MaskSpellings(text, QuotedStretches(text), masked);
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
    size_t at = quoted[i].end;
    while (at < text.size() && IsJsonBlank(text[at])) ++at;
    if (at >= text.size() || text[at] != ':') continue;
    ++at;
    while (at < text.size() && IsJsonBlank(text[at])) ++at;
    if (at != quoted[i + 1].begin) continue;
    std::string name;
    if (!DecodeJsonString(text, quoted[i].begin, quoted[i].end, &name) || name != kTokenMember) {
      continue;
    }
    const Quoted& token = quoted[i + 1];
    std::string value;
    // A parser may still take a value this cannot decode (a lone surrogate escape, say); then
    // the token is masked as it is written.
    if (!DecodeJsonString(text, token.begin, token.end, &value)) {
      value = text.substr(token.begin + 1, token.end - token.begin - 2);
    }
    secrets.push_back(std::move(value));
  }
  const std::vector<Secret> masked = Secrets(secrets);
  if (masked.empty()) return text;
  return MaskSpellings(text, quoted, masked);
}

}  // namespace lift_control
