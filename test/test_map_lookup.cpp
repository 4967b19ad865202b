// Copyright 2026 lift_control authors
// Map floors and lift points read from work_map on a real MariaDB server, and the two
// commands built on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/mariadb_server.hpp"
#include "support/mock_lift_system.hpp"
#include "support/node_setup.hpp"
#include "support/silent_server.hpp"

namespace lift_control::test {
namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrictMock;

// Builds the ROS parameter overrides that point a node's SQL connection at the given server. Every
// node in this file is made from them, so the dead-server tests differ from the working ones only
// in the port they put into the settings.
std::vector<std::string> NodeArgs(const MariaDbSettings& s) {
  return {"-p", "LiftSystem:=1",
          "-p", "sql_ip:=" + s.host,
          "-p", "sql_port:=" + std::to_string(s.port),
          "-p", "sql_user:=" + s.user,
          "-p", "sql_pwd:=" + s.password,
          "-p", "sql_database:=" + s.database};
}

// One drawn lift zone: the boarding arrow and the waiting arrow in drawing coordinates.
std::string LiftZone(const std::string& lift_id, const std::string& take = "100,40,100,80",
                     const std::string& wait = "100,40,100,40") {
  // Turns four comma-separated numbers (start X and Y, then end X and Y) into an arrow object. For
  // example, "100,40,100,80" becomes
  // {"start_point":{"X":100,"Y":40},"end_point":{"X":100,"Y":80}}, since %g prints whole numbers
  // without a fraction.
  auto point = [](const std::string& xyxy) {
    double v[4];
    std::sscanf(xyxy.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]);
    char text[160];
    std::snprintf(text, sizeof(text),
                  R"({"start_point":{"X":%g,"Y":%g},"end_point":{"X":%g,"Y":%g}})", v[0], v[1],
                  v[2], v[3]);
    return std::string(text);
  };
  return R"({"type":"liftInfo","lift_id":")" + lift_id + R"(","take_lift_point":)" + point(take) +
         R"(,"wait_lift_point":)" + point(wait) + "}";
}

// Each test gets a node wired to the shared server and a strict lift-system mock, so any
// lift-system call a test did not expect fails it. Commands go through node_, lookups through
// g_node, which TearDown resets.
class MapLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SharedServerSettings(&settings_));
    ASSERT_TRUE(session_.Connect(settings_));
    node_ = MakeNode(NodeArgs(settings_));
    node_->lift_system_ = lift_system_;
  }
  void TearDown() override {
    // Only rows whose uuid starts with this process's prefix are removed, so other runs sharing
    // the server keep their rows.
    EXPECT_TRUE(session_.Execute("delete from work_map where uuid like ?", {prefix_ + "%"}));
    g_node.reset();
  }

  // Stored lower-case, as the robot's map tools write them.
  std::string Map(const std::string& name) const { return prefix_ + name; }

  // These default origin and resolution values are the ones the expected points are worked from.
  void Insert(const std::string& map, const std::string& zones, const std::string& floor,
              const std::string& origin = "[0.5, -2, 0]", const std::string& resolution = "0.05") {
    ASSERT_TRUE(session_.Execute(
        "insert into work_map (uuid, zones, resolution, origin, floor) values (?, ?, ?, ?, ?)",
        {map, zones, resolution, origin, floor}));
  }

  // Runs one command on the fixture's node with the serialized request as payload. The response
  // carries a result code and the serialized reply, which tests parse back.
  lift_control::LiftControlSrv::Response Send(int cmd, const google::protobuf::Message& req) {
    return Call(*node_, cmd, req.SerializeAsString());
  }

  // The process id keeps the map names of concurrent runs on one server apart, and the common
  // prefix is what TearDown deletes by.
  const std::string prefix_ = "m" + std::to_string(getpid()) + "-";
  MariaDbSettings settings_;
  SqlSession session_;
  std::shared_ptr<lift_control::LiftControl> node_;
  // Strict, so a test that sets no expectation proves, by passing, that the node stopped before
  // reaching the lift system.
  std::shared_ptr<StrictMock<MockLiftSystem>> lift_system_ =
      std::make_shared<StrictMock<MockLiftSystem>>();
};

