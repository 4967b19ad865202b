// Copyright 2026 lift_control authors
// The behaviour of the ROS 2 stand-in that the node relies on, each as real rclcpp (Humble) has
// it: parameter overrides and their typing, the wrong-type exception, the parameters every node
// declares, bad command lines, in-process services, wall timers in callback groups, signals
// ending spin, init after shutdown, and what a shut-down context refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "rcl_interfaces/msg/parameter_descriptor.hpp"
#include "rclcpp/rclcpp.hpp"
#include "rcutils/logging.h"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace {

using rclcpp::ParameterValue;
using vantorel_protocol::srv::LiftControlSrv;

// One formatted log line as CaptureLine records it; Logged matches a line only when severity,
// logger name and text are all equal.
struct LogLine {
  int severity;
  std::string name;
  std::string message;
};

// Shared by CaptureLine, Logged and TearDown. The mutex guards the vector because lines may be
// logged on a thread the test started, such as a spin thread, while the test thread searches them.
std::mutex g_log_mutex;
std::vector<LogLine> g_log_lines;

// Output handler installed by CaptureLogs: it formats each message into a fixed buffer and appends
// it, with a null logger name stored as "". The location and timestamp are dropped because no test
// compares them.
void CaptureLine(const rcutils_log_location_t*, int severity, const char* name,
                 rcutils_time_point_value_t, const char* format, va_list* args) {
  // vsnprintf consumes the list it is given, so it works on a copy and leaves the caller's list as
  // it was.
  va_list copy;
  va_copy(copy, *args);
  char buffer[1024];
  // vsnprintf cuts text longer than 1023 bytes, so a message that long is stored cut short and
  // Logged cannot match its full text.
  std::vsnprintf(buffer, sizeof(buffer), format, copy);
  va_end(copy);
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log_lines.push_back(LogLine{severity, name != nullptr ? name : "", buffer});
}

// Linear search over every captured line under the lock. It returns true on the first full match,
// so a line logged twice still counts once.
bool Logged(int severity, const std::string& name, const std::string& message) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  for (const auto& line : g_log_lines) {
    if (line.severity == severity && line.name == name && line.message == message) {
      return true;
    }
  }
  return false;
}

// Fixture whose TearDown puts back every piece of process-wide state the tests change. One test
// calls TearDown between its cases, so each step must also work when there is nothing to undo.
class StandinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The result of remove is ignored, so a test that wrote no parameters file tears down the same
    // way.
    std::remove(ParamsFilePath().c_str());
    // Leaves the context shut down so that the next test's rclcpp::init does not throw
    // ContextAlreadyInitialized.
    rclcpp::shutdown();
    rcutils_logging_set_default_logger_level(RCUTILS_LOG_SEVERITY_INFO);
    // Restores console output so that a later test does not gather lines into g_log_lines without
    // meaning to.
    rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log_lines.clear();
  }

  // argv[0] is a program name, as in main.
  static void InitWith(const std::vector<std::string>& args) {
    // The pointers come from c_str of strings in args, so they stay valid only while args does;
    // init is called within that lifetime.
    std::vector<const char*> argv{"test_standin"};
    for (const auto& arg : args) {
      argv.push_back(arg.c_str());
    }
    // init throws on bad ROS arguments, and that exception propagates to the caller;
    // BadRosArgumentsFailInitAndLeaveTheContextUnused depends on it.
    rclcpp::init(static_cast<int>(argv.size()), argv.data());
  }

  // rclcpp::init installs the console handler, so capturing starts after it.
  static void CaptureLogs() { rcutils_logging_set_output_handler(CaptureLine); }

  // The process id keeps parallel test processes from sharing one file. Within a process every
  // call gives the same path, so each write replaces the previous file.
  static std::string ParamsFilePath() {
    return ::testing::TempDir() + "standin_params_" + std::to_string(::getpid()) + ".yaml";
  }

  // The temporary ofstream is flushed and closed at the end of its full expression, so the file is
  // complete before the path is returned.
  static std::string WriteParamsFile(const std::string& yaml) {
    const std::string path = ParamsFilePath();
    std::ofstream(path) << yaml;
    return path;
  }
};

