// Copyright 2026 lift_control authors
#include "lift_control/secret_mask.hpp"

#include <algorithm>

namespace lift_control {

namespace {

constexpr size_t kShownChars = 4;
constexpr char kTokenField[] = "token=";

}  // namespace

std::string MaskSecret(const std::string& value) { return value.substr(0, kShownChars) + "****"; }

std::string MaskFormToken(const std::string& body) {
  std::string masked;
  masked.reserve(body.size());
  size_t field_start = 0;
  while (field_start <= body.size()) {
    size_t field_end = body.find('&', field_start);
    if (field_end == std::string::npos) field_end = body.size();
    const std::string field = body.substr(field_start, field_end - field_start);
    if (field.compare(0, sizeof(kTokenField) - 1, kTokenField) == 0) {
      masked += kTokenField + MaskSecret(field.substr(sizeof(kTokenField) - 1));
    } else {
      masked += field;
    }
    if (field_end == body.size()) break;
    masked += '&';
    field_start = field_end + 1;
  }
  return masked;
}

std::string MaskJsonToken(const std::string& text) {
  std::string masked = text;
  const std::string name = "\"token\"";
  for (size_t at = masked.find(name); at != std::string::npos; at = masked.find(name, at + 1)) {
    size_t pos = at + name.size();
    while (pos < masked.size() && (masked[pos] == ' ' || masked[pos] == ':')) ++pos;
    if (pos >= masked.size() || masked[pos] != '"') continue;
    const size_t start = pos + 1;
    size_t end = start;
    while (end < masked.size() && masked[end] != '"') end += masked[end] == '\\' ? 2 : 1;
    end = std::min(end, masked.size());
    const std::string value = masked.substr(start, end - start);
    masked.replace(start, end - start, MaskSecret(value));
  }
  return masked;
}

}  // namespace lift_control
