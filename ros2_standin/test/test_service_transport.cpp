// Copyright 2026 lift_control authors
// The stand-in's services and clients over Cyclone DDS: large binary data between processes,
// clients whose request numbers collide, a late answer to a request given up on, a caller whose
// reply reader the service sees late, a client that dies mid-call, a request of the wrong shape,
// DDS start-up failures, the domain id and interfaces taken from the environment, and waiting
// for a service while the context goes away.
#include <dds/dds.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "dds/participant.hpp"
#include "lift_control_srv.h"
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

// A caller of bare DDS endpoints, encoded by idlc's code rather than the stand-in's, whose reply
// reader is made only when the test says: a caller whose reader the service has not seen yet.
class BareCaller {
 public:
  // Joins the domain that the stand-in has already set up for loopback only.
  BareCaller() {
    const char* domain = std::getenv("ROS_DOMAIN_ID");
    participant_ =
        dds_create_participant(domain != nullptr ? std::atoi(domain) : 0, nullptr, nullptr);
    qos_ = dds_create_qos();
    dds_qset_reliability(qos_, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_history(qos_, DDS_HISTORY_KEEP_LAST, 10);
    const dds_data_representation_id_t xcdr1 = DDS_DATA_REPRESENTATION_XCDR1;
    dds_qset_data_representation(qos_, 1, &xcdr1);
    const char user_data[] = "clientid=bare.caller;";
    dds_qset_userdata(qos_, user_data, sizeof(user_data) - 1);
    const dds_entity_t topic =
        dds_create_topic(participant_, &vantorel_protocol_srv_dds__LiftControlSrv_Request__desc,
                         "rq/lift_controlRequest", nullptr, nullptr);
    request_writer_ = dds_create_writer(participant_, topic, qos_, nullptr);
  }
  ~BareCaller() {
    dds_delete_qos(qos_);
    dds_delete(participant_);
  }

  // Sends once the request writer has met the service's request reader.
  bool Send(int32_t cmd) {
    dds_publication_matched_status_t matched{};
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (dds_get_publication_matched_status(request_writer_, &matched) == DDS_RETCODE_OK &&
           matched.current_count == 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(10ms);
    }
    vantorel_protocol_srv_dds__LiftControlSrv_Request_ request{};
    request.guid = kGuid;
    request.seq = 1;
    request.cmd = cmd;
    request.lift_device_id = const_cast<char*>("L1");
    return matched.current_count > 0 && dds_write(request_writer_, &request) == DDS_RETCODE_OK;
  }

  void MakeReplyReader() {
    const dds_entity_t topic =
        dds_create_topic(participant_, &vantorel_protocol_srv_dds__LiftControlSrv_Response__desc,
                         "rr/lift_controlReply", nullptr, nullptr);
    reply_reader_ = dds_create_reader(participant_, topic, qos_, nullptr);
  }

  // The result of the reply to this caller's request, or -1 when none came within 20 s.
  int32_t Result() {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      void* samples[1] = {nullptr};
      dds_sample_info_t info;
      if (dds_take(reply_reader_, samples, &info, 1, 1) == 1) {
        const auto* reply =
            static_cast<const vantorel_protocol_srv_dds__LiftControlSrv_Response_*>(samples[0]);
        const bool mine = info.valid_data && reply->guid == kGuid && reply->seq == 1;
        const int32_t result = reply->result;
        dds_return_loan(reply_reader_, samples, 1);
        if (mine) return result;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  static constexpr uint64_t kGuid = 0x0123456789abcdefu;

  dds_entity_t participant_ = 0;
  dds_qos_t* qos_ = nullptr;
  dds_entity_t request_writer_ = 0;
  dds_entity_t reply_reader_ = 0;
};

// Holds the service's callback (and with it every later request) until the test opens it.
class Gate {
 public:
  // On the service's thread: waits to be opened, for 20 s at most.
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
  }
  bool WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
};

class ServiceTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rclcpp::init(0, nullptr);
    rcutils_logging_set_output_handler(CaptureErrors);
    std::lock_guard<std::mutex> lock(g_errors_mutex);
    g_errors.clear();
  }

