// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace mixlo {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    status_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                                 nullptr);
    if (status_ != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), status_(other.status_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        status_ = other.status_;
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    if (statement_) sqlite3_bind_double(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view value) {
    if (statement_) sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
    if (statement_) sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (statement_) sqlite3_bind_null(statement_, index);
    return *this;
}

bool SqliteStatement::step() {
    if (!statement_) return false;
    status_ = sqlite3_step(statement_);
    return status_ == SQLITE_ROW;
}

int SqliteStatement::run() {
    if (!statement_) return status_ ? status_ : SQLITE_MISUSE;
    status_ = sqlite3_step(statement_);
    int result = status_ == SQLITE_ROW ? SQLITE_DONE : status_;
    sqlite3_reset(statement_);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

void SqliteStatement::reset() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string SqliteStatement::text(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

SqliteConnection::~SqliteConnection() { close(); }

int SqliteConnection::open(const std::string& path, bool readOnly) {
    // SQLite counts every allocation under one global mutex, which the
    // index's writer and readers would contend for, unless told so before
    // its first use; nothing reads the count. Every connection of the
    // program opens here, so the first open comes before any other use.
    static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)uncounted;
    close();
    int flags = SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int status = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (status == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 5000);
    }
    return status;
}

SqliteStatement& SqliteConnection::cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<SqliteStatement>(db_, sql)).first;
    it->second->reset();
    return *it->second;
}

void SqliteConnection::close() {
    cache_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteConnection::execute(std::string_view sql) {
    std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteConnection::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

}  // namespace mixlo
