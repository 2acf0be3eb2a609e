// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaSchema.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/media/SqliteConnection.h"

namespace mixlo {

namespace {

// Each change to the schema is a new step at the end. A step that has been
// released is never edited: files in the field already ran it.
constexpr std::array<std::string_view, 5> kSteps{
    // 1: roots, items with their search index, playlists, skipped files.
    R"sql(
CREATE TABLE roots(
    id INTEGER PRIMARY KEY,
    path BLOB NOT NULL UNIQUE,
    kind INTEGER NOT NULL);
CREATE TABLE items(
    id INTEGER PRIMARY KEY,
    root INTEGER NOT NULL REFERENCES roots(id) ON DELETE CASCADE,
    path BLOB NOT NULL UNIQUE,
    name TEXT NOT NULL,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    type_identifier TEXT NOT NULL,
    media_type INTEGER NOT NULL,
    title TEXT NOT NULL,
    artist TEXT NOT NULL,
    album TEXT NOT NULL,
    album_artist TEXT NOT NULL,
    genre TEXT NOT NULL,
    composer TEXT NOT NULL,
    comments TEXT NOT NULL,
    track INTEGER NOT NULL,
    track_count INTEGER NOT NULL,
    disc INTEGER NOT NULL,
    disc_count INTEGER NOT NULL,
    year INTEGER NOT NULL,
    bpm INTEGER NOT NULL,
    duration REAL NOT NULL,
    bit_rate INTEGER NOT NULL,
    sample_rate INTEGER NOT NULL,
    has_artwork INTEGER NOT NULL,
    creation_date REAL NOT NULL,
    album_id INTEGER NOT NULL,
    artist_id INTEGER NOT NULL,
    genre_id INTEGER NOT NULL,
    name_fold TEXT NOT NULL,
    title_fold TEXT NOT NULL,
    artist_fold TEXT NOT NULL,
    album_fold TEXT NOT NULL,
    genre_fold TEXT NOT NULL,
    comments_fold TEXT NOT NULL);
CREATE INDEX items_root ON items(root);
CREATE INDEX items_file ON items(device, inode);
CREATE INDEX items_album ON items(album_id);
CREATE INDEX items_artist ON items(artist_id);
CREATE INDEX items_genre ON items(genre_id);
CREATE INDEX items_title ON items(title_fold, path);
CREATE VIRTUAL TABLE items_search USING fts5(
    name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold,
    content='items', content_rowid='id', tokenize='trigram');
CREATE TRIGGER items_search_insert AFTER INSERT ON items BEGIN
    INSERT INTO items_search(rowid, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold)
    VALUES (new.id, new.name_fold, new.title_fold, new.comments_fold, new.album_fold, new.artist_fold, new.genre_fold);
END;
CREATE TRIGGER items_search_delete AFTER DELETE ON items BEGIN
    INSERT INTO items_search(items_search, rowid, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold)
    VALUES ('delete', old.id, old.name_fold, old.title_fold, old.comments_fold, old.album_fold, old.artist_fold, old.genre_fold);
END;
CREATE TRIGGER items_search_update AFTER UPDATE ON items BEGIN
    INSERT INTO items_search(items_search, rowid, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold)
    VALUES ('delete', old.id, old.name_fold, old.title_fold, old.comments_fold, old.album_fold, old.artist_fold, old.genre_fold);
    INSERT INTO items_search(rowid, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold)
    VALUES (new.id, new.name_fold, new.title_fold, new.comments_fold, new.album_fold, new.artist_fold, new.genre_fold);
END;
CREATE TABLE playlists(
    id INTEGER PRIMARY KEY,
    root INTEGER NOT NULL REFERENCES roots(id) ON DELETE CASCADE,
    path BLOB NOT NULL UNIQUE,
    name TEXT NOT NULL,
    name_fold TEXT NOT NULL,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL);
CREATE TABLE playlist_items(
    playlist INTEGER NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    path BLOB NOT NULL,
    PRIMARY KEY(playlist, position)) WITHOUT ROWID;
CREATE INDEX playlist_items_path ON playlist_items(path);
CREATE TABLE skipped(
    path BLOB PRIMARY KEY,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    reason TEXT NOT NULL);
)sql",
    // 2: the search index is kept by the writer in batches (see the upkeep
    // below) instead of row by row; the grouping lists read covering indexes.
    R"sql(
DROP TRIGGER items_search_insert;
DROP TRIGGER items_search_delete;
DROP TRIGGER items_search_update;
CREATE INDEX items_album_list ON items(album_fold, album_id, album);
CREATE INDEX items_artist_list ON items(artist_fold, artist_id, artist);
CREATE INDEX items_genre_list ON items(genre_fold, genre_id, genre);
CREATE INDEX items_search_walk ON items(path, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold);
)sql",
    // 3: the walk of a search too short for the trigram index tests one
    // text per row: the folded attributes joined by a unit separator. A
    // pattern stops at NUL, so a row holding one has none (NULL) and is
    // tested attribute by attribute. It is computed, so only the walk's index
    // stores it.
    R"sql(
ALTER TABLE items ADD COLUMN search_fold TEXT GENERATED ALWAYS AS (CASE
    WHEN instr(name_fold || title_fold || comments_fold || album_fold || artist_fold || genre_fold, char(0)) THEN NULL
    ELSE name_fold || char(31) || title_fold || char(31) || comments_fold || char(31) || album_fold || char(31) ||
        artist_fold || char(31) || genre_fold END) VIRTUAL;
DROP INDEX items_search_walk;
CREATE INDEX items_search_walk ON items(path, search_fold);
)sql",
    // 4: the index of short pieces (every run of one and of two characters
    // of each folded attribute) answers the words too short for the trigram
    // index that few rows hold. Rows only: a word is looked up in every
    // attribute at once, and never ranked (no column sizes).
    R"sql(
