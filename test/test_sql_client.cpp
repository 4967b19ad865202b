// Copyright 2026 lift_control authors
// SqlClient against a real MariaDB server (CTest fixture "mariadb").
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lift_control/sql_client.hpp"
#include "support/mariadb_server.hpp"
#include "support/silent_server.hpp"

namespace lift_control {
namespace {

using test::MariaDbSettings;
using test::SqlParams;

// The statement the node sends for one map, with the map uuid bound to "?".
constexpr char kMapStatement[] =
    "select id, zones, resolution, origin, floor from work_map where uuid = ?";

// Text of n bytes that differs from one offset to the next, so a value read from the wrong
// place or cut short shows.
std::string Pattern(std::size_t n) {
  std::string text(n, ' ');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return text;
}

bool Connect(SqlClient* client, const MariaDbSettings& s) {
  return client->SqlConnect(s.host.c_str(), s.user.c_str(), s.password.c_str(), s.database.c_str(),
                            s.port);
}

// Tests run side by side on the shared table, so each one works on uuids of its own.
class SqlClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::SharedServerSettings(&settings_));
    ASSERT_TRUE(session_.Connect(settings_));
    ASSERT_TRUE(Connect(&client_, settings_)) << client_.last_error();
  }
  void TearDown() override {
    EXPECT_TRUE(session_.Execute("delete from work_map where uuid like ?", {prefix_ + "%"}));
  }

  std::string Uuid(const std::string& name) const { return prefix_ + name; }

  int Insert(const std::string& uuid, const SqlParams& zones_resolution_origin_floor) {
    SqlParams params{uuid};
    params.insert(params.end(), zones_resolution_origin_floor.begin(),
                  zones_resolution_origin_floor.end());
    EXPECT_TRUE(session_.Execute(
        "insert into work_map (uuid, zones, resolution, origin, floor) values (?, ?, ?, ?, ?)",
        params));
    return std::stoi(session_.Value("select last_insert_id()"));
  }

  const std::string prefix_ = "t" + std::to_string(getpid()) + "-";
  MariaDbSettings settings_;
  test::SqlSession session_;
  SqlClient client_;
};

TEST_F(SqlClientTest, ReadsEveryFieldOfARow) {
  const std::string zones =
      R"([{"type":"liftInfo","lift_id":"L1","wait_lift_point":{},"take_lift_point":{}}])";
  const int id = Insert(Uuid("map"), {zones, "0.05", "[0.5, -2, 0]", "3F"});

  const std::vector<StationData> rows = client_.Query(kMapStatement, {Uuid("map")});

  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, id);
  EXPECT_EQ(rows[0].zones, zones);
  EXPECT_DOUBLE_EQ(rows[0].resolution, 0.05);
  EXPECT_EQ(rows[0].origin, "[0.5, -2, 0]");
  EXPECT_EQ(rows[0].floor, "3F");
}

TEST_F(SqlClientTest, ReadsLongValuesWholeAndKeepsTheRowsAfterThem) {
  // zones is read twice, into zones and origin, so two long columns of one row are read.
  const std::string statement =
      "select id, zones, resolution, zones, floor from work_map where uuid = ? order by id";
  for (const std::size_t length : {65535u, 65536u, 65537u, 100u * 1024u}) {
    const std::string uuid = Uuid("long-" + std::to_string(length));
    const std::string value = Pattern(length);
    Insert(uuid, {value, "0.1", "[0,0,0]", "1F"});
    Insert(uuid, {"[]", "0.2", "[0,0,0]", "2F"});

    const std::vector<StationData> rows = client_.Query(statement, {uuid});

    ASSERT_EQ(rows.size(), 2u) << length << " bytes";
    EXPECT_EQ(rows[0].zones.size(), length);
    EXPECT_TRUE(rows[0].zones == value) << length << " bytes: zones differs";
    EXPECT_TRUE(rows[0].origin == value) << length << " bytes: second long column differs";
    EXPECT_EQ(rows[0].floor, "1F") << length << " bytes";
    EXPECT_EQ(rows[1].zones, "[]") << length << " bytes";
    EXPECT_EQ(rows[1].floor, "2F") << length << " bytes";
  }
}

