// Copyright 2026 lift_control authors
// GetMapLiftInfo on maps of 10, 200, 2,000 and 20,000 lift zones (about 600 bytes of zones
// JSON each, so up to 12 MB), read from a real MariaDB server that this program starts and
// stops, side by side with the floor of that work: a bare fetch of the row on a statement
// prepared once, an in-situ parse into a buffer of the value's length and the same pose
// extraction, with nothing else; and that floor after the ping of the node's connection check.
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <rapidjson/document.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_control_node.hpp"

namespace {

constexpr int kPort = 19306;  // below the range the test servers use
constexpr char kPassword[] = "robot-test-pw";
// Each size gets its own map row, zone text and three benchmarks.
constexpr std::array<int, 4> kSizes = {10, 200, 2000, 20000};
constexpr char kStatement[] =
    "select id, zones, resolution, origin, floor from work_map where uuid = ?";

// For example, Uuid(200) is "bench-200".
std::string Uuid(int zones) { return "bench-" + std::to_string(zones); }

// Builds a JSON array of count liftInfo zones; only zones after the first get a leading comma.
// Lift ids are zero-padded to four digits, as in "lift-0007". The X coordinates vary with the
// index, and the note field is the index zero-padded to 240 digits.
std::string Zones(int count) {
  std::string zones = "[";
  for (int i = 0; i < count; ++i) {
    char zone[640];
    std::snprintf(zone, sizeof(zone),
                  R"(%s{"type":"liftInfo","lift_id":"lift-%04d","name":"Lift %d, east wing",)"
                  R"("floors":["B2","B1","1F","2F","3F","4F","5F","6F"],)"
                  R"("take_lift_point":{"start_point":{"X":%d.25,"Y":40.5},)"
                  R"("end_point":{"X":%d.25,"Y":80.5}},)"
                  R"("wait_lift_point":{"start_point":{"X":%d.75,"Y":10.5},)"
                  R"("end_point":{"X":%d.75,"Y":30.5}},)"
                  R"("polygon":[[0,0],[10,0],[10,10],[0,10]],"note":"%0240d"})",
                  i ? "," : "", i, i, i, i, i, i, i);
    zones += zone;
  }
  return zones + "]";
}

// Runs the MariaDB script with the action and the bench directory, adding the port only for
// "start". It succeeds only when the script exits with 0.
bool Server(const char* action) {
  std::string command = std::string("bash ") + LIFT_CONTROL_MARIADB_SCRIPT + " " + action + " " +
                        LIFT_CONTROL_BENCH_DIR;
  if (std::string(action) == "start") command += " " + std::to_string(kPort);
  return std::system(command.c_str()) == 0;
}

// With the character set the node's connection asks for: the server converts the utf8mb4
// table's text to it on every fetch, whoever reads it.
MYSQL* Connect() {
  MYSQL* db = mysql_init(nullptr);
  if (db == nullptr) return nullptr;
  // Set before connecting, so the whole session uses this character set.
  mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8");
  if (mysql_real_connect(db, "127.0.0.1", "robot", kPassword, "ROBOT", kPort, nullptr, 0) ==
      nullptr) {
    std::fprintf(stderr, "connect failed: %s\n", mysql_error(db));
    mysql_close(db);
    return nullptr;
  }
  return db;
}

// Uses a connection of its own, closed before returning. Only uuid and zones are bound; resolution
// 0.05, origin and floor are fixed in the SQL text.
bool InsertMap(const std::string& uuid, const std::string& zones) {
  MYSQL* db = Connect();
  if (db == nullptr) return false;
  MYSQL_STMT* stmt = mysql_stmt_init(db);
  const std::string sql =
      "insert into work_map (uuid, zones, resolution, origin, floor) "
      "values (?, ?, 0.05, '[0.5, -2, 0]', '3F')";
  std::array<MYSQL_BIND, 2> binds{};
  binds[0].buffer_type = MYSQL_TYPE_STRING;
  binds[0].buffer = const_cast<char*>(uuid.data());
  binds[0].buffer_length = uuid.size();
  binds[1].buffer_type = MYSQL_TYPE_STRING;
  binds[1].buffer = const_cast<char*>(zones.data());
  binds[1].buffer_length = zones.size();
  const bool ok = mysql_stmt_prepare(stmt, sql.c_str(), sql.size()) == 0 &&
                  mysql_stmt_bind_param(stmt, binds.data()) == 0 && mysql_stmt_execute(stmt) == 0;
  if (!ok) std::fprintf(stderr, "insert failed: %s\n", mysql_stmt_error(stmt));
  mysql_stmt_close(stmt);
  mysql_close(db);
  return ok;
}

// Converts map pixels to metres as resolution * value + origin and takes the yaw from start to
// end. For zone 0's take point: sx = 0.05*0.25+0.5 = 0.5125, sy = 0.05*40.5-2 = 0.025, ey = 2.025,
// so yaw = atan2(2.0, 0) = pi/2.
void SetPose(const rapidjson::Value& arrow, double resolution, const double* origin,
             task_center::InnerPoint* point) {
  const rapidjson::Value& start = arrow["start_point"];
  const rapidjson::Value& end = arrow["end_point"];
  const double sx = resolution * start["X"].GetDouble() + origin[0];
  const double sy = resolution * start["Y"].GetDouble() + origin[1];
  const double ex = resolution * end["X"].GetDouble() + origin[0];
  const double ey = resolution * end["Y"].GetDouble() + origin[1];
  point->set_x(sx);
  point->set_y(sy);
  point->set_yaw(std::atan2(ey - sy, ex - sx));
}

// The floor: what any reader of the row has to do, on trusted data without checks or logs.
class BareLookup {
 public:
  // The statement is closed before the connection it was prepared on.
  ~BareLookup() {
    if (stmt_ != nullptr) mysql_stmt_close(stmt_);
    if (db_ != nullptr) mysql_close(db_);
  }

