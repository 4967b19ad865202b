// Copyright 2026 lift_control authors
// The behaviour of the ROS 2 stand-in that the node relies on: parameter overrides and their
// typing, the wrong-type exception, in-process services, wall timers in callback groups,
// signals ending spin, and init after shutdown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "rcl_interfaces/msg/parameter_descriptor.hpp"
#include "rclcpp/rclcpp.hpp"
#include "rcutils/logging.h"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace {

using rclcpp::ParameterValue;
using vantorel_protocol::srv::LiftControlSrv;

// One captured log call: severity, logger name (empty when rcutils passes none) and the message
// after formatting.
struct LogLine {
  int severity;
  std::string name;
  std::string message;
};

// Guards g_log_lines, since log calls can come from spinning threads as well as from the test
// thread.
std::mutex g_log_mutex;
std::vector<LogLine> g_log_lines;

// Output handler for rcutils: formats each call into g_log_lines instead of the console. The
// location and the time stamp are ignored.
void CaptureLine(const rcutils_log_location_t*, int severity, const char* name,
                 rcutils_time_point_value_t, const char* format, va_list* args) {
  // vsnprintf consumes the list it is given, so it works on a copy and leaves the caller's list
  // untouched.
  va_list copy;
  va_copy(copy, *args);
  // Messages longer than 1023 bytes are cut there; vsnprintf always ends the buffer with a zero
  // byte.
  char buffer[1024];
  std::vsnprintf(buffer, sizeof(buffer), format, copy);
  va_end(copy);
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log_lines.push_back(LogLine{severity, name != nullptr ? name : "", buffer});
}

// True when some captured line matches severity, logger name and the full message exactly; part of
// a message never matches.
bool Logged(int severity, const std::string& name, const std::string& message) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  for (const auto& line : g_log_lines) {
    if (line.severity == severity && line.name == name && line.message == message) {
      return true;
    }
  }
  return false;
}

class StandinTest : public ::testing::Test {
 protected:
  // Undoes what a test may change: shuts the context down, puts the level back to INFO after a
  // --log-level DEBUG run, restores the console handler and drops the captured lines.
  // LogLevelArgumentReachesRcutils also calls it between its two runs.
  void TearDown() override {
    rclcpp::shutdown();
    rcutils_logging_set_default_logger_level(RCUTILS_LOG_SEVERITY_INFO);
    rcutils_logging_set_output_handler(rcutils_logging_console_output_handler);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log_lines.clear();
  }

  // argv[0] is a program name, as in main.
  static void InitWith(const std::vector<std::string>& args) {
    // argv points into args, which lives until init returns; the program name comes first so init
    // reads the rest as it would after argv[0].
    std::vector<const char*> argv{"test_standin"};
    for (const auto& arg : args) {
      argv.push_back(arg.c_str());
    }
    // Throws on bad ROS arguments and on a context that is already initialised, as the tests below
    // check.
    rclcpp::init(static_cast<int>(argv.size()), argv.data());
  }

  // rclcpp::init installs the console handler, so capturing starts after it.
  static void CaptureLogs() { rcutils_logging_set_output_handler(CaptureLine); }

  // The name carries the process id, so test processes running side by side use different files;
  // each call overwrites the same file.
  static std::string WriteParamsFile(const std::string& yaml) {
    const std::string path =
        ::testing::TempDir() + "standin_params_" + std::to_string(::getpid()) + ".yaml";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // init reads it.
    std::ofstream(path) << yaml;
    return path;
  }
};

// The service side as the node writes it: a member returning bool, bound with std::bind.
class EchoServer : public rclcpp::Node {
 public:
  // Named lift_control like the node under test, so the service and logger names come out the
  // same.
  EchoServer() : rclcpp::Node("lift_control") {}

  // Echo with a visible change: result is cmd + 1 and lift_device_id is appended to data, so
  // BinaryRequest's cmd 6 and two data bytes come back as 7 and four bytes. The handling thread is
  // recorded for the threading tests.
  bool HandleRequest(const std::shared_ptr<LiftControlSrv::Request> request,
                     std::shared_ptr<LiftControlSrv::Response> response) {
    response->result = request->cmd + 1;
    response->data = request->data + request->lift_device_id;
    handled_on = std::this_thread::get_id();
    return true;
  }

