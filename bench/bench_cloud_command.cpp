// Copyright 2026 lift_control authors
// One cloud command, CMD_GET_LIFT_STATUS, through the node's service callback path against
// the fake lift cloud over HTTPS on loopback, side by side with a bare libcurl client that
// posts the same request to the same fake on the one connection it keeps. Reported per call:
// wall time, the CPU time of the calling threads (for the node the caller and the executor;
// the fake's server threads are left out of both), and the connections the fake accepted.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lift_control/lift_control_node.hpp"
#include "lift_control/lift_system/wanglong_lift_system.hpp"
#include "lift_control/lift_system_setup.hpp"
#include "support/fake_cloud.hpp"

namespace {

using lift_control::WangLongLiftSystem;
using lift_control::test::CloudRequest;
using lift_control::test::FakeCloud;

constexpr char kSecret[] = "0123456789abcdef";
constexpr char kToken[] = "abcd0123456789token";
constexpr char kTaskInfoPath[] = "/api/cloud/elevator/getTaskInfo";

FakeCloud* g_cloud = nullptr;
clockid_t g_executor_clock;

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool Ca(const char* action) {
  const std::string command = std::string("bash ") + LIFT_CONTROL_TEST_CA_SCRIPT + " " + action +
                              " " + LIFT_CONTROL_BENCH_CA_DIR + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// Runs this program again, with its arguments, through the tests' launcher, which trusts the
// test CA in a mount namespace of the run's own; returns its exit status.
int RunTrustingTestCa(char** argv) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  std::vector<char*> args = {const_cast<char*>("bash"),
                             const_cast<char*>(LIFT_CONTROL_WITH_TEST_CA_SCRIPT), self};
  for (char** arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Per-call figures that google-benchmark's own CPU time (the calling thread's) does not give.
void Report(benchmark::State& state, double cpu_seconds, size_t connections) {
  state.counters["cpu_us"] =
      benchmark::Counter(cpu_seconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["connections"] = static_cast<double>(connections);
  state.counters["conn_per_100_calls"] =
      100.0 * static_cast<double>(connections) / static_cast<double>(state.iterations());
}

void BM_ServiceGetLiftStatus(benchmark::State& state) {
  auto client = g_node->create_client<lift_control::LiftControlSrv>("lift_control");
  if (!client->wait_for_service(std::chrono::seconds(5))) {
    state.SkipWithError("service not available");
    return;
  }
  auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
  request->cmd = lift_system::CMD_GET_LIFT_STATUS;
  const size_t connections = g_cloud->connections();
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) + CpuSeconds(g_executor_clock);
  for (auto _ : state) {
    auto future = client->async_send_request(request);
    lift_system::GetLiftStatusResp resp;
    if (!resp.ParseFromString(future.get()->data) || resp.status_code() != lift_system::SUCCESS) {
      state.SkipWithError("command failed");
      break;
    }
  }
  Report(state, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) + CpuSeconds(g_executor_clock) - cpu,
         g_cloud->connections() - connections);
}

// The service path alone: a command the node answers without the cloud.
void BM_ServiceGetLiftSystemId(benchmark::State& state) {
  auto client = g_node->create_client<lift_control::LiftControlSrv>("lift_control");
  if (!client->wait_for_service(std::chrono::seconds(5))) {
    state.SkipWithError("service not available");
    return;
  }
  auto request = std::make_shared<lift_control::LiftControlSrv::Request>();
  request->cmd = lift_system::CMD_GET_LIFT_SYSTEM_ID;
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) + CpuSeconds(g_executor_clock);
  for (auto _ : state) {
    if (client->async_send_request(request).get()->result != 1) {
      state.SkipWithError("command failed");
      break;
    }
  }
  Report(state, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) + CpuSeconds(g_executor_clock) - cpu, 0);
}

// The lift system's part of the command alone, without the service transport: called from
// this thread while the executor idles, so the client is still used by one thread at a time.
void BM_ClientGetLiftStatus(benchmark::State& state) {
  const size_t connections = g_cloud->connections();
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    lift_system::GetLiftStatusResp resp;
    if (!g_node->lift_system_->GetLiftStatus(&resp) || resp.status_code() != lift_system::SUCCESS) {
      state.SkipWithError("command failed");
      break;
    }
  }
  Report(state, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu, g_cloud->connections() - connections);
}