TEST_F(SqlClientTest, CutsValuesAtTheirFirstZeroByte) {
  std::string long_value = Pattern(70000);
  long_value[66000] = '\0';
  Insert(Uuid("zero"), {long_value, "1", std::string("\0[1,2,3]", 8), std::string("3\0F", 3)});

  const std::vector<StationData> rows = client_.Query(kMapStatement, {Uuid("zero")});

  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].zones.size(), 66000u);
  EXPECT_EQ(rows[0].origin, "");
  EXPECT_EQ(rows[0].floor, "3");
}

TEST_F(SqlClientTest, NullColumnsGiveZeroValues) {
  Insert(Uuid("null"), {"[1]", "0.5", "[0,0,0]", "B1"});
  const int id = Insert(Uuid("null"), {std::nullopt, std::nullopt, std::nullopt, std::nullopt});

  const std::vector<StationData> rows = client_.Query(
      "select id, zones, resolution, origin, floor from work_map where uuid = ? order by id",
      {Uuid("null")});
  // The row before holds values, so nothing of it may be left in the NULL row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, id);
  EXPECT_EQ(rows[1].zones, "");
  EXPECT_EQ(rows[1].resolution, 0.0);
  EXPECT_EQ(rows[1].origin, "");
  EXPECT_EQ(rows[1].floor, "");

  // id is never NULL in the table; nullif makes it NULL in the second row.
  const std::vector<StationData> null_id = client_.Query(
      "select nullif(id, ?), zones, resolution, origin, floor from work_map where uuid = ? "
      "order by id",
      {std::to_string(id), Uuid("null")});
  ASSERT_EQ(null_id.size(), 2u);
  EXPECT_NE(null_id[0].id, 0);
  EXPECT_EQ(null_id[1].id, 0);
}

TEST_F(SqlClientTest, AKeptStatementIsPreparedAgainOnANewConnection) {
  Insert(Uuid("map"), {"[]", "1", "[0,0,0]", "4F"});
  // The client's connection id, read through the client itself.
  const std::vector<StationData> own = client_.Query("select connection_id(), '', 0, '', ''");
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(client_.Query(kMapStatement, {Uuid("map")}).size(), 1u);

  // Neither a ping nor the client has seen the connection end when the next query comes.
  ASSERT_TRUE(session_.Execute("kill connection " + std::to_string(own[0].id)));
  const std::vector<StationData> rows = client_.Query(kMapStatement, {Uuid("map")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].floor, "4F");
  const std::vector<StationData> again = client_.Query("select connection_id(), '', 0, '', ''");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].id, own[0].id) << "the library reconnected";

  // A statement kept on a connection that SqlConnect replaced is not used again either.
  ASSERT_EQ(client_.Query(kMapStatement, {Uuid("map")}).size(), 1u);
  ASSERT_TRUE(Connect(&client_, settings_)) << client_.last_error();
  EXPECT_EQ(client_.Query(kMapStatement, {Uuid("map")}).size(), 1u);
}

