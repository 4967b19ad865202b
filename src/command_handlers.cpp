// Copyright 2026 lift_control authors
#include <string>
#include <vector>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/log.hpp"

namespace lift_control {

namespace {

// Writes the command's answer; the service response carries it whatever the verdict.
template <typename Message>
bool Answer(const Message& message, const SrvResponse& response, bool verdict) {
  message.SerializeToString(&response->data);
  return verdict;
}

// The common road of a command: parse its request message, let work fill the response
// message, and answer with it. A request that does not parse is answered with
// REQ_PARSE_FAILED in the command's response message.
template <typename Request, typename Response, typename Work>
bool Handle(const char* handler, const SrvRequest& request, const SrvResponse& response,
            Work work) {
  Request req;
  Response resp;
  if (!req.ParseFromString(request->data)) {
    LIFT_CONTROL_LOG_ERROR(kParseFailed, "%s req parse failed", handler);
    resp.set_status_code(lift_system::REQ_PARSE_FAILED);
    return Answer(resp, response, false);
  }
  return Answer(resp, response, work(req, &resp));
}

// The road of a command whose request goes, unchanged, to one operation of the lift system.
template <typename Request, typename Response>
bool Forward(const char* handler, bool (LiftSystemInterface::*operation)(const Request&, Response*),
             LiftSystemInterface* system, const SrvRequest& request, const SrvResponse& response) {
  return Handle<Request, Response>(handler, request, response,
                                   [system, operation](const Request& req, Response* resp) {
                                     return (system->*operation)(req, resp);
                                   });
}

// The floors of the request's origin and target maps; when either is unknown the response
// says LACK_FLOOR_INFOMATION.
template <typename Request, typename Response>
bool MapFloors(const Request& req, Response* resp, int* origin_floor, int* target_floor) {
  if (g_node->GetMapFloor(req.origin_map(), *origin_floor) &&
      g_node->GetMapFloor(req.target_map(), *target_floor)) {
    return true;
  }
  resp->set_status_code(lift_system::LACK_FLOOR_INFOMATION);
  return false;
}

// The app secret is write-only: any caller of the service may read these answers, and an
// update with an empty secret keeps the one in force, so a read-modify-write keeps it too.
lift_system::LiftSystemConfig PublicConfig(const WangLongParams& params) {
  lift_system::LiftSystemConfig config;
  SetAccount(params, &config);
  config.clear_wl_app_secret();
  return config;
}

// Lifts both maps know, in the origin map's order; each origin entry takes the first
// target entry with the same id.
std::vector<LiftCandidate> CommonLifts(const std::vector<LiftPointInfo>& origin,
                                       const std::vector<LiftPointInfo>& target) {
  std::vector<LiftCandidate> candidates;
  for (const LiftPointInfo& from : origin) {
    for (const LiftPointInfo& to : target) {
      if (to.lift_id != from.lift_id) continue;
      LiftCandidate candidate;
      candidate.lift_id = from.lift_id;
      candidate.point_set.mutable_ori_map_wait_lift_point()->CopyFrom(from.wait_lift_point);
      candidate.point_set.mutable_ori_map_take_lift_point()->CopyFrom(from.take_lift_point);
      candidate.point_set.mutable_tar_map_take_lift_point()->CopyFrom(to.take_lift_point);
      candidate.point_set.mutable_tar_map_wait_lift_point()->CopyFrom(to.wait_lift_point);
      candidates.push_back(std::move(candidate));
      break;
    }
  }
  return candidates;
}

}  // namespace

bool LiftControl::HandleGetTakeLiftInfo(const SrvRequest request, SrvResponse response) {
  using lift_system::GetLiftInfoResp;
  return Handle<lift_system::GetLiftInfoReq, GetLiftInfoResp>(
      "HandleGetTakeLiftInfo", request, response,
      [this](const lift_system::GetLiftInfoReq& req, GetLiftInfoResp* resp) {
        int origin_floor = 0;
        int target_floor = 0;
        if (!MapFloors(req, resp, &origin_floor, &target_floor)) return false;
        std::vector<LiftPointInfo> origin_lifts;
        std::vector<LiftPointInfo> target_lifts;
        if (!g_node->GetMapLiftInfo(req.origin_map(), &origin_lifts) ||
            !g_node->GetMapLiftInfo(req.target_map(), &target_lifts)) {
          resp->set_status_code(lift_system::LIFT_NODE_ERROR);
          return false;
        }
        const std::vector<LiftCandidate> candidates = CommonLifts(origin_lifts, target_lifts);
        if (candidates.empty()) {
          LIFT_CONTROL_LOG_ERROR(kUnsupported,
                                 "origin map [%s] and target map [%s] not have a common elevator",
                                 req.origin_map().c_str(), req.target_map().c_str());
          resp->set_status_code(lift_system::UNREACHABLE_TARGET_MAP);
          return false;
        }
        return lift_system_->GetTakeLiftInfo(candidates, origin_floor, target_floor, resp);
      });
}

bool LiftControl::HandleOrderLift(const SrvRequest request, SrvResponse response) {
  return Handle<lift_system::OrderLiftReq, lift_system::OrderLiftResp>(
      "HandleOrderLift", request, response,
      [this](const lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp) {
        int origin_floor = 0;
        int target_floor = 0;
        if (!MapFloors(req, resp, &origin_floor, &target_floor)) return false;
        resp->set_origin_floor(origin_floor);
        resp->set_target_floor(target_floor);
        // A non-positive open time lets the lift system use its configured default.
        const int open_time = -1;
        return lift_system_->OrderLift(req, resp, origin_floor, target_floor, open_time);
      });
}

bool LiftControl::HandleGetLiftStatus(const SrvRequest, SrvResponse response) {
  lift_system::GetLiftStatusResp resp;
  return Answer(resp, response, lift_system_->GetLiftStatus(&resp));
}

bool LiftControl::HandleOpenLiftDoor(const SrvRequest q, SrvResponse r) {
  return Forward("HandleOpenLiftDoor", &LiftSystemInterface::OpenLiftDoor, lift_system_.get(), q,
                 r);
}

// Holding and releasing the doors is one cloud call whose request says which.
bool LiftControl::HandleCloseLiftDoor(const SrvRequest q, SrvResponse r) {
  return Forward("HandleCloseLiftDoor", &LiftSystemInterface::OpenLiftDoor, lift_system_.get(), q,
                 r);
}

bool LiftControl::HandleEndTakeLift(const SrvRequest q, SrvResponse r) {
  return Forward("HandleEndTakeLift", &LiftSystemInterface::EndTakeLift, lift_system_.get(), q, r);
}

bool LiftControl::HandleGetDeviceStatus(const SrvRequest q, SrvResponse r) {
  return Forward("HandleGetDeviceStatus", &LiftSystemInterface::GetDeviceStatus, lift_system_.get(),
                 q, r);
}

bool LiftControl::HandleUpdateLiftSystemConfig(const SrvRequest request, SrvResponse response) {
  lift_system::LiftSystemConfig update;
  if (!update.ParseFromString(request->data)) {
    LIFT_CONTROL_LOG_ERROR(kParseFailed, "HandleUpdateLiftSystemConfig req parse failed");
    return false;
  }
  // The answer is the configuration in force before the update.
  const lift_system::LiftSystemConfig current = PublicConfig(wanglong_params_);
  return Answer(current, response, lift_system_->UpdateConfig(update));
}

bool LiftControl::HandleGetLiftSystemId(const SrvRequest, SrvResponse response) {
  lift_system::GetLiftSystemIdResp resp;
  resp.set_id(static_cast<lift_system::LiftSystemId>(lift_system_id_));
  *resp.mutable_config() = PublicConfig(wanglong_params_);
  return Answer(resp, response, true);
}

bool LiftControl::HandleDevOrderLift(const SrvRequest request, SrvResponse response) {
  return Handle<lift_system::OrderLiftReq, lift_system::OrderLiftResp>(
      "HandleDevOrderLift", request, response,
      [this, &request](lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp) {
        resp->set_origin_floor(request->origin_floor);
        resp->set_target_floor(request->target_floor);
        req.set_lift_device_id(request->lift_device_id);
        return lift_system_->OrderLift(req, resp, request->origin_floor, request->target_floor,
                                       request->open_time);
      });
}

bool LiftControl::HandleDevCloseLiftDoor(const SrvRequest request, SrvResponse response) {
  return Handle<lift_system::OperateDoorReq, lift_system::OperateDoorResp>(
      "HandleDevCloseLiftDoor", request, response,
      [this, &request](lift_system::OperateDoorReq& req, lift_system::OperateDoorResp* resp) {
        req.set_lift_device_id(request->lift_device_id);
        req.set_robot_in_lift(false);
        req.set_open_door(false);
        req.set_open_door_time(0);
        return lift_system_->CloseLiftDoor(req, resp);
      });
}

}  // namespace lift_control