// "nF" reads as n and "Bn" as −n. A leading blank, a lower-case f and 7F are refused as invalid,
// and an empty label is refused as missing, each with exactly one error line.
TEST_F(MapLookupTest, FloorLabels) {
  struct Case {
    const char* label;
    bool found;
    int floor;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"3F", true, 3, nullptr},
      {"B1", true, -1, nullptr},
      {"B2", true, -2, nullptr},
      {"6F", true, 6, nullptr},
      {" 3F", false, 0, "ErrorCode: 101200008, invalid floor info"},
      {"3f", false, 0, "ErrorCode: 101200008, invalid floor info"},
      {"7F", false, 0, "ErrorCode: 101200008, invalid floor info"},
      {"", false, 0, "ErrorCode: 101200008, map lack floor info"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string map = Map("floor" + std::to_string(n++));
    Insert(map, "[]", c.label);
    LogCapture log;
    // 99 lies outside every expected floor, so the check below shows that a failed lookup leaves
    // the caller's value untouched.
    int floor = 99;
    EXPECT_EQ(g_node->GetMapFloor(map, floor), c.found) << c.label;
    EXPECT_EQ(floor, c.found ? c.floor : 99) << c.label;
    if (c.error) {
      EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error}) << c.label;
    } else {
      // A successful lookup logs one line naming the map and the floor it read, e.g. "in floor
      // [-1]" for B1.
      EXPECT_EQ(log.Matching("map [" + map + "] in floor [" + std::to_string(c.floor) + "]").size(),
                1u);
    }
  }
}

// The stored row is lower-case while the asked uuid is upper-case, so reading floor 2 shows that
// the node lower-cases the uuid before the query.
TEST_F(MapLookupTest, UuidIsLookedUpLowerCasedAndNeverAsSql) {
  Insert(Map("abc"), "[]", "2F");
  std::string upper = Map("ABC");
  int floor = 0;
  EXPECT_TRUE(g_node->GetMapFloor(upper, floor));
  EXPECT_EQ(floor, 2);
  // uuids compare byte for byte: a row stored in capitals is no lower-cased uuid's row.
  Insert(Map("DEF"), "[]", "3F");
  // Neither form finds the row stored as DEF, and the error line quotes the uuid as asked, not as
  // lower-cased.
  for (const std::string& asked : {Map("DEF"), Map("def")}) {
    LogCapture log;
    floor = 0;
    EXPECT_FALSE(g_node->GetMapFloor(asked, floor)) << asked;
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"ErrorCode: 101200008, Get map " + asked +
                                                     " lift info failed"});
  }

  // Uuids shaped like SQL quoting or a second statement must travel as plain values: none matches
  // a row, and each logs the ordinary lookup failure. The count below shows the abc row survived
  // the third string.
  for (const std::string& hostile : {std::string("\" or \"1\"=\"1"), std::string("x' or '1'='1"),
                                     std::string("\"; delete from work_map; -- ")}) {
    LogCapture log;
    EXPECT_FALSE(g_node->GetMapFloor(hostile, floor));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"ErrorCode: 101200008, Get map " + hostile +
                                                     " lift info failed"});
  }
  EXPECT_EQ(session_.Value("select count(*) from work_map where uuid = ?", {Map("abc")}), "1");
}

TEST_F(MapLookupTest, LiftPointsArePlacedOnTheMap) {
  Insert(Map("a"), "[" + LiftZone("L1") + "]", "1F");
  LogCapture log;
  std::vector<LiftPointInfo> lifts;
  ASSERT_TRUE(g_node->GetMapLiftInfo(Map("a"), &lifts));
  ASSERT_EQ(lifts.size(), 1u);
  EXPECT_EQ(lifts[0].lift_id, "L1");
  // With resolution 0.05 and origin 0.5, −2, the start (100,40) matches x = 100 × 0.05 + 0.5 = 5.5
  // and y = 40 × 0.05 − 2 = 0. y gets a tolerance because that sum need not be exactly zero in
  // floating point.
  EXPECT_DOUBLE_EQ(lifts[0].take_lift_point.x(), 5.5);
  EXPECT_NEAR(lifts[0].take_lift_point.y(), 0.0, 1e-12);
  // The boarding arrow keeps X and grows Y from 40 to 80, so its heading is π/2.
  EXPECT_DOUBLE_EQ(lifts[0].take_lift_point.yaw(), M_PI / 2);
  // Start and end at the same place face along x.
  EXPECT_DOUBLE_EQ(lifts[0].wait_lift_point.yaw(), 0.0);
  // The boarding point is computed, and logged, before the waiting point.
  const auto points = log.Matching("x : [");
  ASSERT_EQ(points.size(), 2u);
  // Values are logged with six decimals, hence 1.570796 for π/2.
  EXPECT_EQ(points[0].text, "x : [5.500000], y : [0.000000], yaw : [1.570796]");
  EXPECT_EQ(log.Matching("zone data for map [" + Map("a") + "]").size(), 1u);
}

