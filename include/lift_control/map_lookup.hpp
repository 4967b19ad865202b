// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__MAP_LOOKUP_HPP_
#define LIFT_CONTROL__MAP_LOOKUP_HPP_

#include <rapidjson/document.h>

#include <array>
#include <string>

#include "robot/inner_task_center.pb.h"

namespace lift_control {

// A lift as one map knows it.
struct LiftPointInfo {
  std::string lift_id;
  task_center::InnerPoint wait_lift_point;
  task_center::InnerPoint take_lift_point;
};

// Map coordinates of the drawing's zero point; the third value is carried but unused.
using MapOrigin = std::array<double, 3>;

// Removes leading and trailing blanks (0x20 only: tabs and line ends are kept).
std::string Trim(const std::string& text);

// The origin column: a JSON array of exactly three numbers.
bool ParseMapOrigin(const std::string& text, MapOrigin* origin);

// One drawn lift point ({"start_point": {X, Y}, "end_point": {X, Y}}) to a map pose that
// stands at the arrow's start and faces along it.
bool ParseLiftPoint(const rapidjson::Value& value, task_center::InnerPoint* point,
                    const double& resolution, const MapOrigin& origin);

}  // namespace lift_control

#endif  // LIFT_CONTROL__MAP_LOOKUP_HPP_
