// Copyright 2026 lift_control authors
// GetMapLiftInfo on a map with 2,000 lift zones (about 1 MB of zones JSON), read from a
// real MariaDB server that this program starts and stops.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lift_control/lift_control_node.hpp"

namespace {

constexpr int kPort = 19306;  // below the range the test servers use
constexpr char kPassword[] = "robot-test-pw";
constexpr int kZones = 2000;

std::string Zones() {
  std::string zones = "[";
  for (int i = 0; i < kZones; ++i) {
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

bool Server(const char* action) {
  std::string command = std::string("bash ") + LIFT_CONTROL_MARIADB_SCRIPT + " " + action + " " +
                        LIFT_CONTROL_BENCH_DIR;
  if (std::string(action) == "start") command += " " + std::to_string(kPort);
  return std::system(command.c_str()) == 0;
}

bool InsertMap(const std::string& zones) {
  MYSQL* db = mysql_init(nullptr);
  bool ok = mysql_real_connect(db, "127.0.0.1", "robot", kPassword, "ROBOT", kPort, nullptr, 0);
  if (ok) {
    MYSQL_STMT* stmt = mysql_stmt_init(db);
    const std::string sql =
        "insert into work_map (uuid, zones, resolution, origin, floor) "
        "values ('bench', ?, 0.05, '[0.5, -2, 0]', '3F')";
    MYSQL_BIND bind{};
    unsigned long length = zones.size();
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = const_cast<char*>(zones.data());
    bind.buffer_length = length;
    bind.length = &length;
    ok = mysql_stmt_prepare(stmt, sql.c_str(), sql.size()) == 0 &&
         mysql_stmt_bind_param(stmt, &bind) == 0 && mysql_stmt_execute(stmt) == 0;
    mysql_stmt_close(stmt);
  }
  if (!ok) std::fprintf(stderr, "insert failed: %s\n", mysql_error(db));
  mysql_close(db);
  return ok;
}

void BM_GetMapLiftInfo(benchmark::State& state) {
  // The zone lines go to the logger; keep them out of the measurement's console.
  if (rcutils_logging_set_logger_level("lift_control", RCUTILS_LOG_SEVERITY_ERROR) !=
      RCUTILS_RET_OK) {
    rcutils_reset_error();
  }
  std::vector<lift_control::LiftPointInfo> lifts;
  for (auto _ : state) {
    lifts.clear();
    if (!g_node->GetMapLiftInfo("bench", &lifts)) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(lifts.data());
  }
  state.counters["zones"] = static_cast<double>(lifts.size());
}
BENCHMARK(BM_GetMapLiftInfo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string zones = Zones();
  std::printf("zones JSON: %zu bytes, %d lift zones\n", zones.size(), kZones);
  if (!Server("start") || !InsertMap(zones)) {
    Server("stop");
    return 1;
  }
  const std::string port = "sql_port:=" + std::to_string(kPort);
  const std::string pwd = std::string("sql_pwd:=") + kPassword;
  const char* ros_args[] = {"bench", "--ros-args", "-p", port.c_str(), "-p", pwd.c_str()};
  rclcpp::init(6, ros_args);
  g_node = std::make_shared<lift_control::LiftControl>();
  benchmark::RunSpecifiedBenchmarks();
  g_node.reset();
  rclcpp::shutdown();
  Server("stop");
  return 0;
}
