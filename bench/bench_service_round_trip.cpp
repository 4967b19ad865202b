// Copyright 2026 lift_control authors
// One lift_control request in process: client, executor, HandleRequest, the handler and a
// lift system that answers at once, and the response back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "lift_control/lift_control_node.hpp"

namespace {

// Answers every operation at once, so the measurement is the node's own path.
class InstantLiftSystem : public lift_control::LiftSystemInterface {
 public:
  bool Init() override { return true; }
  bool GetTakeLiftInfo(const std::vector<lift_control::LiftCandidate>&, const int&, const int&,
                       lift_system::GetLiftInfoResp*) override {
    return true;
  }
  bool OrderLift(const lift_system::OrderLiftReq&, lift_system::OrderLiftResp* resp, const int&,
                 const int&, const int&) override {
    resp->set_status_code(lift_system::SUCCESS);
    return true;
  }
  bool GetLiftStatus(lift_system::GetLiftStatusResp*) override { return true; }
  bool OpenLiftDoor(const lift_system::OperateDoorReq&, lift_system::OperateDoorResp*) override {
    return true;
  }
  bool CloseLiftDoor(const lift_system::OperateDoorReq&, lift_system::OperateDoorResp*) override {
    return true;
  }
  bool EndTakeLift(const lift_system::EndLiftTaskReq&, lift_system::EndLiftTaskResp*) override {
    return true;
  }
  bool GetDeviceStatus(const lift_system::GetLiftDeviceStatusReq&,
                       lift_system::GetLiftDeviceStatusResp*) override {
    return true;
  }
  bool UpdateConfig(const lift_system::LiftSystemConfig&) override { return true; }
  void GetConfig(lift_control::WangLongParams*) override {}
};

// Creates a client on g_node each time the benchmark function runs. The wait allows for the
// spinner thread's executor, which main starts before the benchmarks run, to answer discovery; the
// wait is bounded at five seconds.
void BM_ServiceRoundTrip(benchmark::State& state) {
  auto client = g_node->create_client<lift_control::LiftControlSrv>("lift_control");
  if (!client->wait_for_service(std::chrono::seconds(5))) {
    state.SkipWithError("service not available");
    return;
  }
  auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
  request->cmd = lift_system::CMD_ORDER_LIFT_DEV_API;
  request->origin_floor = 1;
  request->target_floor = 5;
  request->lift_device_id = "L1";
  // Every iteration resends the same request object. future.get() blocks this thread while the
  // spinner thread runs the handler and returns the answer.
  for (auto _ : state) {
    auto future = client->async_send_request(request);
    // SkipWithError marks the run failed and leaves the loop running.
    if (future.get()->result != 1) state.SkipWithError("request failed");
  }
  // Counting one item per iteration makes the items-per-second figure read as round trips per
  // second.
  state.SetItemsProcessed(state.iterations());
}
// Real time is needed because the work happens on the spinner thread, so this thread's CPU time
// would undercount it.
BENCHMARK(BM_ServiceRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // benchmark::Initialize runs first and strips its own flags from argv, so ROS sees only the
  // rest.
  rclcpp::init(argc, argv);
  // WARN keeps per-request log lines out of the timing. A failure only clears the rcutils error
  // state.
  if (rcutils_logging_set_logger_level("lift_control", RCUTILS_LOG_SEVERITY_WARN) !=
      RCUTILS_RET_OK) {
    rcutils_reset_error();
  }
  g_node = std::make_shared<lift_control::LiftControl>();
  // The lift system is set before the service exists, so HandleRequest never refuses a command for
  // lack of one.
  g_node->lift_system_ = std::make_shared<InstantLiftSystem>();
  auto executor = std::make_shared<rclcpp::executors::SingleThreadedExecutor>();
  executor->add_node(g_node);
  auto service = g_node->create_service<lift_control::LiftControlSrv>(
      "lift_control",
      [node = g_node](const lift_control::SrvRequest request, lift_control::SrvResponse response) {
        node->HandleRequest(request, response);
      },
      rmw_qos_profile_services_default);
  std::thread spinner([executor] { executor->spin(); });

  benchmark::RunSpecifiedBenchmarks();

  // Cancelling lets spin() return so the join can finish. The node is released before
  // rclcpp::shutdown.
  executor->cancel();
  spinner.join();
  g_node.reset();
  rclcpp::shutdown();
  return 0;
}