// The service side as the node writes it: a member returning bool, bound with std::bind.
class EchoServer : public rclcpp::Node {
 public:
  // The name must be "lift_control", because the parameter files' node keys and the "this node's
  // rule" override are written for it.
  EchoServer() : rclcpp::Node("lift_control") {}

  // Derives a reply from the request: cmd 6 gives result 7, and data "\x00\xff" followed by
  // lift_device_id "L1" gives the 4 bytes ExpectEchoed checks. It records the handling thread so
  // tests can tell which thread served the request.
  bool HandleRequest(const std::shared_ptr<LiftControlSrv::Request> request,
                     std::shared_ptr<LiftControlSrv::Response> response) {
    response->result = request->cmd + 1;
    response->data = request->data + request->lift_device_id;
    handled_on = std::this_thread::get_id();
    return true;
  }

  // The caller must hold the returned pointer.
  // SpinUntilFutureCompleteServesClientAndServiceOfOneNode resets it to take the service away.
  rclcpp::Service<LiftControlSrv>::SharedPtr Serve() {
    return create_service<LiftControlSrv>(
        "lift_control",
        std::bind(&EchoServer::HandleRequest, this, std::placeholders::_1, std::placeholders::_2),
        rmw_qos_profile_services_default);
  }

  // Stays default-constructed until a request is handled. It is written on the spinning thread and
  // read only after that thread has been joined or the spin has returned.
  std::thread::id handled_on;
};

// The data holds a NUL and 0xff to show that binary bytes pass through unchanged. The explicit
// length of 2 is needed because the literal would otherwise stop at its NUL.
LiftControlSrv::Request::SharedPtr BinaryRequest() {
  auto request = std::make_shared<LiftControlSrv::Request>();
  request->cmd = 6;
  request->data = std::string("\x00\xff", 2);
  request->lift_device_id = "L1";
  return request;
}

// ASSERT_NE returns only from this helper, so on a null response the calling test goes on running.
void ExpectEchoed(const LiftControlSrv::Response::SharedPtr& response) {
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 7);
  EXPECT_EQ(response->data, std::string("\x00\xffL1", 4));
}

// One override scenario: the ROS arguments, an optional YAML file, and the value declare_parameter
// must return for c.name when declared with default_value. The options field defaults to plain
// NodeOptions.
struct OverrideCase {
  const char* label;
  std::vector<std::string> args;  // "{file}" stands for the written parameters file
  std::string yaml;
  const char* name;
  ParameterValue default_value;
  ParameterValue expected;
  rclcpp::NodeOptions options = rclcpp::NodeOptions();
};