  // The statement is prepared once here and reused by every Run.
  bool Open() {
    db_ = Connect();
    if (db_ == nullptr) return false;
    stmt_ = mysql_stmt_init(db_);
    return stmt_ != nullptr && mysql_stmt_prepare(stmt_, kStatement, std::strlen(kStatement)) == 0;
  }

  // The node checks its connection before each lookup; one round trip to the server.
  bool Ping() { return mysql_ping(db_) == 0; }

  // Columns are 0 id, 1 zones, 2 resolution, 3 origin, 4 floor. The string columns are bound
  // without buffers, so the fetch only stores their lengths. Zones and origin are then read with
  // FetchColumn into buffers of exactly that size, and floor is never read.
  bool Run(const std::string& uuid, std::vector<lift_control::LiftPointInfo>* lifts) {
    MYSQL_BIND param{};
    param.buffer_type = MYSQL_TYPE_STRING;
    param.buffer = const_cast<char*>(uuid.data());
    param.buffer_length = uuid.size();
    int32_t id = 0;
    double resolution = 0;
    std::array<unsigned long, 5> lengths{};
    std::array<MYSQL_BIND, 5> binds{};
    for (size_t i = 0; i < binds.size(); ++i) {
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      binds[i].length = &lengths[i];
    }
    binds[0].buffer_type = MYSQL_TYPE_LONG;
    binds[0].buffer = &id;
    binds[2].buffer_type = MYSQL_TYPE_DOUBLE;
    binds[2].buffer = &resolution;
    if (mysql_stmt_bind_param(stmt_, &param) != 0 || mysql_stmt_execute(stmt_) != 0 ||
        mysql_stmt_bind_result(stmt_, binds.data()) != 0) {
      return false;
    }
    const int status = mysql_stmt_fetch(stmt_);
    // MYSQL_DATA_TRUNCATED is the expected result when the string columns have no buffers. Other
    // non-zero results, such as no row for the uuid, fail.
    if (status != 0 && status != MYSQL_DATA_TRUNCATED) return false;
    // The extra byte holds the terminator that in-situ parsing needs.
    std::unique_ptr<char[]> zones(new char[lengths[1] + 1]);
    std::unique_ptr<char[]> origin_text(new char[lengths[3] + 1]);
    const bool fetched =
        FetchColumn(1, zones.get(), lengths[1]) && FetchColumn(3, origin_text.get(), lengths[3]);
    // Freeing the result before parsing leaves the statement ready for the next execute.
    mysql_stmt_free_result(stmt_);
    if (!fetched) return false;

    rapidjson::Document origin_doc;
    origin_doc.ParseInsitu(origin_text.get());
    // The origin must have three elements, but only x and y are used. For '[0.5, -2, 0]' that
    // gives 0.5 and -2.
    if (!origin_doc.IsArray() || origin_doc.Size() != 3) return false;
    const double origin[2] = {origin_doc[0].GetDouble(), origin_doc[1].GetDouble()};
    rapidjson::Document doc;
    doc.ParseInsitu(zones.get());
    if (doc.HasParseError() || !doc.IsArray()) return false;
    for (const rapidjson::Value& zone : doc.GetArray()) {
      // Zones of any other type are skipped. Every generated zone is liftInfo, so the count of
      // lifts should equal the count of zones.
      if (zone["type"] != "liftInfo") continue;
      lift_control::LiftPointInfo info;
      const rapidjson::Value& id = zone["lift_id"];
      // Copies the id's bytes into the lift's own string, so it stays valid after zones' buffer is
      // freed.
      info.lift_id.assign(id.GetString(), id.GetStringLength());
      SetPose(zone["take_lift_point"], resolution, origin, &info.take_lift_point);
      SetPose(zone["wait_lift_point"], resolution, origin, &info.wait_lift_point);
      lifts->push_back(std::move(info));
    }
    return true;
  }

