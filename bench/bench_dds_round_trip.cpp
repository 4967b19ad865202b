// Copyright 2026 lift_control authors
// Command 10001 between two processes over DDS on loopback: the node executable called on
// lift_control_call's road, against a bare Cyclone DDS echo pair with the same types and QoS.
// Each call is timed on its own; median and p99 are reported as counters.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bare_dds/bare_service.hpp"
#include "lift_control/call/service_call.hpp"
#include "robot/lift_system.pb.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 5000;
constexpr int kWarmUpCalls = 200;
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCallTimeout = std::chrono::seconds(5);

size_t g_reply_bytes = 64;  // the node's answer size, once measured
double g_node_median = 0;
double g_bare_median = 0;

// A program of the build as a child process, output discarded; ended with SIGINT.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& work_dir = "") {
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(126);
      execv(raw[0], raw.data());
      _exit(127);
    }
  }
  ~Child() {
    kill(pid_, SIGINT);
    for (int i = 0; i < 500; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// A loopback port nothing listens on: the node's cloud and database refuse at once.
int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

void Report(benchmark::State& state, const std::vector<double>& micros, double* median) {
  *median = Percentile(micros, 0.5);
  state.counters["median_us"] = *median;
  state.counters["p99_us"] = Percentile(micros, 0.99);
}

// Times one call per iteration after a warm-up; call returns false on a lost call.
template <typename CallT>
void TimeCalls(benchmark::State& state, CallT call, double* median) {
  for (int i = 0; i < kWarmUpCalls; ++i) {
    if (!call()) {
      state.SkipWithError("warm-up call got no answer");
      return;
    }
  }
  std::vector<double> micros;
  micros.reserve(kCalls);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!call()) {
      state.SkipWithError("call got no answer");
      return;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  Report(state, micros, median);
}

void BM_NodeRoundTrip(benchmark::State& state) {
  char dir[] = "/tmp/lift_control_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The middleware lives for this benchmark only, so the bare pair after it sets up its own.
  rclcpp::init(0, nullptr);
  {
    // As the README starts it; command 10001 needs a lift system, whose cloud is left unreachable.
    const std::string unreachable = std::to_string(UnusedPort());
    Child node({LIFT_CONTROL_NODE_EXE, "--ros-args", "--params-file", LIFT_CONTROL_PARAMS_FILE,
                "-p", "LiftSystem:=1", "-p", "wanglong_url:=http://127.0.0.1:" + unreachable, "-p",
                "sql_port:=" + unreachable, "-p", "curl_timeout:=1"},
               dir);
    lift_control::LiftControlCaller caller("lift_control");
    using Outcome = lift_control::LiftControlCaller::Outcome;
    if (caller.WaitForService(Clock::now() + kStartTimeout) != Outcome::kAnswered) {
      state.SkipWithError("node not found");
    } else {
      lift_control::LiftControlCaller::Srv::Request request;
      request.cmd = lift_system::CMD_GET_LIFT_SYSTEM_ID;
      lift_control::LiftControlCaller::Srv::Response response;
      TimeCalls(
          state,
          [&] {
            return caller.Call(request, &response, Clock::now() + kCallTimeout) ==
                       Outcome::kAnswered &&
                   response.result == 1;
          },
          &g_node_median);
      g_reply_bytes = response.data.size();
    }
  }
  rclcpp::shutdown();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NodeRoundTrip)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareCyclonePair(benchmark::State& state) {
  Child echo({BENCH_DDS_ECHO_EXE, "bench_echo", std::to_string(g_reply_bytes)});
  bare_dds::EchoClient client("bench_echo");
  if (!client.WaitForServer(kStartTimeout)) {
    state.SkipWithError("echo server not found");
    return;
  }
  TimeCalls(
      state, [&] { return client.Call(lift_system::CMD_GET_LIFT_SYSTEM_ID, kCallTimeout); },
      &g_bare_median);
}
BENCHMARK(BM_BareCyclonePair)->Iterations(kCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // ROS_LOCALHOST_ONLY=1 and a domain of its own are set before main (ros_test_domain.cpp),
  // and the node and the echo server inherit them.
  std::printf("ROS_DOMAIN_ID=%s ROS_LOCALHOST_ONLY=%s\n", std::getenv("ROS_DOMAIN_ID"),
              std::getenv("ROS_LOCALHOST_ONLY"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_node_median > 0 && g_bare_median > 0) {
    std::printf("node median / bare pair median: %.2f (goal: at most 1.3)\n",
                g_node_median / g_bare_median);
  }
  return 0;
}
