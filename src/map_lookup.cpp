// Copyright 2026 lift_control authors
#include "lift_control/map_lookup.hpp"

#include <rapidjson/error/en.h>

#include <cmath>
#include <string>
#include <vector>

#include "lift_control/json_member.hpp"
#include "lift_control/lift_control_node.hpp"
#include "lift_control/log.hpp"

namespace lift_control {

namespace {

// Statement for one map's row; the uuid is bound, never pasted into the text.
constexpr char kMapStatement[] =
    "select id, zones, resolution, origin, floor from work_map where uuid = ?";

// X and Y of one end of a drawn arrow; false unless it is an object holding both as numbers.
bool ReadXY(const rapidjson::Value& end, double* x, double* y) {
  const rapidjson::Value* x_value = JsonMember(end, "X", JsonKind::kNumber);
  const rapidjson::Value* y_value = JsonMember(end, "Y", JsonKind::kNumber);
  if (x_value == nullptr || y_value == nullptr) return false;
  *x = x_value->GetDouble();
  *y = y_value->GetDouble();
  return true;
}

// Trim in place: cuts the trailing blanks off text and gives the start of what is left, which
// ends in the string's terminating zero byte.
char* TrimInPlace(std::string* text) {
  const size_t last = text->find_last_not_of(' ');
  if (last == std::string::npos) {
    text->clear();
    return text->data();
  }
  text->resize(last + 1);
  return text->data() + text->find_first_not_of(' ');
}

}  // namespace

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool ParseMapOrigin(const std::string& text, MapOrigin* origin) {
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsArray()) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "station data origins:%s parse failed", text.c_str());
    return false;
  }
  if (doc.Size() != origin->size()) {
    LIFT_CONTROL_LOG_ERROR(kMapDataInvalid, "origin's number of element is not expect, size:%u",
                           static_cast<unsigned>(doc.Size()));
    return false;
  }
  for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
    if (!doc[i].IsNumber()) {
      LIFT_CONTROL_LOG_ERROR(kDataLack, "station data origins:%s parse failed", text.c_str());
      return false;
    }
    (*origin)[i] = doc[i].GetDouble();
  }
  return true;
}

namespace {

// The pose of one drawn arrow: at its start, facing along it.
bool PlaceArrow(const rapidjson::Value& start, const rapidjson::Value& end,
                task_center::InnerPoint* point, const double& resolution, const MapOrigin& origin) {
  double start_x = 0, start_y = 0, end_x = 0, end_y = 0;
  if (!ReadXY(start, &start_x, &start_y)) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "point start_point data have error");
    return false;
  }
  if (!ReadXY(end, &end_x, &end_y)) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "point end_point data have error");
    return false;
  }
  const double sx = resolution * start_x + origin[0];
  const double sy = resolution * start_y + origin[1];
  const double ex = resolution * end_x + origin[0];
  const double ey = resolution * end_y + origin[1];
  point->set_x(sx);
  point->set_y(sy);
  point->set_yaw(std::atan2(ey - sy, ex - sx));
  RCLCPP_INFO(NodeLogger(), "x : [%lf], y : [%lf], yaw : [%lf]", point->x(), point->y(),
              point->yaw());
  return true;
}

}  // namespace

bool ParseLiftPoint(const rapidjson::Value& value, task_center::InnerPoint* point,
                    const double& resolution, const MapOrigin& origin) {
  // Each member is looked up once: a map holds thousands of these.
  const rapidjson::Value* start = JsonMember(value, "start_point");
  const rapidjson::Value* end = JsonMember(value, "end_point");
  if (start != nullptr && end != nullptr)
    return PlaceArrow(*start, *end, point, resolution, origin);
  LIFT_CONTROL_LOG_ERROR(kDataLack, "point data have error");
  return false;
}

std::vector<StationData> LiftControl::QueryMap(const std::string& map) {
  // Rows store uuids lower-cased, as the statement text has always reached the server.
  return sql_client_.Query(kMapStatement, {LowerCase(map)});
}