TEST_F(StandinTest, OverridesAreTypedByYamlRulesAndAppliedInOrder) {
  // Prefix that puts the parameters under this node's key. Each case appends indented lines to it.
  const std::string node_key = "lift_control:\n  ros__parameters:\n";
  const OverrideCase cases[] = {
      {"integer",
       {"-p", "sql_port:=3307"},
       "",
       "sql_port",
       ParameterValue(3306),
       ParameterValue(3307)},
      {"octal", {"-p", "n:=010"}, "", "n", ParameterValue(5), ParameterValue(8)},
      {"hex", {"-p", "n:=0x1F"}, "", "n", ParameterValue(5), ParameterValue(31)},
      {"double", {"-p", "d:=1.5"}, "", "d", ParameterValue(0.5), ParameterValue(1.5)},
      {"exponent", {"-p", "d:=1e3"}, "", "d", ParameterValue(0.5), ParameterValue(1000.0)},
      {"bool word", {"-p", "b:=on"}, "", "b", ParameterValue(false), ParameterValue(true)},
      {"plain string", {"-p", "s:=abc"}, "", "s", ParameterValue("x"), ParameterValue("abc")},
      {"double-quoted digits",
       {"-p", "s:=\"10\""},
       "",
       "s",
       ParameterValue("x"),
       ParameterValue("10")},
      {"single-quoted digit", {"-p", "s:='1'"}, "", "s", ParameterValue("x"), ParameterValue("1")},
      {"tilde", {"-p", "s:=~"}, "", "s", ParameterValue("x"), ParameterValue("~")},
      {"other node's rule", {"-p", "other:n:=7"}, "", "n", ParameterValue(5), ParameterValue(5)},
      {"this node's rule",
       {"-p", "lift_control:n:=7"},
       "",
       "n",
       ParameterValue(5),
       ParameterValue(7)},
      {"later rule wins",
       {"-p", "n:=1", "-p", "n:=2"},
       "",
       "n",
       ParameterValue(5),
       ParameterValue(2)},
      {"file, node layout",
       {"--params-file", "{file}"},
       node_key + "    n: 9\n",
       "n",
       ParameterValue(5),
       ParameterValue(9)},
      {"file, wildcard layout, quoted",
       {"--params-file", "{file}"},
       "/**:\n  ros__parameters:\n    s: \"3306\"\n",
       "s",
       ParameterValue("x"),
       ParameterValue("3306")},
      {"file, nested map",
       {"--params-file", "{file}"},
       node_key + "    db:\n      host: h\n",
       "db.host",
       ParameterValue("x"),
       ParameterValue("h")},
      {"file, null token",
       {"--params-file", "{file}"},
       node_key + "    s: ~\n",
       "s",
       ParameterValue("x"),
       ParameterValue("~")},
      {"file, array",
       {"--params-file", "{file}"},
       node_key + "    l: [1, 2]\n",
       "l",
       ParameterValue(std::vector<int64_t>{}),
       ParameterValue(std::vector<int64_t>{1, 2})},
      {"file, other namespace",
       {"--params-file", "{file}"},
       "robot:\n  lift_control:\n    ros__parameters:\n      n: 9\n",
       "n",
       ParameterValue(5),
       ParameterValue(5)},
      {"file, node key beats earlier wildcard",
       {"--params-file", "{file}"},
       "/**:\n  ros__parameters:\n    n: 1\n" + node_key + "    n: 2\n",
       "n",
       ParameterValue(5),
       ParameterValue(2)},
      {"-p after file",
       {"--params-file", "{file}", "-p", "n:=4"},
       "/**:\n  ros__parameters:\n    n: 9\n",
       "n",
       ParameterValue(5),
       ParameterValue(4)},
      {"NodeOptions beat -p",
       {"-p", "n:=1"},
       "",
       "n",
       ParameterValue(5),
       ParameterValue(3),
       rclcpp::NodeOptions().append_parameter_override("n", 3)},
      {"node arguments beat global",
       {"-p", "n:=1"},
       "",
       "n",
       ParameterValue(5),
       ParameterValue(6),
       rclcpp::NodeOptions().arguments({"--ros-args", "-p", "n:=6"})},
  };
  // Each case runs its own init and shutdown cycle, because the arguments are read at init.
  for (const auto& c : cases) {
    std::vector<std::string> args{"--ros-args"};
    for (const auto& arg : c.args) {
      // The YAML file is written only when a case refers to "{file}". The placeholder becomes the
      // path, which is the same for every case.
      args.push_back(arg == "{file}" ? WriteParamsFile(c.yaml) : arg);
    }
    InitWith(args);
    auto node = std::make_shared<rclcpp::Node>("lift_control", c.options);
    // declare_parameter returns the override when one applies and the default otherwise. In
    // "octal", "010" reads as 8 and replaces the default 5; in "other node's rule" the default 5
    // survives.
    EXPECT_EQ(node->declare_parameter(c.name, c.default_value), c.expected) << c.label;
    // Needed before the next InitWith, since init on a live context throws, as
    // InitAgainAfterShutdownTakesTheNewArguments shows.
    rclcpp::shutdown();
  }
}

TEST_F(StandinTest, DeclareParameterReturnsRosTypes) {
  InitWith({"--ros-args", "-p", "LiftSystem:=1"});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  // An int default yields int64_t and a string literal yields std::string, as the static_asserts
  // check at compile time.
  auto lift_system = node->declare_parameter("LiftSystem", 0);
  auto sql_ip = node->declare_parameter("sql_ip", "127.0.0.1");
  auto ratio = node->declare_parameter("ratio", 0.5);
  // The overload that takes a descriptor returns the same plain type.
  auto flag = node->declare_parameter("flag", false, rcl_interfaces::msg::ParameterDescriptor());
  static_assert(std::is_same_v<decltype(lift_system), int64_t>);
  static_assert(std::is_same_v<decltype(sql_ip), std::string>);
  static_assert(std::is_same_v<decltype(ratio), double>);
  static_assert(std::is_same_v<decltype(flag), bool>);
  EXPECT_EQ(lift_system, 1);
  EXPECT_EQ(sql_ip, "127.0.0.1");
}

