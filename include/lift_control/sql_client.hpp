// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__SQL_CLIENT_HPP_
#define LIFT_CONTROL__SQL_CLIENT_HPP_

#include <mysql.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lift_control {

// One row of table work_map; the field order is the column order of the statements that
// fill it.
struct StationData {
  int32_t id = 0;
  std::string zones;
  double resolution = 0;
  std::string origin;
  std::string floor;
};

// The text with the letters A to Z lower-cased and every other byte as it was, whatever the
// locale: statement texts and map uuids reach the server so.
std::string LowerCase(std::string text);

// The node's MySQL client: one connection, and the statement of the last query kept prepared
// on it for the next query with the same text.
class SqlClient {
 public:
  SqlClient() = default;
  ~SqlClient();
  SqlClient(const SqlClient&) = delete;
  SqlClient& operator=(const SqlClient&) = delete;

  // Replaces the connection by a new one. On failure the library's error text is kept in
  // last_error() and written to standard output.
  bool SqlConnect(const char* host, const char* user, const char* password, const char* database,
                  uint16_t port);

  // True when the connection answers a ping; the ping also sets off the library's automatic
  // reconnect of a dropped connection.
  bool Ping();

  const std::string& last_error() const { return last_error_; }

  // Rows of work_map that match condition: either a whole "select" statement or a condition
  // on table `StationData` (see BuildStatement). Each params entry is bound, as a string, to
  // the next "?" of the statement. Any failure gives no rows.
  std::vector<StationData> Query(const std::string& condition,
                                 const std::vector<std::string>& params = {});

  // The statement text Query sends for condition.
  static std::string BuildStatement(const std::string& condition);

 private:
  // Makes statement_ the statement for text on the current connection; kept tells whether the
  // one already there served. False when it cannot be created or prepared.
  bool Prepare(const std::string& text, bool* kept);
  // True when the last run failed because the server no longer knows the kept statement.
  bool StatementWasLost() const;
  void CloseStatement();
  // Binds params, executes statement_ (executed tells whether it ran) and fetches its rows.
  std::vector<StationData> RunStatement(const std::vector<std::string>& params, bool* executed);

  MYSQL* connection_ = nullptr;
  MYSQL_STMT* statement_ = nullptr;
  // What statement_ was prepared from, and the server's thread id of its connection.
  std::string prepared_text_;
  unsigned long prepared_thread_ = 0;
  std::string last_error_;
};

}  // namespace lift_control

#endif  // LIFT_CONTROL__SQL_CLIENT_HPP_