TEST(SqlClientStatement, BuildsTheStatementText) {
  struct Case {
    const char* condition;
    const char* statement;
  };
  const Case cases[] = {
      {"uuid = \"AbC\"", "select * from `StationData`  where 1=1 and uuid = \"AbC\" "},
      {"", "select * from `StationData`  where 1=1 and "},
      {"id > 3 LIMIT 2", "select * from `StationData`  id > 3 LIMIT 2 "},
      {"floor = 'Unlimited'", "select * from `StationData`  floor = 'Unlimited' "},
      {"SELECT id FROM work_map WHERE uuid = \"AbC\" LIMIT 1",
       "select id from work_map where uuid = \"abc\" limit 1"},
      {"Select \xC3\x84Z", "select \xC3\x84z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SqlClient::BuildStatement(c.condition), c.statement) << "condition: " << c.condition;
  }
}

TEST_F(SqlClientTest, SendsASelectConditionLowerCased) {
  // "binary" compares case-sensitively, so only the lower-cased text can find the rows.
  Insert(Uuid("abc-def"), {"[]", "1", "[0,0,0]", "1F"});
  Insert(Uuid("ABC-XYZ"), {"[]", "1", "[0,0,0]", "2F"});
  struct Case {
    std::string uuid_in_text;
    std::size_t rows;
  };
  const Case cases[] = {{Uuid("ABC-DEF"), 1}, {Uuid("abc-def"), 1}, {Uuid("ABC-XYZ"), 0}};
  for (const Case& c : cases) {
    const std::vector<StationData> rows = client_.Query(
        "SELECT id, zones, resolution, origin, floor FROM work_map WHERE BINARY uuid = \"" +
        c.uuid_in_text + "\"");
    EXPECT_EQ(rows.size(), c.rows) << c.uuid_in_text;
  }
}

TEST_F(SqlClientTest, BoundValuesCannotChangeTheStatement) {
  Insert(Uuid("map"), {"[]", "1", "[0,0,0]", "1F"});
  const std::string literal = Uuid("\" or \"1\"=\"1");
  Insert(literal, {"[]", "1", "[0,0,0]", "2F"});
  const std::string our_rows = "select count(*) from work_map where uuid like ?";
  ASSERT_EQ(session_.Value(our_rows, {prefix_ + "%"}), "2");

  struct Case {
    std::string uuid;
    std::vector<std::string> floors;
  };
  const Case cases[] = {
      {"\" or \"1\"=\"1", {}},
      {"' or '1'='1", {}},
      {Uuid("map") + "\" or \"1\"=\"1", {}},
      {"'; drop table work_map; --", {}},
      {"\"; delete from work_map; --", {}},
      {literal, {"2F"}},  // the value is compared as it is
  };
  for (const Case& c : cases) {
    std::vector<std::string> floors;
    for (const StationData& row : client_.Query(kMapStatement, {c.uuid})) {
      floors.push_back(row.floor);
    }
    EXPECT_EQ(floors, c.floors) << c.uuid;
  }
  EXPECT_EQ(session_.Value(our_rows, {prefix_ + "%"}), "2");
}

TEST_F(SqlClientTest, FailingStatementsGiveNoRows) {
  Insert(Uuid("map"), {"[]", "1", "[0,0,0]", "1F"});
  struct Case {
    const char* statement;
    std::vector<std::string> params;
  };
  const std::string uuid = Uuid("map");
  const Case cases[] = {
      {"select id, zones, resolution, origin, floor from no_such_table where uuid = ?", {uuid}},
      {"select id, zones, resolution, origin, floor, uuid from work_map where uuid = ?", {uuid}},
      {"select id, zones, resolution, origin, floor from work_map where uuid = ? and", {uuid}},
      {kMapStatement, {}},
      {kMapStatement, {uuid, uuid}},
      {"uuid = 'x'", {}},  // table `StationData` does not exist here
  };
  ASSERT_EQ(client_.Query(kMapStatement, {uuid}).size(), 1u);
  for (const Case& c : cases) {
    EXPECT_TRUE(client_.Query(c.statement, c.params).empty())
        << c.statement << " with " << c.params.size() << " values";
  }
  EXPECT_TRUE(client_.Ping()) << "a failed statement leaves the connection usable";
}

TEST(SqlClientConnection, FailedConnectKeepsTheLibrarysErrorText) {
  MariaDbSettings shared;
  ASSERT_TRUE(test::SharedServerSettings(&shared));
  MariaDbSettings closed_port = shared;
  closed_port.port = test::UnusedLoopbackPort();
  MariaDbSettings wrong_password = shared;
  wrong_password.password = "not-the-password";
  MariaDbSettings unknown_database = shared;
  unknown_database.database = "NO_SUCH_DB";
  struct Case {
    const char* name;
    MariaDbSettings settings;
    const char* error;
  };
  const Case cases[] = {
      {"nothing listens", closed_port, "Can't connect"},
      {"wrong password", wrong_password, "Access denied"},
      {"database not granted", unknown_database, "NO_SUCH_DB"},
  };
  for (const Case& c : cases) {
    SqlClient client;
    ::testing::internal::CaptureStdout();
    const bool connected = Connect(&client, c.settings);
    const std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE(connected) << c.name;
    EXPECT_NE(client.last_error().find(c.error), std::string::npos)
        << c.name << ": " << client.last_error();
    EXPECT_EQ(output, client.last_error() + "\n") << c.name;
    EXPECT_FALSE(client.Ping()) << c.name;
    EXPECT_TRUE(client.Query(kMapStatement, {"x"}).empty()) << c.name;
  }
}

// A server that accepts and never answers costs the connect time-out, not the process.
TEST(SqlClientConnection, AServerThatNeverAnswersFailsTheConnectInBoundedTime) {
  test::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  MariaDbSettings settings;
  ASSERT_TRUE(test::SharedServerSettings(&settings));
  settings.port = silent.port();
  SqlClient client;
  ::testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  const bool connected = Connect(&client, settings);
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(connected);
  EXPECT_FALSE(client.last_error().empty());
  EXPECT_EQ(output, client.last_error() + "\n");
  EXPECT_LT(took, std::chrono::seconds(8));
  EXPECT_FALSE(client.Ping());
}

// The process of a private server started under name; 0 when it cannot be told.
pid_t PrivateServerPid(const std::string& name) {
  const char* base = std::getenv("LIFT_CONTROL_TEST_MARIADB_PRIVATE_DIR");
  pid_t pid = 0;
  if (base != nullptr) std::ifstream(std::string(base) + "/" + name + "/mysqld.pid") >> pid;
  return pid;
}

// A process held stopped (SIGSTOP) while this lives. It is woken however the test ends, so a
// test that fails partway leaves no stopped server behind.
class StoppedProcess {
 public:
  explicit StoppedProcess(pid_t pid) : pid_(pid), stopped_(::kill(pid, SIGSTOP) == 0) {}
  ~StoppedProcess() { Resume(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  bool stopped() const { return stopped_; }
  // True when the process was stopped and is woken now.
  bool Resume() {
    const bool woken = stopped_ && ::kill(pid_, SIGCONT) == 0;
    stopped_ = false;
    return woken;
  }

 private:
  pid_t pid_;
  bool stopped_;
};

// A private server holding the row 'x', a client connected to it whose map statement ran once
// and so is kept prepared, and the server's process, for the tests to stop it.
class SqlClientStoppedServer : public ::testing::Test {
 protected:
  void Prepare(const std::string& name) {
    server_ = std::make_unique<test::PrivateMariaDb>(name);
    ASSERT_TRUE(server_->Start());
    ASSERT_TRUE(Connect(&client_, server_->settings())) << client_.last_error();
    {
      test::SqlSession session;
      ASSERT_TRUE(session.Connect(server_->settings()));
      ASSERT_TRUE(session.Execute("insert into work_map (uuid, floor) values ('x', '2F')"));
    }
    ASSERT_EQ(client_.Query(kMapStatement, {"x"}).size(), 1u);
    pid_ = PrivateServerPid(name);
    ASSERT_GT(pid_, 0);
  }

  std::unique_ptr<test::PrivateMariaDb> server_;
  SqlClient client_;
  pid_t pid_ = 0;
};

// Once connected, a server that stops answering costs the read time-out of the statement.
TEST_F(SqlClientStoppedServer, AServerThatStopsAnsweringFailsTheQueryInBoundedTime) {
  ASSERT_NO_FATAL_FAILURE(Prepare("sql_client_hang"));

  StoppedProcess stopped(pid_);
  ASSERT_TRUE(stopped.stopped());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  const std::vector<StationData> rows = client_.Query(kMapStatement, {"x"});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(stopped.Resume());

  EXPECT_TRUE(rows.empty());
  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_TRUE(client_.Ping()) << "the server answers again";
}

// A statement larger than what the sockets buffer, sent to a server that stopped reading, costs
// the write time-out: the lookup fails well within the bound of one lookup instead of waiting
// for good.
TEST_F(SqlClientStoppedServer, AStatementAStoppedServerDoesNotReadFailsInBoundedTime) {
  ASSERT_NO_FATAL_FAILURE(Prepare("sql_client_write_hang"));
  // Four times what a loopback connection buffers while its reader stands still (about 4 MB).
  const std::string uuid = Pattern(16u << 20);

  std::future<std::vector<StationData>> lookup;  // outlives `stopped`, whose end frees it
  StoppedProcess stopped(pid_);
  ASSERT_TRUE(stopped.stopped());
  lookup = std::async(std::launch::async, [&] { return client_.Query(kMapStatement, {uuid}); });
  const bool ended = lookup.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // Reading again, the server also frees a write that still waits.
  ASSERT_TRUE(stopped.Resume());
  EXPECT_TRUE(ended) << "the lookup still waited on its write after 60 s";
  EXPECT_TRUE(lookup.get().empty());
  EXPECT_TRUE(client_.Ping()) << "the server answers again";
}

// A run killed while its server was stopped leaves that server behind; the next start in the
// folder ends it rather than waiting on it for good.
TEST(SqlTestServer, AStartEndsAServerLeftStopped) {
  test::PrivateMariaDb server("sql_server_left_stopped");
  ASSERT_TRUE(server.Start());
  const pid_t left = PrivateServerPid("sql_server_left_stopped");
  ASSERT_GT(left, 0);
  ASSERT_EQ(::kill(left, SIGSTOP), 0);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(server.Restart());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_NE(::kill(left, 0), 0) << "the stopped server " << left << " still exists";
  if (::kill(left, 0) == 0) ::kill(left, SIGKILL);
  SqlClient client;
  EXPECT_TRUE(Connect(&client, server.settings())) << client.last_error();
}

TEST(SqlClientConnection, PingWithoutConnectionIsFalse) {
  SqlClient client;
  EXPECT_FALSE(client.Ping());
  EXPECT_TRUE(client.Query(kMapStatement, {"x"}).empty());
}

TEST(SqlClientConnection, ConnectReplacesTheConnection) {
  MariaDbSettings shared;
  ASSERT_TRUE(test::SharedServerSettings(&shared));
  SqlClient client;
  ASSERT_TRUE(Connect(&client, shared)) << client.last_error();
  EXPECT_TRUE(client.Ping());
  ASSERT_TRUE(Connect(&client, shared)) << client.last_error();
  EXPECT_TRUE(client.Ping());
}

TEST(SqlClientConnection, PingReconnectsToARestartedServer) {
  test::PrivateMariaDb server("sql_client_restart");
  ASSERT_TRUE(server.Start());
  const MariaDbSettings& s = server.settings();
  SqlClient client;
  ASSERT_TRUE(Connect(&client, s)) << client.last_error();
  ASSERT_TRUE(client.Ping());

  ASSERT_TRUE(server.Stop());
  EXPECT_FALSE(client.Ping());

  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(client.Ping()) << "the library reconnects on ping";
  test::SqlSession session;
  ASSERT_TRUE(session.Connect(s));
  ASSERT_TRUE(session.Execute(
      "insert into work_map (uuid, zones, resolution, origin, floor) values ('m', '[]', 1, "
      "'[0,0,0]', '5F')"));
  const std::vector<StationData> rows = client.Query(kMapStatement, {"m"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].floor, "5F");
}

}  // namespace
}  // namespace lift_control