TEST_F(MapLookupTest, LongZonesAreReadWholeAndLoggedAsStored) {
  // Far beyond one 64 KiB read, with escapes that the parse decodes: the line shows the text
  // as stored, less the blanks (only blanks) around it.
  const int kLifts = 600;
  std::string zones = "[";
  for (int i = 0; i < kLifts; ++i) {
    std::string zone = LiftZone("L\\u00e9-" + std::to_string(i));
    // Inserting at index 1 puts the note right after the zone's opening brace, ahead of its type.
    zone.insert(1, R"("note":")" + std::string(200, 'n') + R"(\"",)");
    zones += (i ? "," : "") + zone;
  }
  // The trailing tab is part of the expected log text: only blanks are trimmed, so the tab stays
  // while the blanks added around the zones below are dropped.
  zones += "]\t";
  ASSERT_GT(zones.size(), 2u * 65536u);
  Insert(Map("long"), "  " + zones + "   ", "1F");
  LogCapture log;
  std::vector<LiftPointInfo> lifts;
  ASSERT_TRUE(g_node->GetMapLiftInfo(Map("long"), &lifts));
  ASSERT_EQ(lifts.size(), static_cast<size_t>(kLifts));
  // In the parsed id the escape becomes its two UTF-8 bytes, while the logged zone text keeps the
  // escape as stored.
  EXPECT_EQ(lifts.front().lift_id, "L\xc3\xa9-0");
  EXPECT_EQ(lifts.back().lift_id, "L\xc3\xa9-" + std::to_string(kLifts - 1));
  const auto lines = log.Matching("zone data for map [" + Map("long") + "]");
  ASSERT_EQ(lines.size(), 1u);
  // A plain boolean check keeps a failure from printing two texts of over 128 KiB; only the logged
  // size is shown. The resolution is logged with six decimals as 0.050000.
  EXPECT_TRUE(lines[0].text == "zone data for map [" + Map("long") + "], zones:" + zones +
                                   ", resolution:0.050000, origins:[0.5, -2, 0]")
      << "logged " << lines[0].text.size() << " bytes";
}

// Each row has one flaw and must fail with exactly one error line and an empty list. Blank zones,
// a zero or negative resolution and an origin of " [] " share one message. A two-element origin
// reports its size, an origin that is not an array of numbers fails its parse, and zones given as
// an object or broken JSON fail the zone parse.
TEST_F(MapLookupTest, UnusableRowsFailWithTheirErrorLine) {
  struct Case {
    const char* zones;
    const char* origin;
    const char* resolution;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"   ", "[0.5, -2, 0]", "0.05", "ErrorCode: 101200008, zones data for map ["},
      {"[]", "[0.5, -2, 0]", "0", "ErrorCode: 101200008, zones data for map ["},
      {"[]", "[0.5, -2, 0]", "-1", "ErrorCode: 101200008, zones data for map ["},
      {"[]", " [] ", "0.05", "ErrorCode: 101200008, zones data for map ["},
      {"[]", "[1,2]", "0.05",
       "ErrorCode: 101200008, origin's number of element is not expect, size:2"},
      {"[]", "1,2,3", "0.05", "ErrorCode: 101200004, station data origins:1,2,3 parse failed"},
      {"[]", "[\"a\",2,3]", "0.05",
       "ErrorCode: 101200004, station data origins:[\"a\",2,3] parse failed"},
      {"{}", "[0.5, -2, 0]", "0.05", "ErrorCode: 101200004, map data zone parse to json failed!"},
      {"[{]", "[0.5, -2, 0]", "0.05", "ErrorCode: 101200004, map data zone parse to json failed!"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string map = Map("bad" + std::to_string(n++));
    Insert(map, c.zones, "1F", c.origin, c.resolution);
    LogCapture log;
    std::vector<LiftPointInfo> lifts;
    EXPECT_FALSE(g_node->GetMapLiftInfo(map, &lifts)) << c.zones << " " << c.origin;
    EXPECT_TRUE(lifts.empty());
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.zones << " " << c.origin;
    // rfind from position 0 matches only at the start, so the error line must begin with the
    // expected text and may go on with the map name.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
  LogCapture log;
  std::vector<LiftPointInfo> lifts;
  // A uuid with no row fails with the same line GetMapFloor logs for an unknown map.
  EXPECT_FALSE(g_node->GetMapLiftInfo(Map("missing"), &lifts));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"ErrorCode: 101200008, Get map " +
                                                   Map("missing") + " lift info failed"});
}

