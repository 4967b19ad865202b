// Copyright 2026 lift_control authors
#include "support/mariadb_server.hpp"

#include <cstdlib>

#include "support/silent_server.hpp"

namespace lift_control::test {
namespace {

// An unset or empty variable appends " NAME" to missing and leaves value untouched, so a series of
// calls gathers every missing name into one message.
bool ReadVariable(const char* name, std::string* value, std::string* missing) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    *missing += std::string(" ") + name;
    return false;
  }
  *value = text;
  return true;
}

// Single quotes keep a path with spaces as one shell word.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

::testing::AssertionResult SharedServerSettings(MariaDbSettings* settings) {
  std::string missing;
  std::string port;
  // All five reads run even after one fails, so the failure names every missing variable at once.
  ReadVariable("LIFT_CONTROL_TEST_MYSQL_HOST", &settings->host, &missing);
  ReadVariable("LIFT_CONTROL_TEST_MYSQL_PORT", &port, &missing);
  ReadVariable("LIFT_CONTROL_TEST_MYSQL_USER", &settings->user, &missing);
  ReadVariable("LIFT_CONTROL_TEST_MYSQL_PASSWORD", &settings->password, &missing);
  ReadVariable("LIFT_CONTROL_TEST_MYSQL_DATABASE", &settings->database, &missing);
  if (!missing.empty()) {
    return ::testing::AssertionFailure()
           << "MariaDB test server not configured, missing:" << missing
           << " (run the test through ctest, which starts the server as fixture \"mariadb\")";
  }
  // The port is converted only after every variable was found, e.g. "3306" becomes 3306.
  settings->port = static_cast<uint16_t>(std::atoi(port.c_str()));
  return ::testing::AssertionSuccess();
}

SqlSession::~SqlSession() {
  if (connection_ != nullptr) mysql_close(connection_);
}

::testing::AssertionResult SqlSession::Connect(const MariaDbSettings& s) {
  // Calling Connect again first closes the earlier connection, so the session holds at most one.
  if (connection_ != nullptr) mysql_close(connection_);
  connection_ = mysql_init(nullptr);
  if (connection_ == nullptr) return ::testing::AssertionFailure() << "mysql_init failed";
  if (mysql_real_connect(connection_, s.host.c_str(), s.user.c_str(), s.password.c_str(),
                         s.database.c_str(), s.port, nullptr, 0) == nullptr) {
    return ::testing::AssertionFailure() << "connecting to " << s.host << ":" << s.port
                                         << " failed: " << mysql_error(connection_);
  }
  return ::testing::AssertionSuccess();
}

// Runs sql as a prepared statement with params bound to its ? markers in order. A present param
// binds as a string that points into the caller's data without copying it, and an absent one binds
// SQL NULL. On success the caller owns the returned statement and must close it. On failure error
// gets the message and the result is nullptr.
MYSQL_STMT* SqlSession::Run(const std::string& sql, const SqlParams& params, std::string* error) {
  MYSQL_STMT* statement = connection_ != nullptr ? mysql_stmt_init(connection_) : nullptr;
  if (statement == nullptr) {
    *error = "no connection";
    return nullptr;
  }
  // The vector value-initialises each bind, so every field not set below is zero.
  std::vector<MYSQL_BIND> binds(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i]) {
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      binds[i].buffer = const_cast<char*>(params[i]->data());
      binds[i].buffer_length = params[i]->size();
    } else {
      binds[i].buffer_type = MYSQL_TYPE_NULL;
    }
  }
  // With no parameters the bind step is skipped, and any failing step closes the statement.
  if (mysql_stmt_prepare(statement, sql.data(), sql.size()) != 0 ||
      (!params.empty() && mysql_stmt_bind_param(statement, binds.data()) != 0) ||
      mysql_stmt_execute(statement) != 0) {
    *error = mysql_stmt_error(statement);
    mysql_stmt_close(statement);
    return nullptr;
  }
  return statement;
}

