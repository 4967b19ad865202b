// Copyright 2026 lift_control authors
// Choosing a lift and calling it through a fake cloud: which candidate serves both floors, the
// call's door-open time, and how the call's answer codes end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/cloud_client_fixture.hpp"
#include "support/log_capture.hpp"

namespace lift_control::test {
namespace {

// Each case answers the device query with its own JSON and offers candidates in the listed order.
// The first candidate whose list names both floors is chosen. In "candidate order decides", A is
// offered before B, so A wins even though B's entry comes first in the answer.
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
  // Entries that are not objects, or whose floorNum is missing or not text, are skipped with no
  // error line, and a later entry of the same device is used. The first usable entry of a device
  // decides, so A's "1,2" hides its "1,5". A bad piece rejects that whole list: "1,99999999999,5"
  // chooses nothing even though 1 and 5 are in it. A trailing comma, a leading blank or an "F"
  // suffix is accepted without an error.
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
    // The answer is set per case, and the request count is taken after it, so the check below
    // counts only this case's call.
    AnswerWith(c.data);
    std::vector<LiftCandidate> candidates;
    for (size_t i = 0; i < c.candidates.size(); ++i) {
      // The second argument grows with list order, so {"A","B"} becomes Candidate("A", 1) and
      // Candidate("B", 2).
      candidates.push_back(Candidate(c.candidates[i], static_cast<double>(i + 1)));
    }
    const size_t before = cloud_.requests().size();
    LogCapture log;
    lift_system::GetLiftInfoResp resp;
    // The call returns true exactly when a lift is expected.
    EXPECT_EQ(system_->GetTakeLiftInfo(candidates, c.origin, c.target, &resp), c.chosen != nullptr)
        << c.name;
    // Exactly one query is sent even with no candidates or no devices, so the device list is
    // fetched before any candidate is matched.
    EXPECT_EQ(cloud_.requests().size() - before, 1u) << c.name;
    // Each rejected list logs one line, in order. On failure a final "Can't find lift" line
    // follows them.
    std::vector<std::string> errors(
        c.list_errors, Error(101200011, "list floor info is error, continue check next lift"));
    // Without a chosen lift, the device id stays empty and no point set is filled in.
    if (c.chosen == nullptr) {
      errors.push_back(Error(101200010, "Can't find lift to change map"));
      EXPECT_EQ(resp.status_code(), lift_system::LIFT_SYSTEM_ERROR) << c.name;
      EXPECT_EQ(resp.lift_device_id(), "") << c.name;
      EXPECT_FALSE(resp.has_point_set()) << c.name;
    } else {
      EXPECT_EQ(resp.status_code(), lift_system::SUCCESS) << c.name;
      EXPECT_EQ(resp.lift_device_id(), c.chosen) << c.name;
      // The point set of the chosen candidate must come back unchanged, compared by serialized
      // bytes. The loop stops at the first candidate with that id.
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

// An empty data and a single object in place of an array both fail the call. Only the empty one
// also logs a missing-data line, and it logs that line before the not-array line.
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

// An open time of 12 is sent as given, even when the node default is 0. Both 0 and -1 are replaced
// by the node parameter. Without an override that parameter is 30, and with one its value is sent
// as is, so -5 goes out as "-5".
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
    // Start runs with each case's overrides, so the fallback comes from that case's parameters.
    Start(c.overrides);
    lift_system::OrderLiftReq req;
    req.set_lift_device_id("L1");
    lift_system::OrderLiftResp resp;
    EXPECT_TRUE(system_->OrderLift(req, &resp, 1, 5, c.open_time)) << c.open_time;
    // openTime is read from the last request's parameters as text.
    EXPECT_EQ(cloud_.requests().back().params.at("openTime"), c.sent) << c.open_time;
  }
}

// msgCode 0 succeeds. 11047, 11071 and 11075 also return true, but with ORDER_IN_QUEUE. A nearby
// code such as 11048 fails as unexpected.
TEST_F(WangLongOperationsTest, OrderAnswerCodes) {
  struct Case {
    const char* name;
    std::function<CloudReply(const FakeCloud&, const CloudRequest&)> reply;
    bool result;
    int status;
    std::vector<std::string> errors;
  };
  // code(n) replies through Ok with empty data and msgCode n. Ok is handed the request, unlike the
  // raw Answer cases below.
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
         // The request id "other" fails the call even though 11071 alone would mean queued.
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
         // The real requestId is echoed here, so only the quoted "0" fails. It is logged as a
         // missing msgCode, not as a wrong type.
         return f.Answer(R"({"msgCode":"0","requestId":")" + r.params.at("requestId") + "\"}");
       },
       false,
       lift_system::LIFT_SYSTEM_ERROR,
       {Error(101200004, "Data lack msgCode")}},
  };
  for (const Case& c : cases) {
    // c is captured by reference. It stays alive for the whole iteration in which the reply can be
    // made.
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

}  // namespace
}  // namespace lift_control::test