  // The returned pointer keeps the service alive;
  // SpinUntilFutureCompleteServesClientAndServiceOfOneNode resets it to take the service away.
  rclcpp::Service<LiftControlSrv>::SharedPtr Serve() {
    return create_service<LiftControlSrv>(
        "lift_control",
        std::bind(&EchoServer::HandleRequest, this, std::placeholders::_1, std::placeholders::_2),
        rmw_qos_profile_services_default);
  }

  // Written by the callback and read by the test only after the spin has returned or its thread
  // has joined.
  std::thread::id handled_on;
};

// The data holds a zero byte, built with an explicit length of 2 so it is not cut there; the echo
// then shows binary data survives the round trip.
LiftControlSrv::Request::SharedPtr BinaryRequest() {
  auto request = std::make_shared<LiftControlSrv::Request>();
  request->cmd = 6;
  request->data = std::string("\x00\xff", 2);
  request->lift_device_id = "L1";
  return request;
}

// ASSERT_NE returns from this helper only, so a null response skips the checks below without
// ending the calling test.
void ExpectEchoed(const LiftControlSrv::Response::SharedPtr& response) {
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, 7);
  EXPECT_EQ(response->data, std::string("\x00\xffL1", 4));
}

// One override scenario: arguments after --ros-args, an optional parameters file body, the
// parameter with its default, the value expected back, and the NodeOptions for the node.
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
  // Each case gets its own init, node and shutdown, so no override carries into the next case.
  for (const auto& c : cases) {
    std::vector<std::string> args{"--ros-args"};
    for (const auto& arg : c.args) {
      // {file} becomes the path of a file just written with this case's yaml.
      args.push_back(arg == "{file}" ? WriteParamsFile(c.yaml) : arg);
    }
    InitWith(args);
    auto node = std::make_shared<rclcpp::Node>("lift_control", c.options);
    // declare_parameter returns the override when one applies to this node, otherwise the default.
    EXPECT_EQ(node->declare_parameter(c.name, c.default_value), c.expected) << c.label;
    rclcpp::shutdown();
  }
}

TEST_F(StandinTest, DeclareParameterReturnsRosTypes) {
  InitWith({"--ros-args", "-p", "LiftSystem:=1"});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  auto lift_system = node->declare_parameter("LiftSystem", 0);
  auto sql_ip = node->declare_parameter("sql_ip", "127.0.0.1");
  auto ratio = node->declare_parameter("ratio", 0.5);
  // The overload that also takes a ParameterDescriptor returns the same type as the one without.
  auto flag = node->declare_parameter("flag", false, rcl_interfaces::msg::ParameterDescriptor());
  // Checked at compile time: an int literal default comes back as int64_t and a string literal as
  // std::string.
  static_assert(std::is_same_v<decltype(lift_system), int64_t>);
  static_assert(std::is_same_v<decltype(sql_ip), std::string>);
  static_assert(std::is_same_v<decltype(ratio), double>);
  static_assert(std::is_same_v<decltype(flag), bool>);
  EXPECT_EQ(lift_system, 1);
  EXPECT_EQ(sql_ip, "127.0.0.1");
}

// One wrong-type override: the -p rule, what to declare, and the exact exception text expected.
struct WrongTypeCase {
  const char* rule;
  std::function<void(rclcpp::Node&)> declare;
  const char* what;
};

TEST_F(StandinTest, OverrideOfAnotherTypeThrowsInvalidParameterType) {
  // 3306.0 is a double, so it is refused for an integer parameter. use_sim_time is declared by the
  // node constructor itself, so its case declares nothing and throws from make_shared.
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
    try {
      auto node = std::make_shared<rclcpp::Node>("lift_control");
      c.declare(*node);
      // Reached only when neither the constructor nor the declare threw.
      ADD_FAILURE() << c.rule << ": no exception";
    } catch (const rclcpp::exceptions::InvalidParameterTypeException& e) {
      EXPECT_STREQ(e.what(), c.what) << c.rule;
    }
    // Shut down in both outcomes so the next case can init again.
    rclcpp::shutdown();
  }
}