// The override rule to pass on the command line, the declaration that should trip over it, and the
// exact what() text expected.
struct WrongTypeCase {
  const char* rule;
  std::function<void(rclcpp::Node&)> declare;
  const char* what;
};

TEST_F(StandinTest, OverrideOfAnotherTypeThrowsInvalidParameterType) {
  const WrongTypeCase cases[] = {
      {"sql_port:=abc", [](rclcpp::Node& n) { n.declare_parameter("sql_port", 3306); },
       "parameter 'sql_port' has invalid type: Wrong parameter type, parameter {sql_port} is of "
       "type {integer}, setting it to {string} is not allowed."},
      {"sql_port:=3306.0", [](rclcpp::Node& n) { n.declare_parameter("sql_port", 3306); },
       "parameter 'sql_port' has invalid type: Wrong parameter type, parameter {sql_port} is of "
       "type {integer}, setting it to {double} is not allowed."},
      {"sql_ip:=5", [](rclcpp::Node& n) { n.declare_parameter("sql_ip", "127.0.0.1"); },
       "parameter 'sql_ip' has invalid type: Wrong parameter type, parameter {sql_ip} is of "
       "type {string}, setting it to {integer} is not allowed."},
      {"use_sim_time:=1", [](rclcpp::Node&) {},
       "parameter 'use_sim_time' has invalid type: Wrong parameter type, parameter "
       "{use_sim_time} is of type {bool}, setting it to {integer} is not allowed."},
  };
  for (const auto& c : cases) {
    InitWith({"--ros-args", "-p", c.rule});
    // The node is constructed inside the try because use_sim_time is declared by the constructor
    // itself, so that case throws before c.declare runs.
    try {
      auto node = std::make_shared<rclcpp::Node>("lift_control");
      c.declare(*node);
      ADD_FAILURE() << c.rule << ": no exception";
    } catch (const rclcpp::exceptions::InvalidParameterTypeException& e) {
      EXPECT_STREQ(e.what(), c.what) << c.rule;
    }
    // Reached after a caught throw as well, so every case starts from a shut-down context.
    rclcpp::shutdown();
  }
}

TEST_F(StandinTest, DeclaredParametersAreListedAndRefusedTwice) {
  InitWith({});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  // Every node has the QoS overrides of its parameter-event publisher and its time source's flag.
  const std::string qos = "qos_overrides./parameter_events.publisher.";
  // Expected in name order, since list_parameters is compared against this vector directly.
  const std::pair<std::string, ParameterValue> built_in[] = {
      {qos + "depth", ParameterValue(int64_t{1000})},
      {qos + "durability", ParameterValue("volatile")},
      {qos + "history", ParameterValue("keep_last")},
      {qos + "reliability", ParameterValue("reliable")},
      {"use_sim_time", ParameterValue(false)},
  };
  std::vector<std::string> names;
  for (const auto& parameter : built_in) {
    names.push_back(parameter.first);
    EXPECT_EQ(node->get_parameter(parameter.first).get_parameter_value(), parameter.second)
        << parameter.first;
  }
  // No prefixes with depth 0 lists every parameter, including the dotted "db.host" declared below.
  EXPECT_EQ(node->list_parameters({}, 0).names, names);
  node->declare_parameter("sql_port", 3306);
  node->declare_parameter("LiftSystem", 0);
  node->declare_parameter("db.host", "h");
  // The names come back in byte order: "LiftSystem" (uppercase sorts first), then "db.host" and
  // the qos names, then "sql_port" just before "use_sim_time".
  names.insert(names.begin(), {"LiftSystem", "db.host"});
  names.insert(names.end() - 1, "sql_port");
  EXPECT_EQ(node->list_parameters({}, 0).names, names);
  EXPECT_TRUE(node->has_parameter("sql_port"));
  EXPECT_FALSE(node->has_parameter("wanglong_url"));
  EXPECT_EQ(node->get_parameter("sql_port").as_int(), 3306);
  // Declaring a name twice throws rather than resetting it; the value stays 3306.
  EXPECT_THROW(node->declare_parameter("sql_port", 1),
               rclcpp::exceptions::ParameterAlreadyDeclaredException);
  EXPECT_THROW(node->get_parameter("wanglong_url"),
               rclcpp::exceptions::ParameterNotDeclaredException);
}