CREATE VIRTUAL TABLE items_pieces USING fts5(
    name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold,
    content='items', content_rowid='id', tokenize='pieces', detail=none, columnsize=0);
INSERT INTO items_pieces(items_pieces) VALUES ('rebuild');
)sql",
    // 5: every list of groups is read with a media-type mask; with the type
    // in the grouping lists' indexes the walk never leaves them for the rows.
    R"sql(
DROP INDEX items_album_list;
DROP INDEX items_artist_list;
DROP INDEX items_genre_list;
CREATE INDEX items_album_list ON items(album_fold, album_id, album, media_type);
CREATE INDEX items_artist_list ON items(artist_fold, artist_id, artist, media_type);
CREATE INDEX items_genre_list ON items(genre_fold, genre_id, genre, media_type);
)sql",
};

// FTS5 flushes its pending terms whenever a row arrives with a lower rowid
// than the one before, and item IDs are random: indexed row by row, nearly
// every row became a segment of its own to merge later. The writer's own
// temporary triggers note what changed (testing for an entry already there:
// the statement that fires a trigger imposes its own conflict policy on it); the batch is indexed in rowid order
// just before it commits, so readers never see the two apart.
constexpr std::string_view kUpkeepSetup = R"sql(
CREATE TEMP TABLE search_stale(
    id INTEGER PRIMARY KEY, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold);
CREATE TEMP TABLE search_fresh(id INTEGER PRIMARY KEY);
CREATE TEMP TRIGGER search_note_insert AFTER INSERT ON main.items BEGIN
    INSERT INTO search_fresh SELECT new.id WHERE new.id NOT IN (SELECT id FROM search_fresh);
END;
CREATE TEMP TRIGGER search_note_delete AFTER DELETE ON main.items BEGIN
    INSERT INTO search_stale
    SELECT old.id, old.name_fold, old.title_fold, old.comments_fold, old.album_fold, old.artist_fold, old.genre_fold
    WHERE old.id NOT IN (SELECT id FROM search_fresh) AND old.id NOT IN (SELECT id FROM search_stale);
END;
CREATE TEMP TRIGGER search_note_update AFTER UPDATE ON main.items BEGIN
    INSERT INTO search_stale
    SELECT old.id, old.name_fold, old.title_fold, old.comments_fold, old.album_fold, old.artist_fold, old.genre_fold
    WHERE old.id NOT IN (SELECT id FROM search_fresh) AND old.id NOT IN (SELECT id FROM search_stale);
    INSERT INTO search_fresh SELECT new.id WHERE new.id NOT IN (SELECT id FROM search_fresh);
END;
)sql";

// Both search indexes are kept this way. The stale entries hold the values
// as indexed before the batch (a row first seen in this batch was never
// indexed, so it has none); the fresh rows are indexed as they stand now,
// those deleted meanwhile not at all.
std::string upkeepFlushOf(const std::string& table) {
    return "INSERT INTO " + table + "(" + table + R"sql(, rowid, name_fold, title_fold, comments_fold, album_fold,
    artist_fold, genre_fold)
SELECT 'delete', id, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold
FROM search_stale ORDER BY id;
INSERT INTO )sql" +
           table + R"sql((rowid, name_fold, title_fold, comments_fold, album_fold, artist_fold, genre_fold)
SELECT items.id, items.name_fold, items.title_fold, items.comments_fold, items.album_fold, items.artist_fold,
    items.genre_fold
FROM search_fresh JOIN main.items ON items.id = search_fresh.id ORDER BY search_fresh.id;
)sql";
}

const std::string& upkeepFlush() {
    static const std::string sql = upkeepFlushOf("items_search") + upkeepFlushOf("items_pieces") +
                                   "DELETE FROM search_stale; DELETE FROM search_fresh;";
    return sql;
}

}  // namespace

int mediaSchemaVersion() { return static_cast<int>(kSteps.size()); }

bool migrateMediaSchema(SqliteConnection& db, int fromVersion, std::string* reason) {
    if (fromVersion >= mediaSchemaVersion()) return true;
    if (db.execute("BEGIN IMMEDIATE") != 0) {
        *reason = db.lastError();
        return false;
    }
    for (int step = fromVersion; step < mediaSchemaVersion(); ++step) {
        if (db.execute(kSteps[static_cast<std::size_t>(step)]) != 0) {
            *reason = "step " + std::to_string(step + 1) + ": " + db.lastError();
            db.execute("ROLLBACK");
            return false;
        }
    }
    if (db.execute("PRAGMA user_version = " + std::to_string(mediaSchemaVersion())) != 0 || db.execute("COMMIT") != 0) {
        *reason = db.lastError();
        db.execute("ROLLBACK");
        return false;
    }
    return true;
}

bool prepareSearchUpkeep(SqliteConnection& db) { return db.execute(kUpkeepSetup) == 0; }

bool flushSearchUpkeep(SqliteConnection& db) { return db.execute(upkeepFlush()) == 0; }

}  // namespace mixlo
