// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__LIFT_SYSTEM__LIFT_SYSTEM_INTERFACE_HPP_
#define LIFT_CONTROL__LIFT_SYSTEM__LIFT_SYSTEM_INTERFACE_HPP_

#include <string>
#include <vector>

#include "robot/inner_task_center.pb.h"
#include "robot/lift_system.pb.h"

namespace lift_control {

// A lift that both the origin map and the target map know, with the four points of the
// floor change.
struct LiftCandidate {
  std::string lift_id;
  task_center::ElevatorPointSet point_set;
};

// The lift-cloud account strings the node keeps and reports back to its clients.
struct WangLongParams {
  std::string project_id;
  std::string robot_id;
  std::string app_secret;
  std::string url;
  std::string appid;
  std::string appcode;
};

// The one pair of converters between the account and the two messages that carry it: the
// stored record (whose token, sign and time are no part of the account) and the service's
// configuration message. SetAccount writes all six fields.
WangLongParams AccountOf(const lift_system::WanglongConfig& record);
WangLongParams AccountOf(const lift_system::LiftSystemConfig& message);
void SetAccount(const WangLongParams& account, lift_system::WanglongConfig* record);
void SetAccount(const WangLongParams& account, lift_system::LiftSystemConfig* message);

// The lift system behind the command handlers. Every operation leaves a meaningful
// status_code in its response, false results included: clients read only that.
class LiftSystemInterface {
 public:
  virtual bool Init() = 0;
  virtual bool GetTakeLiftInfo(const std::vector<LiftCandidate>& candidates,
                               const int& origin_floor, const int& target_floor,
                               lift_system::GetLiftInfoResp* resp) = 0;
  virtual bool OrderLift(const lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp,
                         const int& origin_floor, const int& target_floor,
                         const int& open_time) = 0;
  virtual bool GetLiftStatus(lift_system::GetLiftStatusResp* resp) = 0;
  virtual bool OpenLiftDoor(const lift_system::OperateDoorReq& req,
                            lift_system::OperateDoorResp* resp) = 0;
  virtual bool CloseLiftDoor(const lift_system::OperateDoorReq& req,
                             lift_system::OperateDoorResp* resp) = 0;
  virtual bool EndTakeLift(const lift_system::EndLiftTaskReq& req,
                           lift_system::EndLiftTaskResp* resp) = 0;
  virtual bool GetDeviceStatus(const lift_system::GetLiftDeviceStatusReq& req,
                               lift_system::GetLiftDeviceStatusResp* resp) = 0;
  virtual bool UpdateConfig(const lift_system::LiftSystemConfig& config) = 0;
  virtual void GetConfig(WangLongParams* out) = 0;

 protected:
  // Owners hold the concrete type (a shared_ptr made from it), never delete through here.
  ~LiftSystemInterface() = default;
};

}  // namespace lift_control

#endif  // LIFT_CONTROL__LIFT_SYSTEM__LIFT_SYSTEM_INTERFACE_HPP_