// The rcl_rejects flag also decides whether rcl's "Failed to parse global arguments" error line is
// expected.
struct BadArgumentsCase {
  std::vector<std::string> args;  // "{file}" stands for a parameters file holding `yaml`
  const char* what;               // how what() starts, "{file}" as above; nullptr: accepted
  bool rcl_rejects = false;       // rcl_init fails (rather than rclcpp after it)
  std::string yaml = "";
};

TEST_F(StandinTest, BadRosArgumentsFailInitAndLeaveTheContextUnused) {
  // rcl ends every message it sets with ", at <source file>:<line>", so only starts are compared.
  const std::string rcl = "failed to initialize rcl: ";
  // The last case is accepted: arguments outside --ros-args ... -- belong to the program and are
  // not parsed as ROS arguments.
  const BadArgumentsCase cases[] = {
      {{"--ros-args", "--foo", "bar"}, "found unknown ROS arguments: '--foo', 'bar'"},
      {{"--ros-args", "-p", "x:="},
       "Couldn't parse parameter override rule: '-p x:='. Error: error not set",
       true},
      {{"--ros-args", "-p"},
       "Couldn't parse trailing -p flag. No parameter override rule found.",
       true},
      {{"--ros-args", "--params-file", "/nonexistent/params.yaml"},
       "Couldn't parse params file: '--params-file /nonexistent/params.yaml'. Error: Error "
       "opening YAML file",
       true},
      {{"--ros-args", "--params-file", "{file}"},
       "Couldn't parse params file: '--params-file {file}'. Error: Error parsing a event near "
       "line 3",
       true,
       "lift_control:\n  ros__parameters:\n    sql_port: [3306\n"},
      {{"--ros-args", "--log-level", "loud"},
       "Couldn't parse log level: '--log-level loud'. Error: Argument does not use a valid "
       "severity level",
       true},
      {{"--foo", "--ros-args", "-p", "x:=1", "--", "--bar"}, nullptr},
  };
  for (const auto& c : cases) {
    // An empty yaml means the case needs no file, so none is written.
    const std::string file = c.yaml.empty() ? "" : WriteParamsFile(c.yaml);
    // Replaces only the first "{file}", whose length is 6, with the written path. Text without the
    // placeholder is returned as it is.
    auto with_file = [&file](std::string text) {
      const auto at = text.find("{file}");
      return at == std::string::npos ? text : text.replace(at, 6, file);
    };
    std::vector<std::string> args;
    for (const auto& arg : c.args) {
      args.push_back(with_file(arg));
    }
    // Before init: a failed one configures no logging, so rcl's line reaches this handler.
    CaptureLogs();
    // Stays empty when init succeeds, which is how the accepted case is recognised.
    std::string what;
    try {
      InitWith(args);
    } catch (const std::exception& e) {
      what = e.what();
    }
    if (c.what == nullptr) {
      EXPECT_EQ(what, "");
      // shutdown returns true only for a context that init actually brought up.
      EXPECT_TRUE(rclcpp::shutdown());
    } else {
      const std::string expected = (c.rcl_rejects ? rcl : "") + with_file(c.what);
      // substr clamps to the string's length, so a what() shorter than the expected start simply
      // compares unequal.
      EXPECT_EQ(what.substr(0, expected.size()), expected);
      EXPECT_FALSE(rclcpp::ok()) << expected;
    }
    EXPECT_EQ(Logged(RCUTILS_LOG_SEVERITY_ERROR, "rcl", "Failed to parse global arguments"),
              c.rcl_rejects)
        << what;
    // Called by hand so that each case starts with no file, a fresh handler, an empty log and a
    // shut-down context; gtest calls it once more at the end.
    TearDown();
  }
  // Unknown ROS arguments are rejected by rclcpp with its own exception type, while malformed
  // rules fail inside rcl and arrive as RCLInvalidROSArgsError.
  EXPECT_THROW(InitWith({"--ros-args", "--foo"}), rclcpp::exceptions::UnknownROSArgsError);
  EXPECT_THROW(InitWith({"--ros-args", "-p", "x:="}), rclcpp::exceptions::RCLInvalidROSArgsError);
}