// Three zones lack a usable type (no type, a numeric type, a bare number) and count as
// unidentified. The charger zone passes without any line. The point-less zone and the numeric-id
// zone lack target info. The three zones with faulty arrows each log one point error.
TEST_F(MapLookupTest, BadZonesAreSkippedOneByOne) {
  const std::string zones = "[" + LiftZone("good1") + R"(,
      {"name":"no type"},
      {"type":"charger","lift_id":"x"},
      {"type":"liftInfo","lift_id":"no-points"},
      {"type":"liftInfo","lift_id":7,"wait_lift_point":{},"take_lift_point":{}},
      {"type":5},
      12,
      {"type":"liftInfo","lift_id":"bad-take","take_lift_point":{"start_point":{"X":1},
       "end_point":{"X":2,"Y":2}},
       "wait_lift_point":{"start_point":{"X":1,"Y":1},"end_point":{"X":2,"Y":2}}},
      {"type":"liftInfo","lift_id":"bad-wait","take_lift_point":{"start_point":{"X":1,"Y":1},
       "end_point":{"X":2,"Y":2}},"wait_lift_point":[]},
      {"type":"liftInfo","lift_id":"text-x","take_lift_point":{"start_point":{"X":"1","Y":1},
       "end_point":{"X":2,"Y":2}},"wait_lift_point":{}},
      )" + LiftZone("good2") +
                            "]";
  Insert(Map("zones"), zones, "1F");
  LogCapture log;
  std::vector<LiftPointInfo> lifts;
  ASSERT_TRUE(g_node->GetMapLiftInfo(Map("zones"), &lifts));
  ASSERT_EQ(lifts.size(), 2u);
  EXPECT_EQ(lifts[0].lift_id, "good1");
  EXPECT_EQ(lifts[1].lift_id, "good2");
  EXPECT_EQ(log.Matching("Can not identify current data type, continue").size(), 3u);
  EXPECT_EQ(log.Matching("Current lift data lack target info, continue").size(), 2u);
  // bad-take and text-x fail on their start point (a missing Y, a text X); bad-wait fails on its
  // waiting arrow, which is an array instead of an object.
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"ErrorCode: 101200004, point start_point data have error",
                                      "ErrorCode: 101200004, point data have error",
                                      "ErrorCode: 101200004, point start_point data have error"}));
  // Two good zones and the boarding point of "bad-wait": no waiting point of a zone whose
  // boarding point failed is computed.
  EXPECT_EQ(log.Matching("x : [").size(), 5u);
}

// Zones without a lift zone give success and an empty list. With two rows for one uuid, both
// lookups read the row inserted first, so the floor is 2, not 3.
TEST_F(MapLookupTest, NoLiftZoneIsAnEmptyListAndTheFirstRowWins) {
  Insert(Map("twice"), R"([{"type":"charger"}])", "2F");
  Insert(Map("twice"), "[" + LiftZone("L1") + "]", "3F");
  std::vector<LiftPointInfo> lifts;
  EXPECT_TRUE(g_node->GetMapLiftInfo(Map("twice"), &lifts));
  EXPECT_TRUE(lifts.empty());
  int floor = 0;
  EXPECT_TRUE(g_node->GetMapFloor(Map("twice"), floor));
  EXPECT_EQ(floor, 2);
}