TEST_F(StandinTest, DeclaredParametersAreListedAndRefusedTwice) {
  InitWith({});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  // A new node already holds use_sim_time before anything is declared.
  EXPECT_EQ(node->list_parameters({}, 0).names, std::vector<std::string>{"use_sim_time"});
  node->declare_parameter("sql_port", 3306);
  node->declare_parameter("LiftSystem", 0);
  node->declare_parameter("db.host", "h");
  // Names come back sorted by byte value, so LiftSystem, starting with a capital, comes before
  // db.host.
  EXPECT_EQ(node->list_parameters({}, 0).names,
            (std::vector<std::string>{"LiftSystem", "db.host", "sql_port", "use_sim_time"}));
  EXPECT_TRUE(node->has_parameter("sql_port"));
  EXPECT_FALSE(node->has_parameter("wanglong_url"));
  EXPECT_EQ(node->get_parameter("sql_port").as_int(), 3306);
  // A second declaration throws instead of replacing the first; reading a name never declared
  // throws too.
  EXPECT_THROW(node->declare_parameter("sql_port", 1),
               rclcpp::exceptions::ParameterAlreadyDeclaredException);
  EXPECT_THROW(node->get_parameter("wanglong_url"),
               rclcpp::exceptions::ParameterNotDeclaredException);
}

struct BadArgumentsCase {
  std::vector<std::string> args;
  // Arguments after argv[0], and the expected start of the exception text.
  const char* what;  // nullptr: accepted
};

TEST_F(StandinTest, BadRosArgumentsFailInitAndLeaveTheContextUnused) {
  // Each bad case fails while the arguments are parsed. The last one shows that arguments before
  // --ros-args and after -- are left to the program.
  const BadArgumentsCase cases[] = {
      {{"--ros-args", "--foo", "bar"}, "found unknown ROS arguments: '--foo', 'bar'"},
      {{"--ros-args", "-p", "x:="},
       "failed to initialize rcl: Couldn't parse parameter override rule: '-p x:='."},
      {{"--ros-args", "-p"}, "failed to initialize rcl: Couldn't parse trailing -p flag."},
      {{"--ros-args", "--params-file", "/nonexistent/params.yaml"},
       "failed to initialize rcl: Couldn't parse params file: '--params-file "
       "/nonexistent/params.yaml'."},
      {{"--ros-args", "--log-level", "loud"},
       "failed to initialize rcl: Couldn't parse log level rule: '--log-level loud'."},
      {{"--foo", "--ros-args", "-p", "x:=1", "--", "--bar"}, nullptr},
  };
  for (const auto& c : cases) {
    std::string what;
    // A failed init throws and leaves rclcpp::ok false, so the next case can init in the same
    // process.
    try {
      InitWith(c.args);
    } catch (const std::exception& e) {
      what = e.what();
    }
    // The accepted case must be shut down before the next init.
    if (c.what == nullptr) {
      EXPECT_EQ(what, "");
      EXPECT_TRUE(rclcpp::shutdown());
    } else {
      // Only the start is compared, since the message may go on after it.
      EXPECT_EQ(what.substr(0, std::string(c.what).size()), c.what);
      EXPECT_FALSE(rclcpp::ok()) << c.what;
    }
  }
  // Unknown arguments raise UnknownROSArgsError; a rule that fails to parse raises
  // RCLInvalidROSArgsError.
  EXPECT_THROW(InitWith({"--ros-args", "--foo"}), rclcpp::exceptions::UnknownROSArgsError);
  EXPECT_THROW(InitWith({"--ros-args", "-p", "x:="}), rclcpp::exceptions::RCLInvalidROSArgsError);
}

// Namespace given to the constructor, init arguments, and the three names expected from them.
struct NamingCase {
  const char* name_space;
  std::vector<std::string> args;
  const char* fully_qualified_name;
  const char* logger_name;
  const char* service_name;
};