 private:
  bool FetchColumn(unsigned int column, char* buffer, unsigned long length) {
    // The terminator is written even for an empty value, so the parse still sees an empty string.
    buffer[length] = '\0';
    if (length == 0) return true;
    MYSQL_BIND bind{};
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = buffer;
    bind.buffer_length = length;
    return mysql_stmt_fetch_column(stmt_, &bind, column, 0) == 0;
  }

  MYSQL* db_ = nullptr;
  MYSQL_STMT* stmt_ = nullptr;
};

// per_zone is time per zone: for example, 2000 zones at 4000 us per iteration give 2 us. Bytes
// processed counts the zone text once per iteration.
void Finish(benchmark::State& state, const std::vector<lift_control::LiftPointInfo>& lifts,
            const std::string& zones) {
  state.counters["lifts"] = static_cast<double>(lifts.size());
  // Time per zone: constant when the cost is linear in the map's size.
  state.counters["per_zone"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zones.size()));
}

// All four texts are built on the first call and kept. A count not in kSizes aborts.
const std::string& ZonesOf(int count) {
  static const std::array<std::string, kSizes.size()> texts = [] {
    std::array<std::string, kSizes.size()> all;
    for (size_t i = 0; i < kSizes.size(); ++i) all[i] = Zones(kSizes[i]);
    return all;
  }();
  for (size_t i = 0; i < kSizes.size(); ++i) {
    if (kSizes[i] == count) return texts[i];
  }
  std::abort();
}

void BM_GetMapLiftInfo(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string uuid = Uuid(count);
  std::vector<lift_control::LiftPointInfo> lifts;
  for (auto _ : state) {
    lifts.clear();
    if (!g_node->GetMapLiftInfo(uuid, &lifts)) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(lifts.data());
  }
  // Only the last iteration's result is checked against the zone count.
  if (lifts.size() != static_cast<size_t>(count)) state.SkipWithError("lifts missing");
  Finish(state, lifts, ZonesOf(count));
}

// Each run opens its own connection and prepared statement. When ping is true, every iteration
// adds one mysql_ping round trip before the lookup.
void BM_Floor(benchmark::State& state, bool ping) {
  const int count = static_cast<int>(state.range(0));
  const std::string uuid = Uuid(count);
  BareLookup bare;
  if (!bare.Open()) {
    state.SkipWithError("cannot prepare");
    return;
  }
  std::vector<lift_control::LiftPointInfo> lifts;
  for (auto _ : state) {
    lifts.clear();
    if ((ping && !bare.Ping()) || !bare.Run(uuid, &lifts)) state.SkipWithError("fetch failed");
    benchmark::DoNotOptimize(lifts.data());
  }
  if (lifts.size() != static_cast<size_t>(count)) state.SkipWithError("lifts missing");
  Finish(state, lifts, ZonesOf(count));
}

// Side by side, size by size.
void Register() {
  // Registering inside the size loop puts the three benchmarks next to each other for each size.
  for (const int count : kSizes) {
    benchmark::RegisterBenchmark("BM_GetMapLiftInfo", BM_GetMapLiftInfo)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor, false)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FloorWithPing", BM_Floor, true)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A failed start still runs "stop" so that whatever the script left behind is cleaned up.
  if (!Server("start")) {
    Server("stop");
    return 1;
  }
  for (const int count : kSizes) {
    const std::string& zones = ZonesOf(count);
    std::printf("%d lift zones: %zu bytes of zones JSON\n", count, zones.size());
    // Every map row is inserted before the node exists and before any benchmark runs.
    if (!InsertMap(Uuid(count), zones)) {
      Server("stop");
      return 1;
    }
  }
  const std::string port = "sql_port:=" + std::to_string(kPort);
  const std::string pwd = std::string("sql_pwd:=") + kPassword;
  const char* ros_args[] = {"bench", "--ros-args", "-p", port.c_str(), "-p", pwd.c_str()};
  // 6 is the number of entries in ros_args.
  rclcpp::init(6, ros_args);
  // The zone lines go to the logger at INFO; keep them out of the measurement.
  if (rcutils_logging_set_logger_level("lift_control", RCUTILS_LOG_SEVERITY_ERROR) !=
      RCUTILS_RET_OK) {
    rcutils_reset_error();
  }
  g_node = std::make_shared<lift_control::LiftControl>();
  Register();
  benchmark::RunSpecifiedBenchmarks();
  g_node.reset();
  rclcpp::shutdown();
  // The server is stopped only after the node has been reset and ROS has shut down.
  Server("stop");
  return 0;
}