struct NamingCase {
  const char* name_space;
  std::vector<std::string> args;
  const char* fully_qualified_name;
  const char* logger_name;
  const char* service_name;
};

// The logger name is the namespace with its slashes turned into dots plus the node name, as in
// "/a/b" giving "a.b.lift_control". A relative service name resolves under the namespace, and a
// "__ns" remap acts like a namespace argument.
TEST_F(StandinTest, NamespaceDecidesLoggerAndServiceNames) {
  const NamingCase cases[] = {
      {"", {}, "/lift_control", "lift_control", "/lift_control"},
      {"/a/b", {}, "/a/b/lift_control", "a.b.lift_control", "/a/b/lift_control"},
      {"",
       {"--ros-args", "-r", "__ns:=/robot"},
       "/robot/lift_control",
       "robot.lift_control",
       "/robot/lift_control"},
  };
  for (const auto& c : cases) {
    InitWith(c.args);
    auto node = std::make_shared<rclcpp::Node>("lift_control", c.name_space);
    EXPECT_STREQ(node->get_fully_qualified_name(), c.fully_qualified_name);
    EXPECT_STREQ(node->get_logger().get_name(), c.logger_name);
    auto service = node->create_service<LiftControlSrv>(
        "lift_control",
        [](std::shared_ptr<LiftControlSrv::Request>, std::shared_ptr<LiftControlSrv::Response>) {});
    EXPECT_STREQ(service->get_service_name(), c.service_name);
    rclcpp::shutdown();
  }
}

// The reply must be produced by the executor's thread, not by the thread that waits on the
// client's future.
TEST_F(StandinTest, ServiceAnswersOnTheThreadSpinningItsNode) {
  InitWith({});
  auto server = std::make_shared<EchoServer>();
  auto service = server->Serve();
  auto executor = std::make_shared<rclcpp::executors::SingleThreadedExecutor>();
  executor->add_node(server);
  std::thread::id spinner;
  // The thread id is written in the spawned thread and read only after join, which orders the
  // write before the comparison.
  std::thread spin_thread([&] {
    spinner = std::this_thread::get_id();
    executor->spin();
  });

  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = caller->create_client<LiftControlSrv>("lift_control");
  ASSERT_TRUE(client->wait_for_service(std::chrono::seconds(10)));
  auto future = client->async_send_request(BinaryRequest());
  // The caller node is spun here on the test thread, separately from the executor that serves the
  // EchoServer.
  EXPECT_EQ(rclcpp::spin_until_future_complete(caller, future, std::chrono::seconds(10)),
            rclcpp::FutureReturnCode::SUCCESS);
  ExpectEchoed(future.get());

  // cancel makes spin return so that join can finish; without it the test would hang.
  executor->cancel();
  spin_thread.join();
  EXPECT_EQ(server->handled_on, spinner);
}

// A single spin_until_future_complete call on one node both runs the service callback and
// completes the client's future, all on the calling thread.
TEST_F(StandinTest, SpinUntilFutureCompleteServesClientAndServiceOfOneNode) {
  InitWith({});
  auto server = std::make_shared<EchoServer>();
  auto service = server->Serve();
  auto client = server->create_client<LiftControlSrv>("lift_control");
  auto future = client->async_send_request(BinaryRequest());
  EXPECT_EQ(rclcpp::spin_until_future_complete(server, future, std::chrono::seconds(10)),
            rclcpp::FutureReturnCode::SUCCESS);
  ExpectEchoed(future.get());
  EXPECT_EQ(server->handled_on, std::this_thread::get_id());

  // Once the service is gone a request is never answered.
  service.reset();
  // A zero timeout checks once and returns at once, without waiting for the service.
  EXPECT_FALSE(client->wait_for_service(std::chrono::seconds(0)));
  auto unanswered = client->async_send_request(BinaryRequest());
  // No server is left to answer, so after 1 ms the wait gives up with TIMEOUT and the request
  // stays pending.
  EXPECT_EQ(rclcpp::spin_until_future_complete(server, unanswered, std::chrono::milliseconds(1)),
            rclcpp::FutureReturnCode::TIMEOUT);
  // Returns true because the unanswered request is still pending and is now dropped.
  EXPECT_TRUE(client->remove_pending_request(unanswered));
}

