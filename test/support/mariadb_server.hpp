// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL_TEST_SUPPORT_MARIADB_SERVER_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_MARIADB_SERVER_HPP_

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lift_control::test {

// Where a MariaDB server listens and the account the tests use on it.
struct MariaDbSettings {
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string password;
  std::string database;
};

// The shared server of the test run (CTest fixture "mariadb"), read from the
// LIFT_CONTROL_TEST_MYSQL_* environment variables; fails naming the variable that is missing.
::testing::AssertionResult SharedServerSettings(MariaDbSettings* settings);

// Statement parameters: each entry is bound to the next "?", std::nullopt as NULL.
using SqlParams = std::vector<std::optional<std::string>>;

// A connection of its own for arranging and inspecting table contents.
class SqlSession {
 public:
  SqlSession() = default;
  ~SqlSession();
  SqlSession(const SqlSession&) = delete;
  SqlSession& operator=(const SqlSession&) = delete;

  ::testing::AssertionResult Connect(const MariaDbSettings& settings);
  // Runs one statement.
  ::testing::AssertionResult Execute(const std::string& sql, const SqlParams& params = {});
  // The first column of the first row as text; a test failure and "<error>" when the statement
  // fails, "<no row>" or "<null>" when there is no value.
  std::string Value(const std::string& sql, const SqlParams& params = {});

 private:
  MYSQL_STMT* Run(const std::string& sql, const SqlParams& params, std::string* error);

  MYSQL* connection_ = nullptr;
};

// A server of one test's own, for servers that go down and come back without disturbing the
// shared one: own folder (under LIFT_CONTROL_TEST_MARIADB_PRIVATE_DIR) and own port, the same
// account and table as the shared server. Every start begins with empty tables. Stopped when
// destroyed.
class PrivateMariaDb {
 public:
  // name must be unique among the tests that may run at the same time.
  explicit PrivateMariaDb(const std::string& name);
  ~PrivateMariaDb();
  PrivateMariaDb(const PrivateMariaDb&) = delete;
  PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

  ::testing::AssertionResult Start();
  ::testing::AssertionResult Stop();
  // Stops the server and starts a fresh one on the same port.
  ::testing::AssertionResult Restart();
  const MariaDbSettings& settings() const { return settings_; }

 private:
  ::testing::AssertionResult RunScript(const std::string& arguments);

  std::string dir_;
  MariaDbSettings settings_;
  bool running_ = false;
};

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_MARIADB_SERVER_HPP_