TEST_F(StandinTest, NamespaceDecidesLoggerAndServiceNames) {
  // The logger name is the qualified name without its leading slash and with dots for slashes. A
  // -r __ns:= rule sets the namespace as the constructor does, and the relative service name is
  // resolved inside it.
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

TEST_F(StandinTest, LogLevelArgumentReachesRcutils) {
  // Runs once at the default level and once with --log-level DEBUG.
  for (bool debug : {false, true}) {
    InitWith(debug ? std::vector<std::string>{"--ros-args", "--log-level", "DEBUG"}
                   : std::vector<std::string>{});
    CaptureLogs();
    auto node = std::make_shared<rclcpp::Node>("lift_control");
    RCLCPP_INFO(node->get_logger(), "started %d", 1);
    RCLCPP_DEBUG(node->get_logger(), "port : %u", 3306u);
    EXPECT_TRUE(Logged(RCUTILS_LOG_SEVERITY_INFO, "lift_control", "started 1"));
    // The debug line is captured only in the DEBUG run.
    EXPECT_EQ(Logged(RCUTILS_LOG_SEVERITY_DEBUG, "lift_control", "port : 3306"), debug);
    // Called by hand to reset level, handler and lines between the two runs; gtest calls it once
    // more after the test.
    TearDown();
  }
}

TEST_F(StandinTest, ServiceAnswersOnTheThreadSpinningItsNode) {
  InitWith({});
  auto server = std::make_shared<EchoServer>();
  auto service = server->Serve();
  // The server spins on its own thread while the test thread drives the caller node.
  auto executor = std::make_shared<rclcpp::executors::SingleThreadedExecutor>();
  executor->add_node(server);
  std::thread::id spinner;
  std::thread spin_thread([&] {
    spinner = std::this_thread::get_id();
    executor->spin();
  });

  auto caller = std::make_shared<rclcpp::Node>("caller");
  auto client = caller->create_client<LiftControlSrv>("lift_control");
  // Gives up after 10 s, failing the test, if the service never shows up.
  ASSERT_TRUE(client->wait_for_service(std::chrono::seconds(10)));
  auto future = client->async_send_request(BinaryRequest());
  // Spins only the caller node until the answer arrives, for at most 10 s.
  EXPECT_EQ(rclcpp::spin_until_future_complete(caller, future, std::chrono::seconds(10)),
            rclcpp::FutureReturnCode::SUCCESS);
  ExpectEchoed(future.get());

  // cancel makes spin return so join can finish; handled_on is read after the join, which makes
  // the callback's write visible here.
  executor->cancel();
  spin_thread.join();
  EXPECT_EQ(server->handled_on, spinner);
}

TEST_F(StandinTest, SpinUntilFutureCompleteServesClientAndServiceOfOneNode) {
  InitWith({});
  auto server = std::make_shared<EchoServer>();
  auto service = server->Serve();
  auto client = server->create_client<LiftControlSrv>("lift_control");
  auto future = client->async_send_request(BinaryRequest());
  // Spinning the one node that holds both sides runs the service callback on this thread, as
  // handled_on shows.
  EXPECT_EQ(rclcpp::spin_until_future_complete(server, future, std::chrono::seconds(10)),
            rclcpp::FutureReturnCode::SUCCESS);
  ExpectEchoed(future.get());
  EXPECT_EQ(server->handled_on, std::this_thread::get_id());

  // Once the service is gone a request is never answered.
  service.reset();
  // A zero wait only looks, without blocking.
  EXPECT_FALSE(client->wait_for_service(std::chrono::seconds(0)));
  auto unanswered = client->async_send_request(BinaryRequest());
  // Nothing answers, so a 1 ms spin ends with TIMEOUT.
  EXPECT_EQ(rclcpp::spin_until_future_complete(server, unanswered, std::chrono::milliseconds(1)),
            rclcpp::FutureReturnCode::TIMEOUT);
  // The request is still pending, so removing it returns true.
  EXPECT_TRUE(client->remove_pending_request(unanswered));
}

TEST_F(StandinTest, WallTimerFiresInItsGroupOnTheSpinningThread) {
  InitWith({});
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  rclcpp::executors::SingleThreadedExecutor executor;
  executor.add_node(node);

  // As the token timer is set up: group and timer created after the node joined the executor.
  struct Ticker {
    // Ticker stops the spin itself: the third tick cancels the executor, so executor.spin() below
    // returns.
    rclcpp::Executor* executor;
    int ticks = 0;
    std::thread::id thread;
    bool Tick() {
      thread = std::this_thread::get_id();
      if (++ticks == 3) {
        executor->cancel();
      }
      return true;
    }
  } ticker{&executor, 0, {}};
  // true lets the executor the node already joined pick up this group, so the timer is served
  // although it was created after add_node.
  auto group = node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, true);
  rclcpp::TimerBase::SharedPtr timer = node->create_wall_timer(
      std::chrono::milliseconds(1), std::bind(&Ticker::Tick, &ticker), group);
  // An hour-long timer in the same group must not be ready when the spin ends.
  auto hourly = node->create_wall_timer(
      std::chrono::seconds(3600), [] {}, group);
  int unserved_ticks = 0;
  // false keeps this group out of the executor, so its 1 ms timer never fires and unserved_ticks
  // stays 0.
  auto unserved_group =
      node->create_callback_group(rclcpp::CallbackGroupType::MutuallyExclusive, false);
  auto unserved = node->create_wall_timer(
      std::chrono::milliseconds(1), [&unserved_ticks] { ++unserved_ticks; }, unserved_group);

  executor.spin();
  EXPECT_EQ(ticker.ticks, 3);
  EXPECT_EQ(ticker.thread, std::this_thread::get_id());
  EXPECT_FALSE(hourly->is_ready());
  EXPECT_EQ(unserved_ticks, 0);
  // A negative period is refused with std::invalid_argument.
  EXPECT_THROW(node->create_wall_timer(std::chrono::milliseconds(-1), [] {}),
               std::invalid_argument);
}