// Candidates keep the origin map's order and duplicates and drop lifts the target lacks. {A,B}
// against {B,A} gives A,B; {A,A} against {A} gives A,A; {A,C} against {C,C} gives one C.
TEST_F(MapLookupTest, CandidatesAreTheLiftsBothMapsKnowInOriginOrder) {
  struct Case {
    std::vector<std::string> origin;
    std::vector<std::string> target;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"A", "B"}, {"B", "A"}, {"A", "B"}},
      {{"A", "A"}, {"A"}, {"A", "A"}},
      {{"A", "C"}, {"C", "C"}, {"C"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string origin = Map("o" + std::to_string(n));
    const std::string target = Map("t" + std::to_string(n++));
    auto zones = [](const std::vector<std::string>& ids, const char* take) {
      std::string text = "[";
      for (const std::string& id : ids) text += (text.size() > 1 ? "," : "") + LiftZone(id, take);
      return text + "]";
    };
    // Origin arrows run along +X and target arrows along +Y, so each point's yaw shows its map. B1
    // and 5F become the floors −1 and 5 that the expectation below matches.
    Insert(origin, zones(c.origin, "0,0,10,0"), "B1");
    Insert(target, zones(c.target, "0,0,0,10"), "5F");
    // Set inside the loop with WillOnce, so each case must call the lift system exactly once.
    EXPECT_CALL(*lift_system_, GetTakeLiftInfo(_, -1, 5, _))
        .WillOnce(Invoke([&c](const std::vector<lift_control::LiftCandidate>& candidates,
                              const int&, const int&, lift_system::GetLiftInfoResp* resp) {
          std::vector<std::string> ids;
          for (const auto& candidate : candidates) {
            ids.push_back(candidate.lift_id);
            // Origin points from the origin map (facing x), target points from the target
            // map (facing y).
            EXPECT_DOUBLE_EQ(candidate.point_set.ori_map_take_lift_point().yaw(), 0.0);
            EXPECT_DOUBLE_EQ(candidate.point_set.tar_map_take_lift_point().yaw(), M_PI / 2);
            EXPECT_TRUE(candidate.point_set.has_ori_map_wait_lift_point());
            EXPECT_TRUE(candidate.point_set.has_tar_map_wait_lift_point());
          }
          EXPECT_EQ(ids, c.expected);
          // Answering with the first candidate lets the test check that its id reaches the
          // caller's reply.
          resp->set_lift_device_id(candidates.front().lift_id);
          resp->mutable_point_set()->CopyFrom(candidates.front().point_set);
          return true;
        }));
    lift_system::GetLiftInfoReq req;
    req.set_origin_map(origin);
    req.set_target_map(target);
    const auto response = Send(lift_system::CMD_GET_TAKE_LIFT_INFO, req);
    EXPECT_EQ(response.result, 1);
    lift_system::GetLiftInfoResp resp;
    ASSERT_TRUE(resp.ParseFromString(response.data));
    EXPECT_EQ(resp.lift_device_id(), c.expected.front());
  }
}

// Each case fails inside the node, and the strict mock with no expectation enforces that no
// lift-system call happens. The causes are a missing origin floor, target zones that are not JSON,
// and maps with no lift in common.
TEST_F(MapLookupTest, TakeLiftInfoFailuresInTheNodesOwnSteps) {
  Insert(Map("nofloor"), "[" + LiftZone("A") + "]", "");
  Insert(Map("a"), "[" + LiftZone("A") + "]", "1F");
  Insert(Map("ef"), "[" + LiftZone("E") + "," + LiftZone("F") + "]", "2F");
  Insert(Map("badzones"), "not json", "3F");
  struct Case {
    const char* origin;
    const char* target;
    lift_system::StatusCode status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"nofloor", "a", lift_system::LACK_FLOOR_INFOMATION,
       "ErrorCode: 101200008, map lack floor info"},
      {"a", "badzones", lift_system::LIFT_NODE_ERROR,
       "ErrorCode: 101200004, map data zone parse to json failed!"},
      {"a", "ef", lift_system::UNREACHABLE_TARGET_MAP, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    lift_system::GetLiftInfoReq req;
    req.set_origin_map(Map(c.origin));
    req.set_target_map(Map(c.target));
    const auto response = Send(lift_system::CMD_GET_TAKE_LIFT_INFO, req);
    // Failures give result 0 but still return a parseable reply whose status code tells the causes
    // apart.
    EXPECT_EQ(response.result, 0) << c.origin;
    lift_system::GetLiftInfoResp resp;
    ASSERT_TRUE(resp.ParseFromString(response.data));
    EXPECT_EQ(resp.status_code(), c.status) << c.origin;
    const std::string error = c.error ? c.error
                                      : "ErrorCode: 101200010, origin map [" + Map(c.origin) +
                                            "] and target map [" + Map(c.target) +
                                            "] not have a common elevator";
    EXPECT_EQ(log.Errors(), std::vector<std::string>{error});
    if (c.status == lift_system::LACK_FLOOR_INFOMATION) {
      // The target map is not looked up and no lift points are read.
      EXPECT_TRUE(log.Matching("in floor").empty());
      EXPECT_TRUE(log.Matching("zone data for map").empty());
    }
  }
}