TEST_F(StandinTest, WallTimerFiresInItsGroupOnTheSpinningThread) {
  InitWith({});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  rclcpp::executors::SingleThreadedExecutor executor;
  executor.add_node(node);

  // As the token timer is set up: group and timer created after the node joined the executor.
  struct Ticker {
    rclcpp::Executor* executor;
    int ticks = 0;
    std::thread::id thread;
    // The third tick cancels the executor, which is what ends executor.spin() below.
    bool Tick() {
      thread = std::this_thread::get_id();
      if (++ticks == 3) {
        executor->cancel();
      }
      return true;
    }
  } ticker{&executor, 0, {}};
  // The true flag adds the group to executors the node already belongs to, so this group is served
  // even though it was created after add_node.
  auto group = node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, true);
  rclcpp::TimerBase::SharedPtr timer = node->create_wall_timer(
      std::chrono::milliseconds(1), std::bind(&Ticker::Tick, &ticker), group);
  // Its one-hour period keeps it from becoming due during the test, so it never fires.
  auto hourly = node->create_wall_timer(
      std::chrono::seconds(3600), [] {}, group);
  int unserved_ticks = 0;
  // Created with false, so the group is not added to the executor and its 1 ms timer never runs;
  // unserved_ticks stays 0.
  auto unserved_group =
      node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, false);
  auto unserved = node->create_wall_timer(
      std::chrono::milliseconds(1), [&unserved_ticks] { ++unserved_ticks; }, unserved_group);

  executor.spin();
  EXPECT_EQ(ticker.ticks, 3);
  EXPECT_EQ(ticker.thread, std::this_thread::get_id());
  EXPECT_FALSE(hourly->is_ready());
  EXPECT_EQ(unserved_ticks, 0);
  // A negative period is refused with std::invalid_argument before any timer exists.
  EXPECT_THROW(node->create_wall_timer(std::chrono::milliseconds(-1), [] {}),
               std::invalid_argument);
}

// Runs the signal test once for each signal number it is given.
class StandinSignalTest : public StandinTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandinSignalTest, SignalShutsDownSoSpinReturns) {
  const int signum = GetParam();
  InitWith({});
  CaptureLogs();
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  auto client = node->create_client<LiftControlSrv>("lift_control");
  rclcpp::executors::SingleThreadedExecutor executor;
  executor.add_node(node);
  // The spinning thread returns once the signal's handler shuts the context down; join waits for
  // that.
  std::thread spin_thread([&executor] { executor.spin(); });

  // raise returns 0 when the signal was delivered; the installed handler then shuts the context
  // down.
  ASSERT_EQ(std::raise(signum), 0);
  spin_thread.join();
  EXPECT_FALSE(rclcpp::ok());
  EXPECT_TRUE(Logged(RCUTILS_LOG_SEVERITY_INFO, "rclcpp",
                     "signal_handler(signum=" + std::to_string(signum) + ")"));
  // As in rclcpp: a look needs no valid context, but a first blocking wait does.
  EXPECT_FALSE(client->wait_for_service(std::chrono::seconds(0)));
  try {
    client->wait_for_service(std::chrono::seconds(10));
    ADD_FAILURE() << "waiting on a shut-down context did not throw";
  } catch (const rclcpp::exceptions::RCLError& e) {
    // Only the start is compared, because rcl appends the location where the error arose.
    const std::string prefix = "failed to initialize wait set: the given context is not valid";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
  }
  EXPECT_FALSE(rclcpp::shutdown());  // the signal got there first
  // Shutdown, here caused by the signal, also removes the signal handlers.
  EXPECT_FALSE(rclcpp::signal_handlers_installed());
}