// Runs the signal test once for each signal in the Values list below.
class StandinSignalTest : public StandinTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandinSignalTest, SignalShutsDownSoSpinReturns) {
  const int signum = GetParam();
  InitWith({});
  CaptureLogs();
  auto node = std::make_shared<rclcpp::Node>("lift_control");
  auto client = node->create_client<LiftControlSrv>("lift_control");
  rclcpp::executors::SingleThreadedExecutor executor;
  executor.add_node(node);
  // spin blocks until the signal handler shuts the context down.
  std::thread spin_thread([&executor] { executor.spin(); });

  // raise runs the installed handler, which shuts the context down and logs under the rclcpp
  // logger; that ends the spin on the other thread.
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
    const std::string prefix = "failed to initialize wait set: the given context is not valid";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
  }
  EXPECT_FALSE(rclcpp::shutdown());  // the signal got there first
  // The shutdown also took the signal handlers away.
  EXPECT_FALSE(rclcpp::signal_handlers_installed());
}

INSTANTIATE_TEST_SUITE_P(SigIntAndSigTerm, StandinSignalTest, ::testing::Values(SIGINT, SIGTERM));

TEST_F(StandinTest, InitAgainAfterShutdownTakesTheNewArguments) {
  InitWith({"--ros-args", "-p", "LiftSystem:=1"});
  // A second init while the context is live throws and leaves the first arguments in force.
  EXPECT_THROW(InitWith({}), rclcpp::ContextAlreadyInitialized);
  EXPECT_EQ(std::make_shared<rclcpp::Node>("lift_control")->declare_parameter("LiftSystem", 0), 1);

  EXPECT_TRUE(rclcpp::shutdown());
  EXPECT_FALSE(rclcpp::ok());
  EXPECT_FALSE(rclcpp::signal_handlers_installed());
  // With the context shut down, even constructing a node throws.
  EXPECT_THROW(rclcpp::Node("lift_control"), rclcpp::exceptions::RCLError);

  // Init after shutdown is allowed, installs the signal handlers again and uses only the new
  // arguments, so LiftSystem reads 2.
  InitWith({"--ros-args", "-p", "LiftSystem:=2"});
  EXPECT_TRUE(rclcpp::ok());
  EXPECT_TRUE(rclcpp::signal_handlers_installed());
  EXPECT_EQ(std::make_shared<rclcpp::Node>("lift_control")->declare_parameter("LiftSystem", 0), 2);
}

}  // namespace
