// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace mixlo {

// Thin ownership of SQLite handles for the media index (the one user of SQL).
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool valid() const { return statement_ != nullptr; }
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bindText(int index, std::string_view value);
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    SqliteStatement& bindNull(int index);
    // The next row: true while there is one. A failure ends the rows and is kept in status().
    bool step();
    // Runs a statement that returns no rows; the SQLite status.
    int run();
    void reset();
    int status() const { return status_; }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;  // TEXT or BLOB bytes
    bool isNull(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int status_ = 0;
};

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // SQLITE_OK or the failure; readOnly connections never write.
    int open(const std::string& path, bool readOnly);
    void close();
    sqlite3* handle() const { return db_; }
    int execute(std::string_view sql);  // statements without rows or parameters
    std::string lastError() const;
    SqliteStatement prepare(std::string_view sql) const { return SqliteStatement(db_, sql); }
    // A statement compiled once per connection, reset and unbound for this use.
    // The caller resets it when done (CachedStatement does), so no read stays open.
    SqliteStatement& cached(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> cache_;
};

// A cached statement for one use: reset when the scope ends.
class CachedStatement {
public:
    CachedStatement(SqliteConnection& db, const std::string& sql) : statement_(db.cached(sql)) {}
    ~CachedStatement() { statement_.reset(); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    SqliteStatement* operator->() { return &statement_; }
    SqliteStatement& operator*() { return statement_; }

private:
    SqliteStatement& statement_;
};

}  // namespace mixlo
