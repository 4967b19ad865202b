// Copyright 2026 lift_control authors
#include "lift_control/lift_system_setup.hpp"

#include <iostream>
#include <memory>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/log.hpp"
#include "rclcpp/rclcpp.hpp"

namespace lift_control {

std::shared_ptr<WangLongLiftSystem> InstallWangLongLiftSystem() {
  auto system = std::make_shared<WangLongLiftSystem>();
  SetAccount(g_node->wanglong_params_, &system->wl_config_);
  // Stored before Init: Init reports the account back through the node's lift system.
  g_node->lift_system_ = system;
  return system;
}

void LiftControlSystemInit() {
  InstallWangLongLiftSystem();

  if (g_node->sql_client_.SqlConnect(g_node->sql_ip_.c_str(), g_node->sql_user_.c_str(),
                                     g_node->sql_pwd_.c_str(), g_node->sql_database_.c_str(),
                                     g_node->sql_port_)) {
    g_node->sql_connected_ = true;
  } else {
    LIFT_CONTROL_LOG_ERROR(kSqlConnectFailed, "Connect sql failed");
    std::cout << "connect mysql failed" << std::endl;
  }
  // A stop that came while the database was awaited ends start-up here, without a login.
  if (!rclcpp::ok()) return;
  // A failed first login is not fatal: the hourly check and a config update try again.
  g_node->lift_system_->Init();
}

}  // namespace lift_control
