// Copyright 2026 lift_control authors
// A lift system whose answers each test scripts, for the node's own tests.
#ifndef LIFT_CONTROL_TEST_SUPPORT_MOCK_LIFT_SYSTEM_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_MOCK_LIFT_SYSTEM_HPP_

#include <gmock/gmock.h>

#include <vector>

#include "lift_control/lift_system/lift_system_interface.hpp"

namespace lift_control::test {

// Each MOCK_METHOD replaces one method of LiftSystemInterface with gmock's generated version, so a
// test scripts answers with ON_CALL or EXPECT_CALL, and wrapping the mock in NiceMock or
// StrictMock decides whether unexpected calls are ignored or fail the test; each signature must
// match the interface exactly or override does not compile.
class MockLiftSystem : public LiftSystemInterface {
 public:
  MOCK_METHOD(bool, Init, (), (override));
  MOCK_METHOD(bool, GetTakeLiftInfo,
              (const std::vector<LiftCandidate>&, const int&, const int&,
               lift_system::GetLiftInfoResp*),
              (override));
  // The three trailing ints can be matched by value in an expectation, as in OrderLift(_, _, -1,
  // 4, open_time).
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
  // Returns void, so a default action leaves the given params untouched unless the test writes
  // them.
  MOCK_METHOD(void, GetConfig, (WangLongParams*), (override));
};

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_MOCK_LIFT_SYSTEM_HPP_