bool LiftControl::GetMapFloor(const std::string& map, int& floor) {
  if (!SqlConnectionCheck()) return false;
  const std::vector<StationData> rows = QueryMap(map);
  if (rows.empty()) {
    LIFT_CONTROL_LOG_ERROR(kMapDataInvalid, "Get map %s lift info failed", map.c_str());
    return false;
  }
  const std::string& label = rows.front().floor;
  if (label.empty()) {
    LIFT_CONTROL_LOG_ERROR(kMapDataInvalid, "map lack floor info");
    return false;
  }
  const auto found = floor_table.find(label);
  if (found == floor_table.end()) {
    LIFT_CONTROL_LOG_ERROR(kMapDataInvalid, "invalid floor info");
    return false;
  }
  floor = found->second;
  RCLCPP_INFO(NodeLogger(), "map [%s] in floor [%d]", map.c_str(), floor);
  return true;
}

bool LiftControl::GetMapLiftInfo(const std::string& map, std::vector<LiftPointInfo>* list) {
  if (!SqlConnectionCheck()) return false;
  std::vector<StationData> rows = QueryMap(map);
  if (rows.empty()) {
    LIFT_CONTROL_LOG_ERROR(kMapDataInvalid, "Get map %s lift info failed", map.c_str());
    return false;
  }
  // The zones text can run to megabytes: it is trimmed and parsed where it was fetched.
  StationData& row = rows.front();
  char* const zones = TrimInPlace(&row.zones);
  const std::string origin_text = Trim(row.origin);
  const double resolution = row.resolution;
  if (*zones == '\0' || !(resolution > 0) || origin_text.size() < 3) {
    LIFT_CONTROL_LOG_ERROR(
        kMapDataInvalid,
        "zones data for map [%s] is not expect, zones:%s, resolution:%lf, origins:%s", map.c_str(),
        zones, resolution, origin_text.c_str());
    return false;
  }
  RCLCPP_INFO(NodeLogger(), "zone data for map [%s], zones:%s, resolution:%lf, origins:%s",
              map.c_str(), zones, resolution, origin_text.c_str());

  MapOrigin origin{};
  if (!ParseMapOrigin(origin_text, &origin)) return false;

  // The fetched text holds no zero byte, and TrimInPlace ended it with one.
  rapidjson::Document doc;
  doc.ParseInsitu(zones);
  if (doc.HasParseError() || !doc.IsArray()) {
    LIFT_CONTROL_LOG_ERROR(kDataLack, "map data zone parse to json failed!");
    return false;
  }
  for (const rapidjson::Value& zone : doc.GetArray()) {
    // Columns written by other tools are not trusted to hold the kinds they should.
    const rapidjson::Value* type = JsonMember(zone, "type", JsonKind::kString);
    if (type == nullptr) {
      RCLCPP_INFO(NodeLogger(), "Can not identify current data type, continue");
      continue;
    }
    if (*type != "liftInfo") continue;
    const rapidjson::Value* wait = JsonMember(zone, "wait_lift_point");
    const rapidjson::Value* take = JsonMember(zone, "take_lift_point");
    const rapidjson::Value* lift_id = JsonMember(zone, "lift_id", JsonKind::kString);
    if (wait == nullptr || take == nullptr || lift_id == nullptr) {
      RCLCPP_INFO(NodeLogger(), "Current lift data lack target info, continue");
      continue;
    }
    LiftPointInfo info;
    info.lift_id.assign(lift_id->GetString(), lift_id->GetStringLength());
    if (!ParseLiftPoint(*take, &info.take_lift_point, resolution, origin)) continue;
    if (!ParseLiftPoint(*wait, &info.wait_lift_point, resolution, origin)) continue;
    list->push_back(std::move(info));
  }
  return true;
}

}  // namespace lift_control
