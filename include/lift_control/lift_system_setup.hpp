// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LIFT_SYSTEM_SETUP_HPP_
#define LIFT_CONTROL__LIFT_SYSTEM_SETUP_HPP_

#include <memory>

#include "lift_control/lift_system/wanglong_lift_system.hpp"

namespace lift_control {

// Start-up wiring: what joins the node, its database and its lift system once the node exists.

// Gives g_node its lift system (parameter LiftSystem 1): creates the WangLong cloud client,
// opens the database and initialises the client's token. Runs once, before the service exists.
void LiftControlSystemInit();

// Creates the client with the account of g_node's parameters and makes it g_node's lift
// system; the first step of LiftControlSystemInit.
std::shared_ptr<WangLongLiftSystem> InstallWangLongLiftSystem();

}  // namespace lift_control

#endif  // LIFT_CONTROL__LIFT_SYSTEM_SETUP_HPP_
