// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__JSON_MEMBER_HPP_
#define LIFT_CONTROL__JSON_MEMBER_HPP_

#include <rapidjson/document.h>

#include <string>

namespace lift_control {

// The JSON kinds a member is read as; kAny asks for presence only.
enum class JsonKind { kAny, kString, kInt, kNumber, kObject, kArray };

// Whether a member that is not there (or not of the kind asked for) is logged
// ("Data lack %s", the one line for it) or left to the caller to judge.
enum class OnLack { kQuiet, kLog };

// The member named key of value, or null when value is no object, has no member of that name
// (compared byte for byte, length included) or holds it as another kind: JSON written by
// other programs is not trusted to have the shape it should.
const rapidjson::Value* JsonMember(const rapidjson::Value& value, const std::string& key,
                                   JsonKind kind = JsonKind::kAny, OnLack lack = OnLack::kQuiet);

}  // namespace lift_control

#endif  // LIFT_CONTROL__JSON_MEMBER_HPP_
