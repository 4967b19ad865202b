// Copyright 2026 lift_control authors
#include "lift_control/sql_client.hpp"

#include <errmsg.h>
#include <mysqld_error.h>

#include <array>
#include <cstdio>
#include <utility>

namespace lift_control {
namespace {

// Seconds the connection waits to connect, and for each read or write of the server.
const unsigned int kConnectTimeoutS = 5;
const unsigned int kReadTimeoutS = 10;
const unsigned int kWriteTimeoutS = 10;

// Result columns, in StationData field order.
constexpr unsigned int kIdColumn = 0;
constexpr unsigned int kResolutionColumn = 2;
constexpr unsigned int kColumnCount = 5;

struct StringColumn {
  unsigned int column;
  std::string StationData::*field;
};
constexpr std::array<StringColumn, 3> kStringColumns{{
    {1, &StationData::zones},
    {3, &StationData::origin},
    {4, &StationData::floor},
}};

// A value is read as text up to its first zero byte.
void CutAtZeroByte(std::string* value) {
  const std::string::size_type zero = value->find('\0');
  if (zero != std::string::npos) value->resize(zero);
}

}  // namespace

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

SqlClient::~SqlClient() {
  CloseStatement();
  if (connection_ != nullptr) mysql_close(connection_);
}

bool SqlClient::SqlConnect(const char* host, const char* user, const char* password,
                           const char* database, uint16_t port) {
  if (connection_ != nullptr) {
    mysql_close(connection_);
    connection_ = nullptr;
  }
  // The closed connection took the kept statement with it; closing it now only frees it.
  CloseStatement();
  connection_ = mysql_init(nullptr);
  if (connection_ == nullptr) {
    last_error_ = "mysql init failed";
  } else {
    // Automatic reconnect lets a later ping restore a connection the server dropped.
    my_bool reconnect = 1;
    mysql_options(connection_, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_options(connection_, MYSQL_SET_CHARSET_NAME, "utf8");
    // A server that accepts and then never answers must cost bounded time, or start-up and
    // the executor would wait on it for good.
    mysql_options(connection_, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutS);
    mysql_options(connection_, MYSQL_OPT_READ_TIMEOUT, &kReadTimeoutS);
    mysql_options(connection_, MYSQL_OPT_WRITE_TIMEOUT, &kWriteTimeoutS);
    if (mysql_real_connect(connection_, host, user, password, database, port, nullptr, 0) !=
        nullptr) {
      return true;
    }
    last_error_ = mysql_error(connection_);
  }
  std::printf("%s\n", last_error_.c_str());
  std::fflush(stdout);
  return false;
}

bool SqlClient::Ping() { return connection_ != nullptr && mysql_ping(connection_) == 0; }

std::string SqlClient::BuildStatement(const std::string& condition) {
  const std::string lower = LowerCase(condition);
  if (lower.find("select") != std::string::npos) return lower;
  std::string text = "select * from `StationData`  where 1=1 and ";
  if (lower.find("limit") != std::string::npos) text.erase(text.find("where"));
  if (!condition.empty()) text += condition + " ";
  return text;
}

std::vector<StationData> SqlClient::Query(const std::string& condition,
                                          const std::vector<std::string>& params) {
  if (connection_ == nullptr) return {};
  const std::string text = BuildStatement(condition);
  bool kept = false;
  if (!Prepare(text, &kept)) return {};
  bool executed = false;
  std::vector<StationData> rows = RunStatement(params, &executed);
  if (!executed && kept && StatementWasLost()) {
    // A kept statement dies with its connection (a drop the ping has not seen yet); prepared
    // anew it gets the same chance as on a fresh connection. A server that stopped answering
    // is not asked twice: that would double the time-out.
    CloseStatement();
    if (Prepare(text, &kept)) rows = RunStatement(params, &executed);
  }
  return rows;
}

bool SqlClient::Prepare(const std::string& text, bool* kept) {
  // The server forgets prepared statements when the connection ends; the library's automatic
  // reconnect gives the connection a new thread id.
  const unsigned long thread = mysql_thread_id(connection_);
  *kept = statement_ != nullptr && prepared_thread_ == thread && prepared_text_ == text;
  if (*kept) return true;
  CloseStatement();
  statement_ = mysql_stmt_init(connection_);
  if (statement_ == nullptr) return false;
  if (mysql_stmt_prepare(statement_, text.data(), text.size()) != 0) {
    CloseStatement();
    return false;
  }
  prepared_text_ = text;
  prepared_thread_ = thread;
  return true;
}

bool SqlClient::StatementWasLost() const {
  const unsigned int error = mysql_stmt_errno(statement_);
  // The library's automatic reconnect unprepares every statement of the connection, and a
  // restarted server may hand out the old thread id again, so the id alone does not tell.
  return error == CR_NO_PREPARE_STMT || error == ER_UNKNOWN_STMT_HANDLER ||
         error == CR_SERVER_GONE_ERROR;
}

void SqlClient::CloseStatement() {
  if (statement_ == nullptr) return;
  if (mysql_stmt_close(statement_) != 0) std::fprintf(stderr, "close statment error code %d\n", 1);
  statement_ = nullptr;
  prepared_text_.clear();
}

std::vector<StationData> SqlClient::RunStatement(const std::vector<std::string>& params,
                                                 bool* executed) {
  *executed = false;
  // Values go to the server apart from the statement text, so no value can change it.
  if (mysql_stmt_param_count(statement_) != params.size()) return {};
  std::vector<MYSQL_BIND> param_binds(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    param_binds[i].buffer_type = MYSQL_TYPE_STRING;
    param_binds[i].buffer = const_cast<char*>(params[i].data());
    param_binds[i].buffer_length = params[i].size();
  }
  if (!params.empty() && mysql_stmt_bind_param(statement_, param_binds.data()) != 0) return {};

  // The library takes one binding per result column from the array it is given, so a wider
  // result would be bound from beyond its end.
  if (mysql_stmt_field_count(statement_) > kColumnCount) return {};
  int32_t id = 0;
  double resolution = 0;
  std::array<MYSQL_BIND, kColumnCount> binds{};
  std::array<unsigned long, kColumnCount> lengths{};
  std::array<my_bool, kColumnCount> is_null{};
  std::array<my_bool, kColumnCount> truncated{};
  for (unsigned int column = 0; column < kColumnCount; ++column) {
    binds[column].length = &lengths[column];
    binds[column].is_null = &is_null[column];
    binds[column].error = &truncated[column];
  }
  binds[kIdColumn].buffer_type = MYSQL_TYPE_LONG;
  binds[kIdColumn].buffer = &id;
  binds[kResolutionColumn].buffer_type = MYSQL_TYPE_DOUBLE;
  binds[kResolutionColumn].buffer = &resolution;
  // Strings are bound without a buffer: the fetch only reports their lengths, and each value
  // is then copied once, whole, straight into its field.
  for (const StringColumn& string_column : kStringColumns) {
    binds[string_column.column].buffer_type = MYSQL_TYPE_STRING;
  }
  if (mysql_stmt_bind_result(statement_, binds.data()) != 0) return {};
  if (mysql_stmt_execute(statement_) != 0) return {};
  *executed = true;

  std::vector<StationData> rows;
  for (;;) {
    const int status = mysql_stmt_fetch(statement_);
    if (status != 0 && status != MYSQL_DATA_TRUNCATED) break;  // no more rows, or an error
    // Only a string can be fetched again whole; a number that did not fit is no value.
    if (truncated[kIdColumn] || truncated[kResolutionColumn]) break;
    StationData row;
    if (!is_null[kIdColumn]) row.id = id;
    if (!is_null[kResolutionColumn]) row.resolution = resolution;
    bool complete = true;
    for (std::size_t i = 0; i < kStringColumns.size() && complete; ++i) {
      const unsigned int column = kStringColumns[i].column;
      if (is_null[column] || lengths[column] == 0) continue;
      std::string& value = row.*kStringColumns[i].field;
      value.resize(lengths[column]);
      MYSQL_BIND whole{};
      whole.buffer_type = MYSQL_TYPE_STRING;
      whole.buffer = value.data();
      whole.buffer_length = lengths[column];
      complete = mysql_stmt_fetch_column(statement_, &whole, column, 0) == 0;
      CutAtZeroByte(&value);
    }
    if (!complete) break;
    rows.push_back(std::move(row));
  }
  // Rows left unread by an early end must not stand in the way of the next execution.
  mysql_stmt_free_result(statement_);
  return rows;
}

}  // namespace lift_control