// B2 and 4F reach the lift system as −2 and 4, with −1 as the last argument. The reply already
// holds both floors when the mock sees it.
TEST_F(MapLookupTest, OrderLiftSendsBothFloorsAndTheDefaultOpenTime) {
  Insert(Map("from"), "[]", "B2");
  Insert(Map("to"), "[]", "4F");
  EXPECT_CALL(*lift_system_, OrderLift(_, _, -2, 4, -1))
      .WillOnce(Invoke([](const lift_system::OrderLiftReq& req, lift_system::OrderLiftResp* resp,
                          const int&, const int&, const int&) {
        EXPECT_EQ(req.lift_device_id(), "L5");
        EXPECT_EQ(resp->origin_floor(), -2);
        EXPECT_EQ(resp->target_floor(), 4);
        resp->set_status_code(lift_system::LIFT_SYSTEM_ERROR);
        // Returning false yields result 0, yet the status the mock set still reaches the caller.
        return false;
      }));
  lift_system::OrderLiftReq req;
  req.set_origin_map(Map("from"));
  req.set_target_map(Map("to"));
  req.set_lift_device_id("L5");
  const auto response = Send(lift_system::CMD_ORDER_LIFT, req);
  EXPECT_EQ(response.result, 0);
  lift_system::OrderLiftResp resp;
  ASSERT_TRUE(resp.ParseFromString(response.data));
  EXPECT_EQ(resp.status_code(), lift_system::LIFT_SYSTEM_ERROR);
  EXPECT_EQ(resp.origin_floor(), -2);
  EXPECT_EQ(resp.target_floor(), 4);

  // A target without a row ends at the floor lookup with LACK_FLOOR_INFOMATION. The mock's single
  // WillOnce is used up, so another call would fail the test.
  req.set_target_map(Map("unknown"));
  const auto missing = Send(lift_system::CMD_ORDER_LIFT, req);
  EXPECT_EQ(missing.result, 0);
  // ParseFromString clears resp first, so the status read next comes only from this reply.
  ASSERT_TRUE(resp.ParseFromString(missing.data));
  EXPECT_EQ(resp.status_code(), lift_system::LACK_FLOOR_INFOMATION);
}

// A lenient mock lets random payloads reach the lift system without failing the test. Only the
// result code is checked.
TEST_F(MapLookupTest, RandomRequestsToTheMapCommandsNeverCrash) {
  auto lenient = std::make_shared<NiceMock<MockLiftSystem>>();
  node_->lift_system_ = lenient;
  Insert(Map("x"), "[" + LiftZone("A") + "]", "1F");
  lift_system::OrderLiftReq valid;
  valid.set_origin_map(Map("x"));
  valid.set_target_map(Map("x"));
  // The same serialized order request seeds both commands.
  const std::string seed = valid.SerializeAsString();
  std::mt19937 random(7);
  for (int cmd : {lift_system::CMD_GET_TAKE_LIFT_INFO, lift_system::CMD_ORDER_LIFT}) {
    for (int i = 0; i < 60; ++i) {
      // Odd rounds cut the request to a random prefix, rounds divisible by 3 replace it with up to
      // 19 random bytes, and the rest change one random byte. So round 0 is random bytes, round 1
      // a changed prefix, and round 2 the full request with one byte changed.
      std::string data = i % 2 ? seed.substr(0, random() % seed.size()) : seed;
      if (i % 3 == 0) {
        data.assign(random() % 20, '\0');
        for (char& ch : data) ch = static_cast<char>(random());
      } else if (!data.empty()) {
        data[random() % data.size()] = static_cast<char>(random());
      }
      const auto response = Call(*node_, cmd, data);
      EXPECT_TRUE(response.result == 0 || response.result == 1);
    }
  }
}