INSTANTIATE_TEST_SUITE_P(SigIntAndSigTerm, StandinSignalTest, ::testing::Values(SIGINT, SIGTERM));

TEST_F(StandinTest, InitAgainAfterShutdownTakesTheNewArguments) {
  InitWith({"--ros-args", "-p", "LiftSystem:=1"});
  // A second init on a live context throws and leaves the first arguments in force, so LiftSystem
  // still reads 1.
  EXPECT_THROW(InitWith({}), rclcpp::ContextAlreadyInitialized);
  EXPECT_EQ(std::make_shared<rclcpp::Node>("lift_control")->declare_parameter("LiftSystem", 0), 1);

  EXPECT_TRUE(rclcpp::shutdown());
  EXPECT_FALSE(rclcpp::ok());
  EXPECT_FALSE(rclcpp::signal_handlers_installed());
  // A node cannot be built without a valid context; construction throws RCLError.
  EXPECT_THROW(rclcpp::Node("lift_control"), rclcpp::exceptions::RCLError);

  // After shutdown, init works again, installs the handlers anew and uses only the new arguments.
  InitWith({"--ros-args", "-p", "LiftSystem:=2"});
  EXPECT_TRUE(rclcpp::ok());
  EXPECT_TRUE(rclcpp::signal_handlers_installed());
  EXPECT_EQ(std::make_shared<rclcpp::Node>("lift_control")->declare_parameter("LiftSystem", 0), 2);
}

// After a shutdown (a signal during start-up), rcl refuses to make anything new in the context,
// and rclcpp says so with these texts, each followed by rcl's ", at <file>:<line>".
TEST_F(StandinTest, AShutDownContextRefusesNewEntitiesAsRclDoes) {
  InitWith({});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  rclcpp::executors::SingleThreadedExecutor executor;
  executor.add_node(node);
  // True because this is the first shutdown of a live context.
  ASSERT_TRUE(rclcpp::shutdown());

  const std::string not_valid =
      "the given context is not valid, either rcl_init() was not called or rcl_shutdown() was "
      "called.";
  // What is being made, how to make it, and the code and message start expected on the RCLError
  // thrown. Only starts are compared because rcl appends a location.
  struct Refusal {
    const char* what;
    std::function<void()> make;
    int32_t ret;
    std::string message;
  };
  const std::vector<Refusal> refusals{
      {"timer", [&] { node->create_wall_timer(std::chrono::seconds(1), [] {}); }, 101,
       "Couldn't initialize rcl timer handle: " + not_valid},
      {"service",
       [&] {
         node->create_service<LiftControlSrv>("lift_control",
                                              [](const std::shared_ptr<LiftControlSrv::Request>,
                                                 std::shared_ptr<LiftControlSrv::Response>) {});
       },
       200, "could not create service: rcl node's context is invalid"},
      {"client", [&] { node->create_client<LiftControlSrv>("lift_control"); }, 200,
       "could not create client: rcl node's context is invalid"},
      {"node", [] { rclcpp::Node("lift_control_2"); }, 101,
       "failed to create guard condition: " + not_valid},
      {"executor", [] { rclcpp::executors::SingleThreadedExecutor(); }, 101,
       "failed to create guard condition: " + not_valid},
  };
  for (const auto& refusal : refusals) {
    try {
      refusal.make();
      ADD_FAILURE() << refusal.what << " made in a shut-down context";
    } catch (const rclcpp::exceptions::RCLError& e) {
      // ret is the return code carried by the exception, compared as a number.
      EXPECT_EQ(e.ret, refusal.ret) << refusal.what;
      EXPECT_EQ(std::string(e.what()).substr(0, refusal.message.size()), refusal.message)
          << refusal.what;
    }
  }
  // What needs no rcl entity still works, and spinning returns at once.
  EXPECT_NE(node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, true),
            nullptr);
  // Parameter declaration needs no rcl entity, so it still works and returns the default 0.
  EXPECT_EQ(node->declare_parameter<int64_t>("LiftSystem", 0), 0);
  // Spinning on a shut-down context returns at once; if it blocked instead, the test would never
  // finish.
  executor.spin();
}

}  // namespace
