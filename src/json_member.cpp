// Copyright 2026 lift_control authors
#include "lift_control/json_member.hpp"

#include "lift_control/log.hpp"

namespace lift_control {

namespace {

bool IsKind(const rapidjson::Value& value, JsonKind kind) {
  switch (kind) {
    case JsonKind::kAny:
      return true;
    case JsonKind::kString:
      return value.IsString();
    case JsonKind::kInt:
      return value.IsInt();
    case JsonKind::kNumber:
      return value.IsNumber();
    case JsonKind::kObject:
      return value.IsObject();
    case JsonKind::kArray:
      return value.IsArray();
  }
  return false;
}

}  // namespace

const rapidjson::Value* JsonMember(const rapidjson::Value& value, const std::string& key,
                                   JsonKind kind, OnLack lack) {
  if (value.IsObject()) {
    // A name of its own length, so a key holding a zero byte is compared whole.
    const rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
    const auto member = value.FindMember(name);
    if (member != value.MemberEnd() && IsKind(member->value, kind)) return &member->value;
  }
  if (lack == OnLack::kLog) LIFT_CONTROL_LOG_ERROR(kDataLack, "Data lack %s", key.c_str());
  return nullptr;
}

}  // namespace lift_control
