// Copyright 2026 lift_control authors
// Command 10001 between two processes over DDS on loopback: the node executable called on
// lift_control_call's road, against a bare Cyclone DDS echo pair with the same types and QoS.
// Each call is timed on its own; median and p99 are reported as counters, and a run of alternate
// calls gives the ratio of the two medians under the same load.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare_dds/bare_service.hpp"
#include "lift_control/call/service_call.hpp"
#include "robot/lift_system.pb.h"
#include "support/child_process.hpp"
#include "support/silent_server.hpp"

namespace {

using lift_control::test::ChildProcess;
using Clock = std::chrono::steady_clock;
constexpr int kCalls = 5000;
constexpr int kWarmUpCalls = 200;
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCallTimeout = std::chrono::seconds(5);

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

double Micros(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

void Report(benchmark::State& state, const std::string& prefix, const std::vector<double>& micros) {
  state.counters[prefix + "median_us"] = Percentile(micros, 0.5);
  state.counters[prefix + "p99_us"] = Percentile(micros, 0.99);
}

// Both pairs, running side by side so that alternate calls see the same machine load.
class Pairs {
 public:
  using Srv = lift_control::LiftControlCaller::Srv;
  using Outcome = lift_control::LiftControlCaller::Outcome;

  // Empty when both answer; otherwise what failed.
  std::string Start() {
    if (mkdtemp(dir_) == nullptr) return "no temporary folder";
    // As the README starts it; command 10001 needs a lift system, whose cloud is unreachable.
    const std::string unreachable = std::to_string(lift_control::test::UnusedLoopbackPort());
    node_ = std::make_unique<ChildProcess>(
        LIFT_CONTROL_NODE_EXE,
        std::vector<std::string>{"--ros-args", "--params-file", LIFT_CONTROL_PARAMS_FILE, "-p",
                                 "LiftSystem:=1", "-p",
                                 "wanglong_url:=http://127.0.0.1:" + unreachable, "-p",
                                 "sql_port:=" + unreachable, "-p", "curl_timeout:=1"},
        dir_);
    caller_ = std::make_unique<lift_control::LiftControlCaller>("lift_control");
    if (caller_->WaitForService(Clock::now() + kStartTimeout) != Outcome::kAnswered) {
      return "node not found";
    }
    request_.cmd = lift_system::CMD_GET_LIFT_SYSTEM_ID;
    if (!CallNode()) return "node gave no answer";
    // The echo answers as many bytes as the node does.
    echo_ = std::make_unique<ChildProcess>(
        BENCH_DDS_ECHO_EXE,
        std::vector<std::string>{"bench_echo", std::to_string(response_.data.size())});
    bare_ = std::make_unique<bare_dds::EchoClient>("bench_echo");
    if (!bare_->WaitForServer(kStartTimeout)) return "echo server not found";
    for (int i = 0; i < kWarmUpCalls; ++i) {
      if (!CallNode() || !CallBare()) return "warm-up call got no answer";
    }
    return "";
  }
  ~Pairs() {
    bare_.reset();
    Stop(echo_.get());
    caller_.reset();
    Stop(node_.get());
    std::filesystem::remove_all(dir_);
  }

  bool CallNode() {
    return caller_->Call(request_, &response_, Clock::now() + kCallTimeout) == Outcome::kAnswered &&
           response_.result == 1;
  }
  bool CallBare() { return bare_->Call(lift_system::CMD_GET_LIFT_SYSTEM_ID, kCallTimeout); }

 private:
  // Ended as at a terminal; killed when it has not ended within five seconds.
  static void Stop(ChildProcess* child) {
    if (child == nullptr) return;
    child->Signal(SIGINT);
    child->Wait(std::chrono::seconds(5));
  }

  char dir_[32] = "/tmp/lift_control_bench_XXXXXX";
  std::unique_ptr<ChildProcess> node_;
  std::unique_ptr<lift_control::LiftControlCaller> caller_;
  std::unique_ptr<ChildProcess> echo_;
  std::unique_ptr<bare_dds::EchoClient> bare_;
  Srv::Request request_;
  Srv::Response response_;
};

Pairs* g_pairs = nullptr;
double g_ratio = 0;

// Times one call per iteration.
template <typename CallT>
void TimeCalls(benchmark::State& state, CallT call) {
  std::vector<double> micros;
  micros.reserve(kCalls);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!call()) {
      state.SkipWithError("call got no answer");
      return;
    }
    micros.push_back(Micros(Clock::now() - start));
  }
  Report(state, "", micros);
}

void BM_NodeRoundTrip(benchmark::State& state) {
  TimeCalls(state, [] { return g_pairs->CallNode(); });
}
BENCHMARK(BM_NodeRoundTrip)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareCyclonePair(benchmark::State& state) {
  TimeCalls(state, [] { return g_pairs->CallBare(); });
}
BENCHMARK(BM_BareCyclonePair)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One call of each per iteration, each timed: the ratio of medians under the same load.
void BM_NodeThenBare(benchmark::State& state) {
  std::vector<double> node;
  std::vector<double> bare;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool node_answered = g_pairs->CallNode();
    const auto middle = Clock::now();
    const bool bare_answered = g_pairs->CallBare();
    const auto end = Clock::now();
    if (!node_answered || !bare_answered) {
      state.SkipWithError("call got no answer");
      return;
    }
    node.push_back(Micros(middle - start));
    bare.push_back(Micros(end - middle));
  }
  Report(state, "node_", node);
  Report(state, "bare_", bare);
  g_ratio = Percentile(node, 0.5) / Percentile(bare, 0.5);
  state.counters["median_ratio"] = g_ratio;
}
BENCHMARK(BM_NodeThenBare)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // ROS_LOCALHOST_ONLY=1 and a domain of its own are set before main (ros_test_domain.cpp),
  // and the node and the echo server inherit them.
  std::printf("ROS_DOMAIN_ID=%s ROS_LOCALHOST_ONLY=%s\n", std::getenv("ROS_DOMAIN_ID"),
              std::getenv("ROS_LOCALHOST_ONLY"));
  benchmark::Initialize(&argc, argv);
  rclcpp::init(argc, argv);
  int status = 0;
  {
    Pairs pairs;
    const std::string failure = pairs.Start();
    if (failure.empty()) {
      g_pairs = &pairs;
      benchmark::RunSpecifiedBenchmarks();
      g_pairs = nullptr;
    } else {
      std::fprintf(stderr, "bench_dds_round_trip: %s\n", failure.c_str());
      status = 1;
    }
  }
  benchmark::Shutdown();
  rclcpp::shutdown();
  if (g_ratio > 0) {
    std::printf("node median / bare pair median, alternate calls: %.2f (goal: at most 1.3)\n",
                g_ratio);
  }
  return status;
}
