// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

class SqliteConnection;

// The index's schema: numbered steps, applied in order, versioned by PRAGMA user_version.
int mediaSchemaVersion();  // the number of steps this build knows

// Runs every step after the file's version in one transaction. False with a
// reason when a step fails (the file is left as it was).
bool migrateMediaSchema(SqliteConnection& db, int fromVersion, std::string* reason);

// The search index follows the items table through the writing connection:
// set up once on it after migrating, then flushed inside every write
// transaction before it commits. False when the statements fail.
bool prepareSearchUpkeep(SqliteConnection& db);
bool flushSearchUpkeep(SqliteConnection& db);

}  // namespace mixlo
