// Copyright 2026 lift_control authors
// The seven lift operations of the cloud client against a fake cloud: what each sends, how
// it reads the answer, and how each kind of failure ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "node_test_support.hpp"
#include "wanglong_test_support.hpp"

namespace {

using lift_control::LiftCandidate;
using lift_control::NowMilliseconds;
using lift_control::WangLongLiftSystem;
using lift_control::test::CloudReply;
using lift_control::test::CloudRequest;
using lift_control::test::FakeCloud;
using node_test::LogCapture;
using ::testing::EndsWith;
using wanglong_test::kAppCode;
using wanglong_test::kProjectId;
using wanglong_test::kRobotId;
using wanglong_test::kSecret;

using Params = std::map<std::string, std::string>;

// Everything after the first four characters must stay out of the logs. Tokens may hold
// characters that a form body must escape.
constexpr char kToken[] = "abcdSECRET+TOKEN/9=";
constexpr char kTokenEncoded[] = "abcdSECRET%2BTOKEN%2F9%3D";
constexpr char kTokenTail[] = "SECRET";

// Result and status code of one operation.
struct Outcome {
  bool result;
  int status;
};

LiftCandidate Candidate(const std::string& id, double x) {
  LiftCandidate candidate;
  candidate.lift_id = id;
  candidate.point_set.mutable_ori_map_take_lift_point()->set_x(x);
  candidate.point_set.mutable_tar_map_wait_lift_point()->set_y(-x);
  return candidate;
}

lift_system::OperateDoorReq Door(bool in_lift, const std::string& id, int time, bool open) {
  lift_system::OperateDoorReq req;
  req.set_robot_in_lift(in_lift);
  req.set_lift_device_id(id);
  req.set_open_door_time(time);
  req.set_open_door(open);
  return req;
}

// One call of an operation, with what it must send and what answer makes it succeed.
struct Op {
  const char* name;
  std::function<Outcome(WangLongLiftSystem&)> run;
  const char* path;
  Params params;     // besides "requestId" and "timestamp"
  const char* data;  // "data" of an answer it accepts
  const char* tag;   // its INFO line
  const char* encrypt_line;
  const char* transfer_line;
  bool judges_code;  // reads msgCode itself instead of through the common check
};

std::vector<Op> Ops() {
  const Params ride = {{"appCode", kAppCode}, {"robotId", kRobotId}};
  auto with = [&ride](Params extra) {
    extra.insert(ride.begin(), ride.end());
    return extra;
  };
  return {
      {"GetTakeLiftInfo",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftInfoResp resp;
         const bool ok = s.GetTakeLiftInfo({Candidate("L1", 1)}, 1, 5, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/base/getDeviceInfo", with({{"projectId", kProjectId}}),
       R"([{"deviceUnique":"L1","floorNum":"1,5"}])", "WangLongLiftSystem::GetTakeLiftInfo",
       "WangLongLiftSystem::GetLiftInfo AESEncrypt failed", "Request lift info list failed!",
       false},
      {"OrderLift",
       [](WangLongLiftSystem& s) {
         lift_system::OrderLiftReq req;
         req.set_lift_device_id("L1");
         lift_system::OrderLiftResp resp;
         const bool ok = s.OrderLift(req, &resp, -2, 3, 12);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/callElevator",
       with({{"projectId", kProjectId},
             {"deviceUnique", "L1"},
             {"openTime", "12"},
             {"fromFloor", "-2"},
             {"toFloor", "3"}}),
       "", "WangLongLiftSystem::OrderLift", "WangLongLiftSystem::OrderLift AESEncrypt failed",
       "Request order lift failed!", true},
      {"GetLiftStatus",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftStatusResp resp;
         const bool ok = s.GetLiftStatus(&resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/getTaskInfo", ride, R"({"step":"1","deviceUnique":"L1"})",
       "WangLongLiftSystem::GetLiftStatus", "WangLongLiftSystem::GetLiftStatus AESEncrypt failed",
       "Request get lift info failed!", false},
      // Whether the doors are to open is the command's business; the request is the same.
      {"OpenLiftDoor in",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.OpenLiftDoor(Door(true, "L1", 15, false), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L1"}, {"position", "in"}, {"effectiveTime", "15"}}), "",
       "WangLongLiftSystem::OpenLiftDoor", "WangLongLiftSystem::OpenLiftDoor AESEncrypt failed",
       "Request open door failed!", false},
      {"OpenLiftDoor out",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.OpenLiftDoor(Door(false, "L2", -3, true), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L2"}, {"position", "out"}, {"effectiveTime", "-3"}}), "",
       "WangLongLiftSystem::OpenLiftDoor", "WangLongLiftSystem::OpenLiftDoor AESEncrypt failed",
       "Request open door failed!", false},
      {"CloseLiftDoor out",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.CloseLiftDoor(Door(false, "L3", 40, true), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L3"}, {"position", "out"}, {"effectiveTime", "0"}}), "",
       "WangLongLiftSystem::CloseLiftDoor", "WangLongLiftSystem::CloseLiftDoor AESEncrypt failed",
       "Request close door failed!", false},
      {"CloseLiftDoor in",
       [](WangLongLiftSystem& s) {
         lift_system::OperateDoorResp resp;
         const bool ok = s.CloseLiftDoor(Door(true, "L3", 0, false), &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/sendOpenDoor",
       with({{"deviceUnique", "L3"}, {"position", "in"}, {"effectiveTime", "0"}}), "",
       "WangLongLiftSystem::CloseLiftDoor", "WangLongLiftSystem::CloseLiftDoor AESEncrypt failed",
       "Request close door failed!", false},
      {"EndTakeLift",
       [](WangLongLiftSystem& s) {
         lift_system::EndLiftTaskReq req;
         req.set_is_tmp_cancel(false);
         lift_system::EndLiftTaskResp resp;
         const bool ok = s.EndTakeLift(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/cancelRobotTask", with({{"temporary", "0"}}), "",
       "WangLongLiftSystem::CloseTakeLift", "WangLongLiftSystem::EndTakeLift AESEncrypt failed",
       "Request end take lift failed!", false},
      {"EndTakeLift temporary",
       [](WangLongLiftSystem& s) {
         lift_system::EndLiftTaskReq req;
         req.set_is_tmp_cancel(true);
         lift_system::EndLiftTaskResp resp;
         const bool ok = s.EndTakeLift(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/elevator/cancelRobotTask", with({{"temporary", "1"}}), "",
       "WangLongLiftSystem::CloseTakeLift", "WangLongLiftSystem::EndTakeLift AESEncrypt failed",
       "Request end take lift failed!", false},
      {"GetDeviceStatus",
       [](WangLongLiftSystem& s) {
         lift_system::GetLiftDeviceStatusReq req;
         req.set_lift_device_id("L4");
         lift_system::GetLiftDeviceStatusResp resp;
         const bool ok = s.GetDeviceStatus(req, &resp);
         return Outcome{ok, resp.status_code()};
       },
       "/api/cloud/base/getDeviceStatus", with({{"deviceType", "1"}, {"deviceUnique", "L4"}}),
       R"([{"floor":"1","frontDoorStatus":"0"}])", "WangLongLiftSystem::GetDeviceStatus",
       "WangLongLiftSystem::GetDeviceStatus AESEncrypt failed",
       "Request get lift device info failed!", false},
  };
}

std::string Error(int code, const std::string& text) {
  return "ErrorCode: " + std::to_string(code) + ", " + text;
}

class WangLongOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { g_node.reset(); }

  // A node with these extra overrides, and a client holding a token.
  void Start(const std::vector<std::string>& extra = {}) {
    node_test::MakeNode(wanglong_test::NodeArgs(cloud_.url(), extra));
    system_ = wanglong_test::InstallClient();
    system_->wl_config_.set_token(kToken);
  }

  // Every request is answered with msgCode 0, its own request id and this "data".
  void AnswerWith(const std::string& data, int msg_code = 0) {
    cloud_.SetHandler(
        [this, data, msg_code](const CloudRequest& r) { return cloud_.Ok(r, data, msg_code); });
  }
  void AnswerWith(std::function<CloudReply(const CloudRequest&)> handler) {
    cloud_.SetHandler(std::move(handler));
  }

  FakeCloud cloud_{kSecret};
  std::shared_ptr<WangLongLiftSystem> system_;
};

TEST_F(WangLongOperationsTest, EachOperationSendsItsParametersWithTheToken) {
  for (const Op& op : Ops()) {
    AnswerWith(op.data);
    const size_t before_count = cloud_.requests().size();
    LogCapture log;
    const int64_t before = NowMilliseconds();
    const Outcome outcome = op.run(*system_);
    const int64_t after = NowMilliseconds();
    EXPECT_TRUE(outcome.result) << op.name;
    EXPECT_EQ(outcome.status, lift_system::SUCCESS) << op.name;
    EXPECT_TRUE(log.Errors().empty()) << op.name;
    EXPECT_EQ(log.Matching(op.tag).size(), 1u) << op.name;

    const std::vector<CloudRequest> requests = cloud_.requests();
    ASSERT_EQ(requests.size(), before_count + 1) << op.name;
    const CloudRequest& request = requests.back();
    EXPECT_EQ(request.path, op.path) << op.name;
    EXPECT_EQ(wanglong_test::Fixed(request), op.params) << op.name;
    const std::string id = request.params.count("requestId") ? request.params.at("requestId") : "";
    EXPECT_EQ(id.size(), 32u) << op.name;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    const std::string time =
        request.params.count("timestamp") ? request.params.at("timestamp") : "";
    EXPECT_GE(std::atoll(time.c_str()), before) << op.name;
    EXPECT_LE(std::atoll(time.c_str()), after) << op.name;
    EXPECT_EQ(time, std::to_string(std::atoll(time.c_str()))) << op.name;
    EXPECT_THAT(request.body, EndsWith(std::string("&token=") + kTokenEncoded)) << op.name;
    EXPECT_EQ(request.form.size(), 2u) << op.name;
    EXPECT_EQ(request.form.count("token") ? request.form.at("token") : "", kToken) << op.name;
    EXPECT_EQ(request.form.count("encryptScript"), 1u) << op.name;
  }
}

TEST_F(WangLongOperationsTest, TheTokenNeverReachesTheLog) {
  LogCapture log;
  for (const Op& op : Ops()) {
    AnswerWith(op.data);
    EXPECT_TRUE(op.run(*system_).result) << op.name;
  }
  ASSERT_FALSE(log.lines().empty());
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kTokenTail), std::string::npos) << line.text;
  }
  // The device status query shows its body with the token cut short.
  const auto body = log.Matching("req data = encryptScript=");
  ASSERT_EQ(body.size(), 1u);
  EXPECT_THAT(body[0].text, EndsWith("&token=abcd****"));
}

TEST_F(WangLongOperationsTest, FailuresEndEveryOperationWithItsStatus) {
  struct Mode {
    const char* name;
    std::function<void()> arrange;
    bool sent;
    int status;
    // The error lines of an operation.
    std::function<std::vector<std::string>(const Op&)> errors;
  };
  const std::vector<Mode> modes = {
      {"a fifteen-byte secret", [this] { system_->wl_config_.set_app_secret("0123456789abcde"); },
       false, lift_system::LIFT_NODE_ERROR,
       [](const Op& op) {
         return std::vector<std::string>{
             Error(101200002, "WangLongLiftSystem::AESEncrypt key size is not true"),
             Error(101200002, op.encrypt_line)};
       }},
      {"an unreachable cloud", [this] { system_->wl_config_.set_url(FakeCloud::UnreachableUrl()); },
       false, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op& op) { return std::vector<std::string>{Error(101200007, op.transfer_line)}; }},
      {"an error page",
       [this] {
         AnswerWith([](const CloudRequest&) {
           return CloudReply{500, "<html><body>Internal Server Error</body></html>"};
         });
       },
       true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op&) {
         return std::vector<std::string>{Error(101200011, "resp data is not json")};
       }},
      {"a refusal", [this] { AnswerWith("", 20001); }, true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op& op) {
         return std::vector<std::string>{
             op.judges_code ? Error(101200011, "Unexpected msgcode 20001")
                            : Error(101200012, "Request failed, response msgCode is 20001")};
       }},
      {"another request's answer",
       [this] {
         AnswerWith([this](const CloudRequest&) {
           return cloud_.Answer(R"({"msgCode":0,"requestId":"other","data":[]})");
         });
       },
       true, lift_system::LIFT_SYSTEM_ERROR,
       [](const Op&) {
         return std::vector<std::string>{
             Error(101200011, "Request failed, response request_id is not match")};
       }},
  };
  for (const Mode& mode : modes) {
    for (const Op& op : Ops()) {
      Start();
      mode.arrange();
      const size_t before = cloud_.requests().size();
      LogCapture log;
      const Outcome outcome = op.run(*system_);
      EXPECT_FALSE(outcome.result) << mode.name << ", " << op.name;
      EXPECT_EQ(outcome.status, mode.status) << mode.name << ", " << op.name;
      EXPECT_EQ(log.Errors(), mode.errors(op)) << mode.name << ", " << op.name;
      EXPECT_EQ(cloud_.requests().size() - before, mode.sent ? 1u : 0u)
          << mode.name << ", " << op.name;
    }
  }
}

TEST_F(WangLongOperationsTest, TheFirstCandidateServingBothFloorsIsChosen) {
  struct Case {
    const char* name;
    std::vector<std::string> candidates;
    const char* data;
    int origin;
    int target;
    const char* chosen;  // nullptr: none
    int list_errors;     // "list floor info is error" lines
  };
  const std::vector<Case> cases = {
      {"candidate order decides",
       {"A", "B"},
       R"([{"deviceUnique":"B","floorNum":"1,5"},{"deviceUnique":"A","floorNum":"5,1"}])",
       1,
       5,
       "A",
       0},
      {"only B serves both",
       {"A", "B"},
       R"([{"deviceUnique":"A","floorNum":"1,2"},{"deviceUnique":"B","floorNum":"1,5"}])",
       1,
       5,
       "B",
       0},
      {"only the first entry of a device counts",
       {"A"},
       R"([{"deviceUnique":"A","floorNum":"1,2"},{"deviceUnique":"A","floorNum":"1,5"}])",
       1,
       5,
       nullptr,
       0},
      {"a floor list that is not text is passed over",
       {"A"},
       R"([{"deviceUnique":"A","floorNum":15},{"deviceUnique":"A","floorNum":"1,5"}])",
       1,
       5,
       "A",
       0},
      {"an element that is not a device is passed over",
       {"A"},
       R"(["A",{"deviceUnique":"A"},{"deviceUnique":"A","floorNum":"1,5"}])",
       1,
       5,
       "A",
       0},
      {"device ids are case-sensitive",
       {"a"},
       R"([{"deviceUnique":"A","floorNum":"1,5"}])",
       1,
       5,
       nullptr,
       0},
      {"an empty piece", {"A"}, R"([{"deviceUnique":"A","floorNum":"1,,5"}])", 1, 5, nullptr, 1},
      {"a bad list passes on to the next lift",
       {"A", "B"},
       R"([{"deviceUnique":"A","floorNum":"1,x,5"},{"deviceUnique":"B","floorNum":"1,5"}])",
       1,
       5,
       "B",
       1},
      {"a trailing comma", {"A"}, R"([{"deviceUnique":"A","floorNum":"1,5,"}])", 1, 5, "A", 0},
      {"blanks and floor suffixes",
       {"A"},
       R"([{"deviceUnique":"A","floorNum":" 5,1F"}])",
       1,
       5,
       "A",
       0},
      {"basement floors", {"A"}, R"([{"deviceUnique":"A","floorNum":"-2,-1,1"}])", -2, 1, "A", 0},
      {"no floor of the list beyond int",
       {"A"},
       R"([{"deviceUnique":"A","floorNum":"1,99999999999,5"}])",
       1,
       5,
       nullptr,
       1},
      {"no candidates", {}, R"([{"deviceUnique":"A","floorNum":"1,5"}])", 1, 5, nullptr, 0},
      {"no devices", {"A"}, "[]", 1, 5, nullptr, 0},
  };
  for (const Case& c : cases) {
    AnswerWith(c.data);
    std::vector<LiftCandidate> candidates;
    for (size_t i = 0; i < c.candidates.size(); ++i) {
      candidates.push_back(Candidate(c.candidates[i], static_cast<double>(i + 1)));
    }
    const size_t before = cloud_.requests().size();
    LogCapture log;
    lift_system::GetLiftInfoResp resp;
    EXPECT_EQ(system_->GetTakeLiftInfo(candidates, c.origin, c.target, &resp), c.chosen != nullptr)
        << c.name;
    EXPECT_EQ(cloud_.requests().size() - before, 1u) << c.name;
    std::vector<std::string> errors(
        c.list_errors, Error(101200011, "list floor info is error, continue check next lift"));
    if (c.chosen == nullptr) {
      errors.push_back(Error(101200010, "Can't find lift to change map"));
      EXPECT_EQ(resp.status_code(), lift_system::LIFT_SYSTEM_ERROR) << c.name;
      EXPECT_EQ(resp.lift_device_id(), "") << c.name;
      EXPECT_FALSE(resp.has_point_set()) << c.name;
    } else {
      EXPECT_EQ(resp.status_code(), lift_system::SUCCESS) << c.name;
      EXPECT_EQ(resp.lift_device_id(), c.chosen) << c.name;
      for (const LiftCandidate& candidate : candidates) {
        if (candidate.lift_id != c.chosen) continue;
        EXPECT_EQ(resp.point_set().SerializeAsString(), candidate.point_set.SerializeAsString())
            << c.name;
        break;
      }
    }
    EXPECT_EQ(log.Errors(), errors) << c.name;
  }
}

TEST_F(WangLongOperationsTest, LiftInfoWithoutADeviceList) {
  for (const char* data : {"", R"({"deviceUnique":"A","floorNum":"1,5"})"}) {
    AnswerWith(data);
    LogCapture log;
    lift_system::GetLiftInfoResp resp;
    EXPECT_FALSE(system_->GetTakeLiftInfo({Candidate("A", 1)}, 1, 5, &resp)) << data;
    EXPECT_EQ(resp.status_code(), lift_system::LIFT_SYSTEM_ERROR) << data;
    std::vector<std::string> errors;
    if (*data == '\0') errors.push_back(Error(101200004, "Data lack data"));
    errors.push_back(Error(101200011, "Resp 'data' is not exist or data is not array"));
    EXPECT_EQ(log.Errors(), errors) << data;
  }
}

TEST_F(WangLongOperationsTest, OrderOpenTimeFallsBackToTheNodeDefault) {
  struct Case {
    int open_time;
    std::vector<std::string> overrides;
    const char* sent;
  };
  const std::vector<Case> cases = {
      {0, {}, "30"},
      {12, {}, "12"},
      {12, {"-p", "wanglong_default_open_time:=0"}, "12"},
      {-1, {"-p", "wanglong_default_open_time:=0"}, "0"},
      {-1, {"-p", "wanglong_default_open_time:=-5"}, "-5"},
      {0, {"-p", "wanglong_default_open_time:=45"}, "45"},
  };
  for (const Case& c : cases) {
    Start(c.overrides);
    lift_system::OrderLiftReq req;
    req.set_lift_device_id("L1");
    lift_system::OrderLiftResp resp;
    EXPECT_TRUE(system_->OrderLift(req, &resp, 1, 5, c.open_time)) << c.open_time;
    EXPECT_EQ(cloud_.requests().back().params.at("openTime"), c.sent) << c.open_time;
  }
}

TEST_F(WangLongOperationsTest, OrderAnswerCodes) {
  struct Case {
    const char* name;
    std::function<CloudReply(const FakeCloud&, const CloudRequest&)> reply;
    bool result;
    int status;
    std::vector<std::string> errors;
  };
  auto code = [](int msg_code) {
    return [msg_code](const FakeCloud& f, const CloudRequest& r) { return f.Ok(r, "", msg_code); };
  };
  const std::vector<Case> cases = {
      {"called", code(0), true, lift_system::SUCCESS, {}},
      {"queued 11047", code(11047), true, lift_system::ORDER_IN_QUEUE, {}},
      {"queued 11071", code(11071), true, lift_system::ORDER_IN_QUEUE, {}},
      {"queued 11075", code(11075), true, lift_system::ORDER_IN_QUEUE, {}},
      {"11048",
       code(11048),
       false,
       lift_system::LIFT_SYSTEM_ERROR,
       {Error(101200011, "Unexpected msgcode 11048")}},
      {"another request's answer",
       [](const FakeCloud& f, const CloudRequest&) {
         return f.Answer(R"({"msgCode":11071,"requestId":"other"})");
       },
       false,
       lift_system::LIFT_SYSTEM_ERROR,
       {Error(101200011, "Request failed, response request_id is not match")}},
      {"no request id",
       [](const FakeCloud& f, const CloudRequest&) { return f.Answer(R"({"msgCode":0})"); },
       false,
       lift_system::LIFT_SYSTEM_ERROR,
       {Error(101200004, "Data lack requestId")}},
      {"a code that is not a number",
       [](const FakeCloud& f, const CloudRequest& r) {
         return f.Answer(R"({"msgCode":"0","requestId":")" + r.params.at("requestId") + "\"}");
       },
       false,
       lift_system::LIFT_SYSTEM_ERROR,
       {Error(101200004, "Data lack msgCode")}},
  };
  for (const Case& c : cases) {
    AnswerWith([this, &c](const CloudRequest& r) { return c.reply(cloud_, r); });
    LogCapture log;
    lift_system::OrderLiftReq req;
    req.set_lift_device_id("L1");
    lift_system::OrderLiftResp resp;
    EXPECT_EQ(system_->OrderLift(req, &resp, 1, 5, 0), c.result) << c.name;
    EXPECT_EQ(resp.status_code(), c.status) << c.name;
    EXPECT_EQ(log.Errors(), c.errors) << c.name;
  }
}

TEST_F(WangLongOperationsTest, RideStepsBecomeLiftStatuses) {
  struct Case {
    const char* data;
    bool result;
    int status;
    int lift_status;  // written only on success
    std::vector<std::string> errors;
  };
  const char* kNotObject = "Resp 'data' is not exist or data is not list";
  const std::vector<Case> cases = {
      {R"({"step":"1","deviceUnique":"L9"})", true, 0, lift_system::WAIT_ARRIVE_START_FLOOR, {}},
      {R"({"step":"2","deviceUnique":"L9"})", true, 0, lift_system::ARRIVE_START_FLOOR, {}},
      {R"({"step":"3","deviceUnique":"L9"})", true, 0, lift_system::WAIT_ARRIVE_TARGET_FLOOR, {}},
      {R"({"step":" 4 ","deviceUnique":"L9"})", true, 0, lift_system::ARRIVE_TARGET_FLOOR, {}},
      {R"({"step":"5","deviceUnique":"L9"})", false, 3, 0, {}},
      {R"({"step":"0","deviceUnique":"L9"})", false, 3, 0, {}},
      {R"({"deviceUnique":"L9"})", false, 3, 0, {Error(101200004, "Resp 'step' is not exist")}},
      {R"({"step":2,"deviceUnique":"L9"})",
       false,
       3,
       0,
       {Error(101200004, "Resp 'step' is not exist")}},
      {R"({"step":"2"})", false, 3, 0, {Error(101200004, "Reso 'deviceUnique' is not exist")}},
      {R"([{"step":"2","deviceUnique":"L9"}])", false, 3, 0, {Error(101200011, kNotObject)}},
      {"", false, 3, 0, {Error(101200004, "Data lack data"), Error(101200011, kNotObject)}},
  };
  for (const Case& c : cases) {
    AnswerWith(c.data);
    LogCapture log;
    // Left as they were when the step is not one of a ride.
    lift_system::GetLiftStatusResp resp;
    resp.set_lift_status(lift_system::ARRIVE_START_FLOOR);
    resp.set_lift_device_id("before");
    EXPECT_EQ(system_->GetLiftStatus(&resp), c.result) << c.data;
    EXPECT_EQ(resp.status_code(), c.status) << c.data;
    EXPECT_EQ(resp.lift_status(), c.result ? c.lift_status : lift_system::ARRIVE_START_FLOOR)
        << c.data;
    EXPECT_EQ(resp.lift_device_id(), c.result ? "L9" : "before") << c.data;
    EXPECT_EQ(log.Errors(), c.errors) << c.data;
  }
}

TEST_F(WangLongOperationsTest, DeviceFloorAndDoorBecomeTheDeviceStatus) {
  struct Case {
    const char* data;
    bool result;
    int status;
    int floor;  // 99: not written
    int door;   // written only on success
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {R"([{"floor":"-2","frontDoorStatus":"4"}])", true, 0, -2, lift_system::OPEN_OVER, {}},
      {R"([{"floor":"3","frontDoorStatus":"0"}])", true, 0, 3, lift_system::CLOSE_OVER, {}},
      {R"([{"floor":"3","frontDoorStatus":"1"}])", true, 0, 3, lift_system::IN_OPEN, {}},
      {R"([{"floor":"3","frontDoorStatus":"2"}])", true, 0, 3, lift_system::IN_CLOSE, {}},
      {R"([{"floor":"3","frontDoorStatus":"3"}])", true, 0, 3, lift_system::IN_OPEN_OR_CLOSE, {}},
      {R"([{"floor":"3","frontDoorStatus":"8"}])", true, 0, 3, lift_system::NONE_INFO, {}},
      {R"([{"floor":"-2","frontDoorStatus":"9"}])", true, 0, -2, lift_system::NONE_INFO, {}},
      {R"([{"floor":"-2","frontDoorStatus":"6"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2","frontDoorStatus":"-1"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2","frontDoorStatus":"10"}])", false, 3, -2, 0, {}},
      {R"([{"floor":"-2"}])",
       false,
       lift_system::LACK_LIFT_DOOR_STATUS,
       -2,
       0,
       {Error(101200004, "device lack door status")}},
      {R"([{"frontDoorStatus":"4"}])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"([{"floor":2,"frontDoorStatus":"4"}])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"(["3"])",
       false,
       lift_system::LACK_LIFT_LOCATION_FLOOR,
       99,
       0,
       {Error(101200004, "device lack floor info")}},
      {R"([{"floor":"1","frontDoorStatus":"0"},{"floor":"2","frontDoorStatus":"0"}])",
       false,
       3,
       99,
       0,
       {Error(101200011, "device info is not unique")}},
      {"[]", false, 3, 99, 0, {Error(101200011, "device info is not unique")}},
      {R"({"floor":"1","frontDoorStatus":"0"})",
       false,
       3,
       99,
       0,
       {Error(101200011, "Resp 'data' is not exist or data is not list")}},
  };
  for (const Case& c : cases) {
    AnswerWith(c.data);
    LogCapture log;
    lift_system::GetLiftDeviceStatusReq req;
    req.set_lift_device_id("L4");
    lift_system::GetLiftDeviceStatusResp resp;
    resp.set_current_floor(99);
    resp.set_lift_door_status(lift_system::IN_CLOSE);
    EXPECT_EQ(system_->GetDeviceStatus(req, &resp), c.result) << c.data;
    EXPECT_EQ(resp.status_code(), c.status) << c.data;
    EXPECT_EQ(resp.current_floor(), c.floor) << c.data;
    EXPECT_EQ(resp.lift_door_status(), c.result ? c.door : lift_system::IN_CLOSE) << c.data;
    EXPECT_EQ(log.Errors(), c.errors) << c.data;
  }
}

}  // namespace
