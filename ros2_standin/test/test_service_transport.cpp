// Copyright 2026 lift_control authors
// The stand-in's services and clients over Cyclone DDS: large binary data between processes,
// clients whose request numbers collide, a client that dies mid-call, a request of the wrong
// shape, DDS start-up failures, and waiting for a service while the context goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "rclcpp/rclcpp.hpp"
#include "rcutils/logging.h"
#include "support/child_process.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

// A second service type that needs nothing but this: it claims the lift service's DDS type
// names but sends only `cmd`, so the lift service cannot read its requests.
struct ShortSrv {
  struct Request {
    using SharedPtr = std::shared_ptr<Request>;
    int32_t cmd = 0;
  };
  struct Response {
    using SharedPtr = std::shared_ptr<Response>;
    int32_t result = 0;
  };
};

namespace rosidl_typesupport_standin {
template <>
struct ServiceTypeSupport<ShortSrv> {
  static constexpr const char* kRequestTypeName =
      "vantorel_protocol::srv::dds_::LiftControlSrv_Request_";
  static constexpr const char* kResponseTypeName =
      "vantorel_protocol::srv::dds_::LiftControlSrv_Response_";
  static void Write(const ShortSrv::Request& request, CdrWriter* out) { out->Int32(request.cmd); }
  static bool Read(CdrReader* in, ShortSrv::Request* request) { return in->Int32(&request->cmd); }
  static void Write(const ShortSrv::Response& response, CdrWriter* out) {
    out->Int32(response.result);
  }
  static bool Read(CdrReader* in, ShortSrv::Response* response) {
    return in->Int32(&response->result);
  }
};
}  // namespace rosidl_typesupport_standin

namespace {

using vantorel_protocol::srv::LiftControlSrv;
using namespace std::chrono_literals;

std::mutex g_errors_mutex;
std::vector<std::string> g_errors;

void CaptureErrors(const rcutils_log_location_t*, int severity, const char*,
                   rcutils_time_point_value_t, const char* format, va_list* args) {
  if (severity < RCUTILS_LOG_SEVERITY_ERROR) return;
  char buffer[512];
  va_list copy;
  va_copy(copy, *args);
  std::vsnprintf(buffer, sizeof(buffer), format, copy);
  va_end(copy);
  std::lock_guard<std::mutex> lock(g_errors_mutex);
  g_errors.emplace_back(buffer);
}

std::vector<std::string> Errors() {
  std::lock_guard<std::mutex> lock(g_errors_mutex);
  return g_errors;
}

using lift_control::test::ChildProcess;

// service_peer in a process of its own.
std::unique_ptr<ChildProcess> StartPeer(const std::vector<std::string>& args) {
  return std::make_unique<ChildProcess>(SERVICE_PEER_EXE, args);
}

std::string OutputOf(const ChildProcess& peer) { return peer.Output() + peer.Errors(); }

int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

class ServiceTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rclcpp::init(0, nullptr);
    rcutils_logging_set_output_handler(CaptureErrors);
    std::lock_guard<std::mutex> lock(g_errors_mutex);
    g_errors.clear();
  }

  void TearDown() override {
    if (spin_thread_.joinable()) {
      executor_->cancel();
      spin_thread_.join();
    }
    rclcpp::shutdown();
    rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
  }

  // An echo service in this process, spun on a thread of its own; `on_request` runs first.
  void Serve(std::function<void(int32_t cmd)> on_request = nullptr) {
    server_ = std::make_shared<rclcpp::Node>("lift_control");
    service_ = server_->create_service<LiftControlSrv>(
        "lift_control", [on_request](const std::shared_ptr<LiftControlSrv::Request> request,
                                     std::shared_ptr<LiftControlSrv::Response> response) {
          if (on_request) on_request(request->cmd);
          response->result = request->cmd + 1;
          response->data = request->data + request->lift_device_id;
        });
    executor_ = std::make_unique<rclcpp::executors::SingleThreadedExecutor>();
    executor_->add_node(server_);
    spin_thread_ = std::thread([this] { executor_->spin(); });
  }

  template <typename ServiceT = LiftControlSrv>
  static typename rclcpp::Client<ServiceT>::SharedPtr ReadyClient(
      const std::shared_ptr<rclcpp::Node>& node) {
    auto client = node->create_client<ServiceT>("lift_control");
    EXPECT_TRUE(client->wait_for_service(20s));
    return client;
  }

  static LiftControlSrv::Response::SharedPtr Call(
      const std::shared_ptr<rclcpp::Node>& node,
      const rclcpp::Client<LiftControlSrv>::SharedPtr& client, int32_t cmd,
      const std::string& data = "") {
    auto request = std::make_shared<LiftControlSrv::Request>();
    request->cmd = cmd;
    request->data = data;
    request->lift_device_id = "L1";
    auto future = client->async_send_request(request);
    if (rclcpp::spin_until_future_complete(node, future, 20s) !=
        rclcpp::FutureReturnCode::SUCCESS) {
      return nullptr;
    }
    return future.get();
  }

  // Made once the context is initialised, as rclcpp's executors need.
  std::unique_ptr<rclcpp::executors::SingleThreadedExecutor> executor_;
  std::thread spin_thread_;
  std::shared_ptr<rclcpp::Node> server_;
  rclcpp::Service<LiftControlSrv>::SharedPtr service_;
};