// Servers that are down or go away: each test runs one of its own.

// What a lookup logs when no server answers: the reconnect, then three pings.
std::vector<std::string> DeadServerLines() {
  // Both unreachable-server tests compare against these lines, so a refused connection and a
  // silent server must log alike.
  return {"ErrorCode: 101200001, Reconnect sql failed",
          "ErrorCode: 101200014, disconnect from sql, last retry times : 2",
          "ErrorCode: 101200014, disconnect from sql, last retry times : 1",
          "ErrorCode: 101200014, disconnect from sql, last retry times : 0"};
}

// Nothing listens on the chosen port, so the connect is refused, and afterwards the node records
// itself as not connected.
TEST(MapLookupConnection, DeadServerCostsThreePings) {
  MariaDbSettings dead;
  ASSERT_TRUE(SharedServerSettings(&dead));
  dead.port = UnusedLoopbackPort();
  auto node = MakeNode(NodeArgs(dead));
  LogCapture log;
  int floor = 0;
  EXPECT_FALSE(node->GetMapFloor("any", floor));
  EXPECT_FALSE(node->sql_connected_);
  EXPECT_EQ(log.Errors(), DeadServerLines());
  g_node.reset();
}

// A server that accepts and never answers: the lookup fails with the lines of a dead server
// after the connect time-out, instead of holding the executor for good.
TEST(MapLookupConnection, AServerThatNeverAnswersFailsTheLookupInBoundedTime) {
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  MariaDbSettings settings;
  ASSERT_TRUE(SharedServerSettings(&settings));
  settings.port = silent.port();
  auto node = MakeNode(NodeArgs(settings));
  LogCapture log;
  int floor = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(node->GetMapFloor("any", floor));
  // The silent server never replies, so only the node's own time-outs can end the lookup within
  // this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
  EXPECT_EQ(log.Errors(), DeadServerLines());
  g_node.reset();
}

// The private server is created but not started, so the first lookup fails. After the start, a
// later lookup must connect on its own, which sql_connected_ then confirms.
TEST(MapLookupConnection, ServerDownAtStartIsConnectedByALaterLookup) {
  PrivateMariaDb server("map_lookup_late");
  auto node = MakeNode(NodeArgs(server.settings()));
  int floor = 0;
  EXPECT_FALSE(node->GetMapFloor("late", floor));
  ASSERT_TRUE(server.Start());
  SqlSession session;
  ASSERT_TRUE(session.Connect(server.settings()));
  ASSERT_TRUE(session.Execute("insert into work_map (uuid, floor) values ('late', '4F')"));
  EXPECT_TRUE(node->GetMapFloor("late", floor));
  EXPECT_EQ(floor, 4);
  EXPECT_TRUE(node->sql_connected_);
  g_node.reset();
}

// After the restart, the lookup must reach the new server instance through the node's ping and
// reconnect.
TEST(MapLookupConnection, RestartedServerIsReachedAgainThroughThePing) {
  PrivateMariaDb server("map_lookup_restart");
  ASSERT_TRUE(server.Start());
  auto node = MakeNode(NodeArgs(server.settings()));
  auto add_row = [&server] {
    SqlSession session;
    ASSERT_TRUE(session.Connect(server.settings()));
    ASSERT_TRUE(session.Execute("insert into work_map (uuid, floor) values ('r', '5F')"));
  };
  add_row();
  int floor = 0;
  EXPECT_TRUE(node->GetMapFloor("r", floor));
  ASSERT_TRUE(server.Restart());
  // The row is inserted again; should two 'r' rows exist, both say 5F, so either gives 5. Zeroing
  // floor shows the 5 comes from this lookup.
  add_row();
  floor = 0;
  EXPECT_TRUE(node->GetMapFloor("r", floor));
  EXPECT_EQ(floor, 5);
  g_node.reset();
}

}  // namespace
}  // namespace lift_control::test