::testing::AssertionResult SqlSession::Execute(const std::string& sql, const SqlParams& params) {
  std::string error;
  MYSQL_STMT* statement = Run(sql, params, &error);
  if (statement == nullptr) return ::testing::AssertionFailure() << sql << ": " << error;
  mysql_stmt_close(statement);
  return ::testing::AssertionSuccess();
}

// Returns only the first column of the first row as text. When there is none, it returns the
// marker "<no row>", "<null>" or "<error>" instead.
std::string SqlSession::Value(const std::string& sql, const SqlParams& params) {
  std::string error;
  MYSQL_STMT* statement = Run(sql, params, &error);
  if (statement == nullptr) {
    ADD_FAILURE() << sql << ": " << error;
    return "<error>";
  }
  // Bound without a buffer, so the fetch only reports the length; the value follows by itself.
  unsigned long length = 0;
  my_bool is_null = 0;
  MYSQL_BIND result{};
  result.buffer_type = MYSQL_TYPE_STRING;
  result.length = &length;
  result.is_null = &is_null;
  std::string value = "<no row>";
  // The first fetch has a zero-length buffer, so it only reports the length, usually as
  // MYSQL_DATA_TRUNCATED. The value is then sized to that length and fetch_column copies it in.
  // For "42" the length is 2, the value grows to 2 bytes, and fetch_column fills them. An empty
  // value skips the second fetch.
  if (mysql_stmt_bind_result(statement, &result) == 0) {
    const int status = mysql_stmt_fetch(statement);
    if (status == 0 || status == MYSQL_DATA_TRUNCATED) {
      value.assign(length, '\0');
      result.buffer = value.data();
      result.buffer_length = length;
      if (is_null) {
        value = "<null>";
      } else if (length > 0 && mysql_stmt_fetch_column(statement, &result, 0, 0) != 0) {
        ADD_FAILURE() << sql << ": " << mysql_stmt_error(statement);
        value = "<error>";
      }
    }
  }
  mysql_stmt_close(statement);
  return value;
}

// The folder is the private base directory, or "mariadb-private" by default, plus name. User,
// password and database come from the shared server's settings, but the host is loopback and the
// port a fresh unused one, so this server runs beside the shared one.
PrivateMariaDb::PrivateMariaDb(const std::string& name) {
  const char* base = std::getenv("LIFT_CONTROL_TEST_MARIADB_PRIVATE_DIR");
  dir_ = std::string(base != nullptr ? base : "mariadb-private") + "/" + name;
  const ::testing::AssertionResult shared = SharedServerSettings(&settings_);
  if (!shared) ADD_FAILURE() << shared.message();
  settings_.host = "127.0.0.1";
  settings_.port = UnusedLoopbackPort();
}

// Stop runs only when Start was called without a later Stop.
PrivateMariaDb::~PrivateMariaDb() {
  if (running_) Stop();
}

::testing::AssertionResult PrivateMariaDb::RunScript(const std::string& arguments) {
  // The script's path comes from the environment; std::system returns nonzero when the command
  // fails or exits with a nonzero status.
  const char* script = std::getenv("LIFT_CONTROL_TEST_MARIADB_SCRIPT");
  if (script == nullptr) {
    return ::testing::AssertionFailure() << "LIFT_CONTROL_TEST_MARIADB_SCRIPT is not set";
  }
  const std::string command = "bash " + Quoted(script) + " " + arguments;
  const int status = std::system(command.c_str());
  if (status != 0) return ::testing::AssertionFailure() << command << " exited with " << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PrivateMariaDb::Start() {
  running_ = true;  // a half-started server is stopped too
  return RunScript("start " + Quoted(dir_) + " " + std::to_string(settings_.port));
}

::testing::AssertionResult PrivateMariaDb::Stop() {
  // The flag is cleared before the script runs, so the destructor never repeats a stop, even one
  // that failed.
  running_ = false;
  return RunScript("stop " + Quoted(dir_));
}

::testing::AssertionResult PrivateMariaDb::Restart() {
  // Starting stops whatever server runs in the folder first.
  return Start();
}

}  // namespace lift_control::test