TEST_F(ServiceTransportTest, MebibyteOfBinaryDataCrossesProcessesUnchanged) {
  const auto peer = StartPeer({"serve"});
  ASSERT_TRUE(peer->WaitForOutput("serving", 20s)) << OutputOf(*peer);
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = ReadyClient(caller);
  std::string data(1 << 20, '\0');
  for (size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<char>(i * 7);
  const auto response = Call(caller, client, 10001, data);
  ASSERT_NE(response, nullptr) << OutputOf(*peer);
  EXPECT_EQ(response->result, 10002);
  EXPECT_TRUE(response->data == data + "L1")
      << "reply data of " << response->data.size() << " bytes differs";
}

// The other process numbers its requests from 1 too, and every reply reaches both clients.
TEST_F(ServiceTransportTest, ClientsCallingAtOnceEachGetTheirOwnReplies) {
  Serve();
  const auto other_client = StartPeer({"call", "1000", "50"});
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = ReadyClient(caller);
  ASSERT_TRUE(other_client->WaitForOutput("sent 1000", 20s)) << OutputOf(*other_client);
  for (int32_t cmd = 0; cmd < 50; ++cmd) {
    const auto response = Call(caller, client, cmd, std::to_string(cmd));
    ASSERT_NE(response, nullptr) << cmd;
    EXPECT_EQ(response->result, cmd + 1);
    EXPECT_EQ(response->data, std::to_string(cmd) + "L1");
  }
  EXPECT_EQ(ExitStatus(other_client->Wait(30s)), 0) << OutputOf(*other_client);
}

TEST_F(ServiceTransportTest, ClientKilledMidCallLeavesTheServiceServing) {
  // Touched only by the service's callback until `killed` is set.
  std::atomic<ChildProcess*> doomed{nullptr};
  std::atomic<bool> killed{false};
  Serve([&](int32_t cmd) {
    ChildProcess* client = doomed.load();
    if (cmd == 99 && client != nullptr) {
      client->Signal(SIGKILL);
      client->Wait(10s);
      killed = true;
    }
  });
  const auto dying_client = StartPeer({"call", "99", "1"});
  doomed = dying_client.get();
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!killed && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(killed) << OutputOf(*dying_client);
  EXPECT_FALSE(dying_client->Running());

  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = ReadyClient(caller);
  const auto response = Call(caller, client, 5);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 6);
}

TEST_F(ServiceTransportTest, RequestThatDoesNotDeserializeIsDroppedWithAnErrorLine) {
  Serve();
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto short_client = ReadyClient<ShortSrv>(caller);
  auto short_request = std::make_shared<ShortSrv::Request>();
  short_request->cmd = 7;
  auto unanswered = short_client->async_send_request(short_request);
  EXPECT_EQ(rclcpp::spin_until_future_complete(caller, unanswered, 500ms),
            rclcpp::FutureReturnCode::TIMEOUT);
  EXPECT_EQ(Errors(),
            std::vector<std::string>{
                "dropped a request to /lift_control that does not deserialize (24 bytes)"});

  auto client = ReadyClient(caller);
  const auto response = Call(caller, client, 7);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 8);
}

struct StartFailureCase {
  const char* label;
  const char* uri;
  bool peer_first;  // another process takes the only participant index first
  const char* reason;
};

TEST_F(ServiceTransportTest, DdsStartFailureFailsNodeCreationWithCyclonesReason) {
  const StartFailureCase cases[] = {
      {"bad configuration", "<CycloneDDS><Domain><NoSuchElement/></Domain></CycloneDDS>", false,
       "NoSuchElement: unknown element"},
      {"no free participant index",
       "<CycloneDDS><Domain><Discovery><MaxAutoParticipantIndex>1</MaxAutoParticipantIndex>"
       "</Discovery></Domain></CycloneDDS>",
       true, "Failed to find a free participant index"},
  };
  for (const auto& c : cases) {
    setenv("CYCLONEDDS_URI", c.uri, 1);
    std::unique_ptr<ChildProcess> peer;
    if (c.peer_first) {
      peer = StartPeer({"serve"});
      ASSERT_TRUE(peer->WaitForOutput("serving", 20s)) << OutputOf(*peer);
    }
    try {
#if defined(__SANITIZE_ADDRESS__)
      // Cyclone 0.10.2 itself loses a few bytes when it finds no free participant index.
      __lsan::ScopedDisabler cyclone_leaks_on_failure;
#endif
      std::make_shared<rclcpp::Node>("lift_control");
      ADD_FAILURE() << c.label << ": no exception";
    } catch (const rclcpp::exceptions::RCLError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("failed to initialize rcl node: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << c.label << ": " << what;
    }
  }
  // Nothing of a failed start stays behind.
  unsetenv("CYCLONEDDS_URI");
  EXPECT_NO_THROW(std::make_shared<rclcpp::Node>("lift_control"));
}

TEST_F(ServiceTransportTest, WaitingForAServiceEndsWithTheContext) {
  Serve();
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto ready = caller->create_client<LiftControlSrv>("lift_control");
  auto absent = caller->create_client<LiftControlSrv>("no_such_service");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ready->wait_for_service(20s));
  EXPECT_FALSE(absent->wait_for_service(0s));
  EXPECT_FALSE(absent->wait_for_service(50ms));

  std::atomic<bool> waited{false};
  std::thread waiter([&] { waited = absent->wait_for_service(30s); });
  std::this_thread::sleep_for(200ms);
  rclcpp::shutdown();
  waiter.join();
  EXPECT_FALSE(waited);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
