// Copyright 2026 lift_control authors
#include "lift_control/lift_control_node.hpp"

#include <chrono>
#include <thread>

#include "lift_control/log.hpp"
#include "rcl_interfaces/msg/parameter_descriptor.hpp"

// Handlers and the lift system reach the node through this pointer, for map floors and for
// curl_timeout_.
std::shared_ptr<lift_control::LiftControl> g_node;

namespace lift_control {

namespace {

// The LiftSystem parameter value that makes the constructor declare the cloud account parameters.
constexpr int kLiftSystemWangLong = lift_system::WANGLONG;
// At most three pings, with a one-second sleep between them, so a failing check sleeps about two
// seconds.
constexpr int kPingTries = 3;

// A row of the command table: the handler, called on this node.
LiftControl::CommandHandler Bound(LiftControl* node,
                                  bool (LiftControl::*handler)(const SrvRequest, SrvResponse)) {
  // The lambda holds a raw node pointer. This is sound here because the table it sits in is a
  // member of that same node.
  return [node, handler](const SrvRequest q, SrvResponse r) { return (node->*handler)(q, r); };
}

}  // namespace

// Commands missing from command_table, such as the entrance-guard and map-switching ones, fall to
// the unsupported branch of HandleRequest. floor_table has no floor 0: "B1" is -1 and "1F" is 1.
LiftControl::LiftControl()
    : rclcpp::Node("lift_control"),
      command_table{
          {lift_system::CMD_GET_TAKE_LIFT_INFO, Bound(this, &LiftControl::HandleGetTakeLiftInfo)},
          {lift_system::CMD_ORDER_LIFT, Bound(this, &LiftControl::HandleOrderLift)},
          {lift_system::CMD_GET_LIFT_STATUS, Bound(this, &LiftControl::HandleGetLiftStatus)},
          {lift_system::CMD_OPEN_LIFT_DOOR, Bound(this, &LiftControl::HandleOpenLiftDoor)},
          {lift_system::CMD_CLOSE_LIFT_DOOR, Bound(this, &LiftControl::HandleCloseLiftDoor)},
          {lift_system::CMD_END_TAKE_LIFT, Bound(this, &LiftControl::HandleEndTakeLift)},
          {lift_system::CMD_UPDATE_LIFT_SYSTEM_CONFIG,
           Bound(this, &LiftControl::HandleUpdateLiftSystemConfig)},
          {lift_system::CMD_GET_LIFT_SYSTEM_ID, Bound(this, &LiftControl::HandleGetLiftSystemId)},
          {lift_system::CMD_GET_DEVICE_STATUS, Bound(this, &LiftControl::HandleGetDeviceStatus)},
          {lift_system::CMD_ORDER_LIFT_DEV_API, Bound(this, &LiftControl::HandleDevOrderLift)},
          {lift_system::CMD_CLOSE_LIFT_DEV_API, Bound(this, &LiftControl::HandleDevCloseLiftDoor)},
      },
      floor_table{{"B2", -2}, {"B1", -1}, {"1F", 1}, {"2F", 2},
                  {"3F", 3},  {"4F", 4},  {"5F", 5}, {"6F", 6}} {
  const rcl_interfaces::msg::ParameterDescriptor descriptor;
  // Defaults to 0. Any value other than kLiftSystemWangLong leaves wanglong_params_
  // default-constructed and the account parameters undeclared.
  lift_system_id_ = static_cast<int>(declare_parameter<int64_t>("LiftSystem", 0, descriptor));
  if (lift_system_id_ == kLiftSystemWangLong) {
    // The project and robot ids have built-in defaults: they name an account but cannot log
    // in to it. The app secret, like the cloud's URL, app id and app code, has none and comes
    // from a parameters file.
    wanglong_params_.project_id =
        declare_parameter<std::string>("wanglong_project_id", "24132546", descriptor);
    wanglong_params_.robot_id =
        declare_parameter<std::string>("wanglong_robot_id", "727746337982", descriptor);
    wanglong_params_.app_secret =
        declare_parameter<std::string>("wanglong_app_secret", "", descriptor);
    wanglong_params_.url = declare_parameter<std::string>("wanglong_url", "", descriptor);
    wanglong_params_.appid = declare_parameter<std::string>("wanglong_appid", "", descriptor);
    wanglong_params_.appcode = declare_parameter<std::string>("wanglong_appcode", "", descriptor);
    wanglong_default_open_time_ =
        static_cast<int>(declare_parameter<int64_t>("wanglong_default_open_time", 30, descriptor));
  }
  sql_ip_ = declare_parameter<std::string>("sql_ip", "127.0.0.1", descriptor);
  sql_user_ = declare_parameter<std::string>("sql_user", "robot", descriptor);
  sql_pwd_ = declare_parameter<std::string>("sql_pwd", "", descriptor);
  // The 64-bit value is narrowed to 16 bits. 70000, for example, becomes 4464.
  sql_port_ = static_cast<uint16_t>(declare_parameter<int64_t>("sql_port", 3306, descriptor));
  sql_database_ = declare_parameter<std::string>("sql_database", "ROBOT", descriptor);
  // Read later through g_node when each cloud call is posted.
  curl_timeout_ = static_cast<int>(declare_parameter<int64_t>("curl_timeout", 30, descriptor));

  // The password is left out of this log line.
  RCLCPP_DEBUG(
      get_logger(), "lift_control node sql param, ip : %s, user : %s, port : %u, database : %s",
      sql_ip_.c_str(), sql_user_.c_str(), static_cast<unsigned>(sql_port_), sql_database_.c_str());
}

LiftControl::~LiftControl() = default;

// Always returns true, so the service always sends an answer. result is 1 only when the handler
// returns true. A missing lift system, an unknown command or a failing handler all give 0. data
// holds whatever the handler wrote.
bool LiftControl::HandleRequest(const SrvRequest request, SrvResponse response) {
  RCLCPP_INFO(NodeLogger(), "LiftControl::HandleRequest");
  if (!lift_system_) {
    LIFT_CONTROL_LOG_ERROR(kLiftSystemMissing, "lift_system is nullptr");
    response->result = 0;
    return true;
  }
  const auto handler = command_table.find(request->cmd);
  if (handler == command_table.end()) {
    LIFT_CONTROL_LOG_ERROR(kUnsupported, "lift control unsurported cmd : %d", request->cmd);
    response->result = 0;
    return true;
  }
  response->result = handler->second(request, response) ? 1 : 0;
  return true;
}

void LiftControl::SqlReconnect() {
  // Does nothing once connected. A failed connect is logged and tried again on the next call.
  if (sql_connected_) return;
  if (sql_client_.SqlConnect(sql_ip_.c_str(), sql_user_.c_str(), sql_pwd_.c_str(),
                             sql_database_.c_str(), sql_port_)) {
    sql_connected_ = true;
  } else {
    LIFT_CONTROL_LOG_ERROR(kSqlConnectFailed, "Reconnect sql failed");
  }
}

bool LiftControl::SqlConnectionCheck() {
  SqlReconnect();
  // Once connected, the client library's automatic reconnect is set off by the ping, so a
  // restarted server is reached again here.
  for (int tries = kPingTries; tries > 0;) {
    // Trace: tries goes 3 to 2 and the ping fails, so it logs 2 and sleeps. Next it goes to 1,
    // logs 1 and sleeps. The last round logs 0 and returns false without sleeping.
    --tries;
    if (sql_client_.Ping()) return true;
    LIFT_CONTROL_LOG_ERROR(kSqlDisconnected, "disconnect from sql, last retry times : %d", tries);
    if (tries > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return false;
}

}  // namespace lift_control
