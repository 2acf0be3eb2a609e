// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an index another program keeps: the file is never created,
// migrated, moved or written here, whatever state it is in.
#include <sqlite3.h>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaSchema.h"
#include "platform/media/PieceTokenizer.h"

namespace mixlo {

std::unique_ptr<MediaIndex> MediaIndex::openReadOnly(const std::string& path, Ref<Error>* error) {
    std::unique_ptr<MediaIndex> index(new MediaIndex(path));
    index->readOnly_ = true;
    if (!index->openReadOnlyDatabase(error)) return nullptr;
    return index;
}

bool MediaIndex::openReadOnlyDatabase(Ref<Error>* error) {
    auto fail = [&](int status, const std::string& why) {
        probe_.close();
        return setError(
            error, Error::make(kMediaIndexErrorDomain, status, "Cannot read the media index " + path_ + ": " + why));
    };
    // Without SQLITE_OPEN_CREATE a missing file stays missing.
    int status = probe_.open(path_, true);
    if (status != SQLITE_OK) return fail(status, status == SQLITE_CANTOPEN ? "no such file" : probe_.lastError());
    if (probe_.execute("PRAGMA query_only = 1") != SQLITE_OK || !registerPieceTokenizer(probe_.handle()))
        return fail(SQLITE_ERROR, probe_.lastError());
    SqliteStatement version = probe_.prepare("PRAGMA user_version");
    const std::int64_t fileVersion = version.step() ? version.integer(0) : -1;
    status = version.status();
    version = SqliteStatement();
    if (fileVersion < 0) return fail(status ? status : SQLITE_NOTADB, "not a readable database");
    // An older file is migrated only by the program that keeps it.
    if (fileVersion != mediaSchemaVersion())
        return fail(SQLITE_MISMATCH, "of schema " + std::to_string(fileVersion) + ", this build reads " +
                                         std::to_string(mediaSchemaVersion()));
    SqliteStatement check = probe_.prepare("PRAGMA quick_check");
    const std::string answer = check.step() ? check.text(0) : "";
    const int checkStatus = check.status();
    check = SqliteStatement();
    if (answer != "ok")
        return fail(checkStatus == SQLITE_ROW ? SQLITE_CORRUPT : checkStatus,
                    "damaged (" + (answer.empty() ? probe_.lastError() : answer) + ")");
    SqliteStatement rows = probe_.prepare("SELECT path, kind FROM roots");
    while (rows.step()) roots_[rows.text(0)] = static_cast<MediaRootKind>(rows.integer(1));
    return true;
}

std::optional<std::int64_t> MediaIndex::dataVersion() {
    std::lock_guard lock(probeMutex_);
    if (!probe_.handle()) return std::nullopt;
    SqliteStatement version = probe_.prepare("PRAGMA data_version");
    if (!version.step()) return std::nullopt;
    return version.integer(0);
}

}  // namespace mixlo