  void TearDown() override {
    gate_.Open();
    if (spin_thread_.joinable()) {
      executor_->cancel();
      spin_thread_.join();
    }
    rclcpp::shutdown();
    rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
  }

  // An echo service in this process, spun on a thread of its own; `on_request` runs first with
  // the request's cmd and sequence number.
  void Serve(std::function<void(int32_t cmd, int64_t seq)> on_request = nullptr) {
    server_ = std::make_shared<rclcpp::Node>("lift_control");
    service_ = server_->create_service<LiftControlSrv>(
        "lift_control", [on_request](const std::shared_ptr<rmw_request_id_t> header,
                                     const std::shared_ptr<LiftControlSrv::Request> request,
                                     std::shared_ptr<LiftControlSrv::Response> response) {
          if (on_request) on_request(request->cmd, header->sequence_number);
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

  static rclcpp::Client<LiftControlSrv>::FutureAndRequestId Send(
      const rclcpp::Client<LiftControlSrv>::SharedPtr& client, int32_t cmd,
      const std::string& data = "") {
    auto request = std::make_shared<LiftControlSrv::Request>();
    request->cmd = cmd;
    request->data = data;
    request->lift_device_id = "L1";
    return client->async_send_request(request);
  }

  // The answer to `future`, or nullptr when none comes.
  static LiftControlSrv::Response::SharedPtr Answer(
      const std::shared_ptr<rclcpp::Node>& node,
      rclcpp::Client<LiftControlSrv>::FutureAndRequestId& future) {
    if (rclcpp::spin_until_future_complete(node, future, 20s) !=
        rclcpp::FutureReturnCode::SUCCESS) {
      return nullptr;
    }
    return future.get();
  }

  static LiftControlSrv::Response::SharedPtr Call(
      const std::shared_ptr<rclcpp::Node>& node,
      const rclcpp::Client<LiftControlSrv>::SharedPtr& client, int32_t cmd,
      const std::string& data = "") {
    auto future = Send(client, cmd, data);
    return Answer(node, future);
  }

  Gate gate_;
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

// The other process numbers its requests from 1 too, and every reply reaches both clients. Its
// request that bears the number of this client's next one is held at the service until this
// client has sent that request, so the other process's answer arrives here first.
TEST_F(ServiceTransportTest, ClientsCallingAtOnceEachGetTheirOwnReplies) {
  std::atomic<int64_t> collision{0};
  Serve([&](int32_t cmd, int64_t seq) {
    if (cmd >= 1000 && seq == collision) gate_.Hold();
  });
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = ReadyClient(caller);
  auto first = Send(client, 1);
  ASSERT_NE(Answer(caller, first), nullptr);
  collision = first.request_id + 1;

  const auto other_client = StartPeer({"call", "1000", std::to_string(collision.load())});
  ASSERT_TRUE(gate_.WaitUntilHeld()) << OutputOf(*other_client);
  auto mine = Send(client, 7, "7");
  ASSERT_EQ(mine.request_id, collision.load());
  gate_.Open();
  const auto response = Answer(caller, mine);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 8);
  EXPECT_EQ(response->data, "7L1");
  EXPECT_EQ(ExitStatus(other_client->Wait(30s)), 0) << OutputOf(*other_client);
}

// The answer to a request given up on still comes, and must not complete the request after it.
TEST_F(ServiceTransportTest, LateAnswerToARemovedRequestLeavesTheNextRequestItsOwn) {
  Serve([&](int32_t cmd, int64_t) {
    if (cmd == 1) gate_.Hold();
  });
  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = ReadyClient(caller);
  auto given_up = Send(client, 1);
  ASSERT_TRUE(gate_.WaitUntilHeld());
  EXPECT_TRUE(client->remove_pending_request(given_up));
  auto next = Send(client, 2);
  gate_.Open();
  const auto response = Answer(caller, next);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 3);
}

// Discovery runs on its own, so a request can come before its caller's reply reader is known;
// the service waits up to 100 ms for that reader before it gives up on the answer.
TEST_F(ServiceTransportTest, AnswerWaitsForTheCallersReplyReader) {
  Serve([&](int32_t cmd, int64_t) {
    if (cmd == 5) gate_.Hold();
  });
  BareCaller caller;
  ASSERT_TRUE(caller.Send(5));
  ASSERT_TRUE(gate_.WaitUntilHeld());
  gate_.Open();
  std::this_thread::sleep_for(30ms);  // well inside the service's wait
  caller.MakeReplyReader();
  EXPECT_EQ(caller.Result(), 6);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ServiceTransportTest, ClientKilledMidCallLeavesTheServiceServing) {
  // Touched only by the service's callback until `killed` is set.
  std::atomic<ChildProcess*> doomed{nullptr};
  std::atomic<bool> killed{false};
  Serve([&](int32_t cmd, int64_t) {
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

struct DomainIdCase {
  const char* label;
  std::string value;
  const char* what;  // how what() starts; nullptr: the node is in the test's own domain
  bool invalid_argument = false;  // RCLInvalidArgument rather than RCLError
};

// As rcl reads ROS_DOMAIN_ID, at init; only the domain itself is left to Cyclone.
TEST_F(ServiceTransportTest, DomainIdIsReadAsRclReadsIt) {
  const std::string domain = std::getenv("ROS_DOMAIN_ID");
  const DomainIdCase cases[] = {
      {"trailing characters", domain + "x", nullptr},
      {"beyond the ports Cyclone can give", "233", "failed to initialize rcl node: "},
      {"not a number", "x" + domain,
       "failed to initialize rcl: ROS_DOMAIN_ID is not an integral number"},
      {"beyond a DDS domain id", "4294967296", "failed to initialize rcl: error not set", true},
  };
  for (const auto& c : cases) {
    rclcpp::shutdown();
    setenv("ROS_DOMAIN_ID", c.value.c_str(), 1);
    std::string what;
    bool invalid_argument = false;
    std::shared_ptr<rclcpp::Node> node;
    rclcpp::Client<LiftControlSrv>::SharedPtr client;
    try {
      rclcpp::init(0, nullptr);
      node = std::make_shared<rclcpp::Node>("caller");
      client = node->create_client<LiftControlSrv>("lift_control");
    } catch (const std::exception& e) {
      EXPECT_NE(dynamic_cast<const rclcpp::exceptions::RCLErrorBase*>(&e), nullptr) << c.label;
      what = e.what();
      invalid_argument = dynamic_cast<const std::invalid_argument*>(&e) != nullptr;
    }
    setenv("ROS_DOMAIN_ID", domain.c_str(), 1);
    if (c.what == nullptr) {
      ASSERT_EQ(what, "") << c.label;
      const auto peer = StartPeer({"serve"});
      ASSERT_TRUE(peer->WaitForOutput("serving", 20s)) << OutputOf(*peer);
      EXPECT_TRUE(client->wait_for_service(20s)) << c.label;
    } else {
      EXPECT_EQ(what.substr(0, std::strlen(c.what)), c.what) << c.label;
      EXPECT_EQ(invalid_argument, c.invalid_argument) << c.label;
    }
  }
}

struct LocalhostOnlyCase {
  const char* value;  // nullptr: unset
  bool loopback_only;
};

// Checked on the configuration alone: a domain made without it would reach other hosts.
TEST(DomainConfig, OnlyLocalhostOnlyOneKeepsDdsOnLoopback) {
  unsetenv("CYCLONEDDS_URI");
  const LocalhostOnlyCase cases[] = {{"1", true}, {"0", false}, {nullptr, false}};
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("ROS_LOCALHOST_ONLY", c.value, 1);
    } else {
      unsetenv("ROS_LOCALHOST_ONLY");
    }
    const std::string config = rclcpp::detail::DomainConfigFromEnvironment();
    if (c.loopback_only) {
      EXPECT_NE(config.find("<NetworkInterface address=\"127.0.0.1\" multicast=\"false\"/>"),
                std::string::npos)
          << config;
    } else {
      EXPECT_EQ(config, "") << (c.value != nullptr ? c.value : "unset");
    }
  }
  setenv("ROS_LOCALHOST_ONLY", "1", 1);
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