// The request the node sends for the command, built once with the node's own envelope.
std::string TaskInfoBody() {
  const lift_control::CloudParams params = {{"appCode", "code-3"},
                                            {"robotId", "robot-9"},
                                            {"requestId", "0123456789abcdefghijklmnopqrstuv"},
                                            {"timestamp", "1700000000000"}};
  std::string cipher;
  WangLongLiftSystem::AESEncrypt(WangLongLiftSystem::GeneralPlaintext(params), kSecret, &cipher);
  return "encryptScript=" + WangLongLiftSystem::UrlEncode(cipher) +
         "&token=" + WangLongLiftSystem::UrlEncode(kToken);
}

size_t Append(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

void BM_BareCurl(benchmark::State& state) {
  const std::string url = g_cloud->url() + kTaskInfoPath;
  const std::string form = TaskInfoBody();
  std::string body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  const size_t connections = g_cloud->connections();
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    body.clear();
    long status = 0;
    if (curl_easy_perform(easy) != CURLE_OK ||
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200 ||
        body.empty()) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  Report(state, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu, g_cloud->connections() - connections);
  curl_easy_cleanup(easy);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ca_dir = LIFT_CONTROL_BENCH_CA_DIR;
  // The fake's certificate is signed by a throw-away CA that only this run trusts, as in the
  // tests: the program makes the CA, then runs again inside the launcher's mount namespace.
  if (getenv("LIFT_CONTROL_TEST_CA_CERTS") == nullptr) {
    if (!Ca("setup")) {
      std::fprintf(stderr, "cannot make the test CA\n");
      Ca("cleanup");
      return 1;
    }
    setenv("LIFT_CONTROL_TEST_CA_CERTS", (ca_dir + "/certs").c_str(), 1);
    const int status = RunTrustingTestCa(argv);
    Ca("cleanup");
    return status;
  }
  benchmark::Initialize(&argc, argv);
  setenv("LIFT_CONTROL_TEST_TLS_CERT", (ca_dir + "/server.crt").c_str(), 1);
  setenv("LIFT_CONTROL_TEST_TLS_KEY", (ca_dir + "/server.key").c_str(), 1);
  curl_global_init(CURL_GLOBAL_ALL);
  int status = 1;
  {
    // Kept connections stay open for a minute of idling, as web servers keep them, so the
    // benchmarks running in between do not close the node's.
    FakeCloud cloud(kSecret, FakeCloud::Transport::kHttps, std::chrono::seconds(60));
    g_cloud = &cloud;
    cloud.SetHandler([&cloud](const CloudRequest& r) {
      return cloud.Ok(r, R"({"step":"2","deviceUnique":"L1"})");
    });
    const std::string url = "wanglong_url:=" + cloud.url();
    const std::string secret = std::string("wanglong_app_secret:=") + kSecret;
    const char* ros_args[] = {"bench", "--ros-args",
                              "-p",    "LiftSystem:=1",
                              "-p",    url.c_str(),
                              "-p",    secret.c_str(),
                              "-p",    "wanglong_robot_id:=robot-9",
                              "-p",    "wanglong_appcode:=code-3"};
    rclcpp::init(static_cast<int>(sizeof(ros_args) / sizeof(ros_args[0])), ros_args);
    // The INFO lines of every call (eight of them) are left out, as on a robot logging warnings.
    if (rcutils_logging_set_logger_level("lift_control", RCUTILS_LOG_SEVERITY_WARN) !=
        RCUTILS_RET_OK) {
      rcutils_reset_error();
    }
    g_node = std::make_shared<lift_control::LiftControl>();
    auto system = lift_control::InstallWangLongLiftSystem();
    system->wl_config_.set_token(kToken);
    auto executor = std::make_shared<rclcpp::executors::SingleThreadedExecutor>();
    executor->add_node(g_node);
    auto service = g_node->create_service<lift_control::LiftControlSrv>(
        "lift_control",
        [node = g_node](const lift_control::SrvRequest request,
                        lift_control::SrvResponse response) {
          node->HandleRequest(request, response);
        },
        rmw_qos_profile_services_default);
    std::thread spinner([executor] { executor->spin(); });
    if (pthread_getcpuclockid(spinner.native_handle(), &g_executor_clock) == 0) {
      benchmark::RegisterBenchmark("BM_ServiceGetLiftStatus", BM_ServiceGetLiftStatus)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark("BM_ServiceGetLiftSystemId", BM_ServiceGetLiftSystemId)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark("BM_ClientGetLiftStatus", BM_ClientGetLiftStatus)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark("BM_BareCurl", BM_BareCurl)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RunSpecifiedBenchmarks();
      status = 0;
    }
    executor->cancel();
    spinner.join();
    service.reset();
    system.reset();
    g_node.reset();
    rclcpp::shutdown();
    g_cloud = nullptr;
  }
  curl_global_cleanup();
  return status;
}
