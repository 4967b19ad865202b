// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LIFT_CONTROL_NODE_HPP_
#define LIFT_CONTROL__LIFT_CONTROL_NODE_HPP_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lift_control/lift_system/lift_system_interface.hpp"
#include "lift_control/map_lookup.hpp"
#include "lift_control/sql_client.hpp"
#include "rclcpp/rclcpp.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace lift_control {

using LiftControlSrv = vantorel_protocol::srv::LiftControlSrv;
using SrvRequest = std::shared_ptr<LiftControlSrv::Request>;
using SrvResponse = std::shared_ptr<LiftControlSrv::Response>;

// The node: parameters, the lift_control service's command dispatch, the map lookups in
// work_map, and the lift system the commands are handed to.
class LiftControl : public rclcpp::Node {
 public:
  using CommandHandler = std::function<bool(const SrvRequest, SrvResponse)>;

  LiftControl();
  ~LiftControl() override;

  // The service callback: refuses every command while no lift system exists.
  bool HandleRequest(const SrvRequest request, SrvResponse response);

  bool HandleGetTakeLiftInfo(const SrvRequest request, SrvResponse response);
  bool HandleOrderLift(const SrvRequest request, SrvResponse response);
  bool HandleGetLiftStatus(const SrvRequest request, SrvResponse response);
  bool HandleOpenLiftDoor(const SrvRequest request, SrvResponse response);
  bool HandleCloseLiftDoor(const SrvRequest request, SrvResponse response);
  bool HandleEndTakeLift(const SrvRequest request, SrvResponse response);
  bool HandleUpdateLiftSystemConfig(const SrvRequest request, SrvResponse response);
  bool HandleGetLiftSystemId(const SrvRequest request, SrvResponse response);
  bool HandleGetDeviceStatus(const SrvRequest request, SrvResponse response);
  bool HandleDevOrderLift(const SrvRequest request, SrvResponse response);
  bool HandleDevCloseLiftDoor(const SrvRequest request, SrvResponse response);

  // Floor number of a map, from its work_map row's floor label.
  bool GetMapFloor(const std::string& map, int& floor);
  // Appends the lifts drawn on a map, in the order of its zones.
  bool GetMapLiftInfo(const std::string& map, std::vector<LiftPointInfo>* list);

  void SqlReconnect();
  // Reconnects if never connected, then pings up to three times, a second apart.
  bool SqlConnectionCheck();

  std::shared_ptr<LiftSystemInterface> lift_system_;
  int lift_system_id_ = 0;
  WangLongParams wanglong_params_;
  int wanglong_default_open_time_ = 30;
  std::string sql_ip_;
  std::string sql_user_;
  std::string sql_pwd_;
  uint16_t sql_port_ = 0;
  std::string sql_database_;
  int curl_timeout_ = 0;
  SqlClient sql_client_;
  std::unordered_map<int, CommandHandler> command_table;
  std::unordered_map<std::string, int> floor_table;
  bool sql_connected_ = false;

 private:
  std::vector<StationData> QueryMap(const std::string& map);
};

}  // namespace lift_control

// The process-wide node: set once by main before anything can use it.
extern std::shared_ptr<lift_control::LiftControl> g_node;

#endif  // LIFT_CONTROL__LIFT_CONTROL_NODE_HPP_
