// Copyright 2026 lift_control authors
// Shared pieces of the node's tests: ROS start-up with arguments, log capture and a
// scripted lift system.
#ifndef NODE_TEST_SUPPORT_HPP_
#define NODE_TEST_SUPPORT_HPP_

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/lift_system_interface.hpp"
#include "rcutils/logging.h"

namespace node_test {

// (Re)initialises ROS with "--ros-args" followed by the given arguments, so the next node
// sees them as command-line overrides.
void InitRos(const std::vector<std::string>& ros_args = {});

// Creates the node under the given overrides and publishes it as g_node, as main does.
std::shared_ptr<lift_control::LiftControl> MakeNode(const std::vector<std::string>& ros_args = {});

struct LogLine {
  int severity;
  std::string name;
  std::string format;
  std::string text;
};

// Collects every line written through rcutils while alive, at every severity.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<LogLine>& lines() const;
  // Lines whose formatted text contains the fragment.
  std::vector<LogLine> Matching(const std::string& fragment) const;
  // Formatted texts of the ERROR lines, in order.
  std::vector<std::string> Errors() const;
  void Clear();

 private:
  rcutils_logging_output_handler_t previous_;
  int previous_level_;
};

// A lift system whose answers each test scripts.
class MockLiftSystem : public lift_control::LiftSystemInterface {
 public:
  MOCK_METHOD(bool, Init, (), (override));
  MOCK_METHOD(bool, GetTakeLiftInfo,
              (const std::vector<lift_control::LiftCandidate>&, const int&, const int&,
               lift_system::GetLiftInfoResp*),
              (override));
  MOCK_METHOD(bool, OrderLift,
              (const lift_system::OrderLiftReq&, lift_system::OrderLiftResp*, const int&,
               const int&, const int&),
              (override));
  MOCK_METHOD(bool, GetLiftStatus, (lift_system::GetLiftStatusResp*), (override));
  MOCK_METHOD(bool, OpenLiftDoor,
              (const lift_system::OperateDoorReq&, lift_system::OperateDoorResp*), (override));
  MOCK_METHOD(bool, CloseLiftDoor,
              (const lift_system::OperateDoorReq&, lift_system::OperateDoorResp*), (override));
  MOCK_METHOD(bool, EndTakeLift,
              (const lift_system::EndLiftTaskReq&, lift_system::EndLiftTaskResp*), (override));
  MOCK_METHOD(bool, GetDeviceStatus,
              (const lift_system::GetLiftDeviceStatusReq&, lift_system::GetLiftDeviceStatusResp*),
              (override));
  MOCK_METHOD(bool, UpdateConfig, (const lift_system::LiftSystemConfig&), (override));
  MOCK_METHOD(void, GetConfig, (lift_control::WangLongParams*), (override));
};

// Sends one request straight through the node's service callback.
lift_control::LiftControlSrv::Response Call(lift_control::LiftControl& node, int cmd,
                                            const std::string& data = "");

}  // namespace node_test

#endif  // NODE_TEST_SUPPORT_HPP_
