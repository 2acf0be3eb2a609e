// SPDX-License-Identifier: GPL-3.0-or-later
// Queries and search over read connections. Every value from outside is a
// bound parameter; search words become quoted FTS strings, byte-search
// arguments or escaped LIKE patterns.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaIndexRows.h"
#include "platform/media/MediaText.h"
#include "platform/runtime/Log.h"

namespace mixlo {

using namespace media_index;

namespace {

// A WHERE clause with its parameters, bound in order.
struct Clause {
    std::string sql;
    std::vector<std::variant<std::string, std::int64_t>> texts;  // strings bound as text
    std::vector<bool> blob;                                      // parallel: bind as blob

    void add(std::string_view fragment) {
        if (!sql.empty()) sql += " AND ";
        sql += fragment;
    }
    // Each alternative is built in place: moving a whole variant in makes
    // GCC's optimiser think the string alternative may be read uninitialised.
    void param(std::string value, bool asBlob = false) {
        texts.emplace_back(std::in_place_type<std::string>, std::move(value));
        blob.push_back(asBlob);
    }
    void param(std::int64_t value) {
        texts.emplace_back(std::in_place_type<std::int64_t>, value);
        blob.push_back(false);
    }
    void param(const std::variant<std::string, std::int64_t>& value) {
        if (auto* text = std::get_if<std::string>(&value))
            param(*text);
        else
            param(std::get<std::int64_t>(value));
    }
    // Both clauses must hold; the other's parameters follow these.
    void append(const Clause& other) {
        if (other.sql.empty()) return;
        add(other.sql);
        texts.insert(texts.end(), other.texts.begin(), other.texts.end());
        blob.insert(blob.end(), other.blob.begin(), other.blob.end());
    }
    void bind(SqliteStatement& statement, int first = 1) const {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            int at = first + static_cast<int>(i);
            if (auto* s = std::get_if<std::string>(&texts[i])) {
                if (blob[i])
                    statement.bindBlob(at, *s);
                else
                    statement.bindText(at, *s);
            } else {
                statement.bind(at, std::get<std::int64_t>(texts[i]));
            }
        }
    }
};

struct Column {
    std::string_view property, column, folded;
};

constexpr std::array kColumns{
    Column{"title", "title", "title_fold"},
    Column{"artist", "artist", "artist_fold"},
    Column{"albumTitle", "album", "album_fold"},
    Column{"albumArtist", "album_artist", ""},
    Column{"genre", "genre", "genre_fold"},
    Column{"composer", "composer", ""},
    Column{"comments", "comments", "comments_fold"},
    Column{"name", "name", "name_fold"},
    Column{"persistentID", "id", ""},
    Column{"albumPersistentID", "album_id", ""},
    Column{"artistPersistentID", "artist_id", ""},
    Column{"genrePersistentID", "genre_id", ""},
    Column{"bpm", "bpm", ""},
    Column{"mediaType", "media_type", ""},
    Column{"playbackDuration", "duration", ""},
};

const Column* columnFor(std::string_view property) {
    for (const auto& c : kColumns)
        if (c.property == property) return &c;
    return nullptr;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A quoted FTS5 string: the text is searched as written, whatever operators it spells.
std::string ftsString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A LIKE pattern finding `text` anywhere, with %, _ and the escape character escaped.
std::string likePattern(std::string_view text) {
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// Whether the trigram index can answer a search for `folded`: it holds no
// shorter runs, FTS5 reads its query only up to a NUL, and it builds a phrase
// in time square in its length (a pasted megabyte would hold the search for
// minutes; the scan answers such a word at once).
bool trigramSearchable(const std::string& folded) {
    constexpr std::size_t kLongestPhrase = 256;
    std::size_t characters = characterCount(folded);
    return characters >= 3 && characters <= kLongestPhrase && folded.find('\0') == std::string::npos;
}

// A word shorter than the trigram index's pieces that the joined search text
// answers: a word without the unit separator between its attributes matches
// it where it matches an attribute (a pattern cannot hold NUL).
bool joinedSearchable(const std::string& folded) {
    return characterCount(folded) < 3 && folded.find_first_of(std::string_view("\0\x1f", 2)) == std::string::npos;
}

// A word the index of pieces holds: one or two characters (a query of
// FTS5 ends at a NUL).
bool pieceSearchable(const std::string& folded) {
    return characterCount(folded) < 3 && folded.find('\0') == std::string::npos;
}

// Whether fewer than `rows` rows hold every piece of `query`.
bool fewerRowsHold(SqliteConnection& db, const std::string& query, std::int64_t rows) {
    CachedStatement count(db, "SELECT count(*) FROM (SELECT 1 FROM items_pieces WHERE items_pieces MATCH ? LIMIT ?)");
    count->bindText(1, query).bind(2, rows);
    return count->step() && count->integer(0) < rows;
}

// A GLOB pattern finding `text` anywhere: its wildcard and class characters stand for themselves.
std::string globPattern(std::string_view text) {
    std::string out = "*";
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[')
            out.append({'[', c, ']'});
        else
            out += c;
    }
    return out + "*";
}

// The clause for one word found in any of the folded `columns`.
void addContains(Clause& clause, const std::vector<std::string_view>& columns, const std::string& folded) {
    if (columns.empty()) {
        clause.add("0");
        return;
    }
    if (trigramSearchable(folded)) {
        std::string filter = "{";
        for (std::size_t i = 0; i < columns.size(); ++i) filter += (i ? " " : "") + std::string(columns[i]);
        clause.add("items.id IN (SELECT rowid FROM items_search WHERE items_search MATCH ?)");
        clause.param(filter + "} : " + ftsString(folded));
    } else {
        // Both sides are folded, so a plain byte search matches as a
        // case-insensitive LIKE would; instr also takes the word's length
        // as bound, where LIKE would stop at a NUL in it.
        std::string any = "(";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            any += (i ? " OR " : "") + std::string("instr(items.") + std::string(columns[i]) + ", ?) > 0";
            clause.param(folded);
        }
        clause.add(any + ")");
    }
}

Clause whereClause(const std::vector<MediaPredicate>& predicates) {
    Clause clause;
    for (const auto& p : predicates) {
        if (p.kind == MediaPredicate::Kind::MediaType) {
            clause.add("(items.media_type & ?) != 0");
            clause.param(std::holds_alternative<std::int64_t>(p.value) ? std::get<std::int64_t>(p.value) : 0);
            continue;
        }
        if (p.property == "isCloudItem") {
            // Nothing here is a cloud item.
            bool wantsCloud = std::holds_alternative<std::int64_t>(p.value) ? std::get<std::int64_t>(p.value) != 0
                                                                            : std::get<std::string>(p.value) == "1";
            clause.add(wantsCloud && p.kind == MediaPredicate::Kind::Equal ? "0" : "1");
            continue;
        }
        if (p.property == "playlistPersistentID" || p.property == "playlistName") {
            bool byID = p.property == "playlistPersistentID";
            std::string test = byID                                       ? "p.id = ?"
                               : p.kind == MediaPredicate::Kind::Contains ? "p.name_fold LIKE ? ESCAPE '\\'"
                                                                          : "p.name = ?";
            clause.add(
                "items.path IN (SELECT pi.path FROM playlist_items pi JOIN playlists p ON p.id = pi.playlist WHERE " +
                test + ")");
            if (!byID && p.kind == MediaPredicate::Kind::Contains)
                clause.param(
                    likePattern(foldText(std::get_if<std::string>(&p.value) ? std::get<std::string>(p.value) : "")));
            else
                clause.param(p.value);
            continue;
        }
        const Column* column = columnFor(p.property);
        if (!column) {
            clause.add("0");
            continue;
        }
        if (p.kind == MediaPredicate::Kind::Equal) {
            clause.add("items." + std::string(column->column) + " = ?");
            clause.param(p.value);
        } else {
            std::string text = std::holds_alternative<std::string>(p.value)
                                   ? std::get<std::string>(p.value)
                                   : std::to_string(std::get<std::int64_t>(p.value));
            if (!column->folded.empty()) {
                addContains(clause, {column->folded}, foldText(text));
            } else {
                clause.add("items." + std::string(column->column) + " LIKE ? ESCAPE '\\'");
                clause.param(likePattern(text));
            }
        }
    }
    return clause;
}

// How a grouping groups items: its identity and name columns and the order of its items.
struct GroupColumns {
    std::string_view id, name, fold, order;
};

std::optional<GroupColumns> groupColumns(MediaGrouping grouping) {
    switch (grouping) {
    case MediaGrouping::Album:
        return GroupColumns{"album_id", "album", "album_fold",
                            "items.album_fold, items.album_id, items.disc, items.track, items.title_fold, items.path"};
    case MediaGrouping::Artist:
        return GroupColumns{"artist_id", "artist", "artist_fold",
                            "items.artist_fold, items.artist_id, items.title_fold, items.path"};
    case MediaGrouping::Genre:
        return GroupColumns{"genre_id", "genre", "genre_fold",
                            "items.genre_fold, items.genre_id, items.title_fold, items.path"};
    default:
        return std::nullopt;
    }
}

std::string selectItems(const Clause& where, std::string_view order) {
    std::string sql = "SELECT " + std::string(kItemColumns) + " FROM items";
    if (!where.sql.empty()) sql += " WHERE " + where.sql;
    return sql + " ORDER BY " + std::string(order);
}

// Stops the statements of a connection once `cancelled` answers true; they
// fail with SQLITE_INTERRUPT. Polled every thousand steps of SQLite's
// machine, a fraction of a millisecond; undone when the guard goes.
class CancelGuard {
public:
    CancelGuard(SqliteConnection& db, const std::function<bool()>& cancelled)
        : db_(db), active_(static_cast<bool>(cancelled)) {
        if (active_) sqlite3_progress_handler(db_.handle(), 1000, poll, const_cast<std::function<bool()>*>(&cancelled));
    }
    ~CancelGuard() {
        if (active_) sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    }
    CancelGuard(const CancelGuard&) = delete;
    CancelGuard& operator=(const CancelGuard&) = delete;

private:
    static int poll(void* cancelled) { return (*static_cast<std::function<bool()>*>(cancelled))() ? 1 : 0; }
    SqliteConnection& db_;
    bool active_;
};

// The first page of a ranked search (rank, then path). Every hit is ranked
// in the search index alone; only the rows that can make the page are read
// and tested against `where`, best ranks first: a growing run of them, cut
// where the rank changes, so every hit left out ranks below every hit in it.
// Joining every hit to its row to sort them all cost as much again as ranking.
std::vector<MediaItemRecord> rankedFirstPage(SqliteConnection& db, const std::string& match, const Clause& where,
                                             std::size_t limit) {
    std::vector<std::pair<double, std::int64_t>> ranked;
    {
        CachedStatement rank(db, "SELECT bm25(items_search), rowid FROM items_search WHERE items_search MATCH ?");
        rank->bindText(1, match);
        while (rank->step()) ranked.emplace_back(rank->real(0), rank->integer(1));
        if (rank->status() != SQLITE_DONE) {
            if (rank->status() != SQLITE_INTERRUPT) log("Error: media index: search failed: %s", db.lastError());
            return {};
        }
    }
    std::sort(ranked.begin(), ranked.end());
    std::string sql =
        "SELECT " + std::string(kItemColumns) + " FROM items WHERE items.id IN (SELECT value FROM json_each(?))";
    if (!where.sql.empty()) sql += " AND " + where.sql;
    SqliteStatement select = db.prepare(sql);
    std::vector<std::pair<double, MediaItemRecord>> hits;
    std::unordered_map<std::int64_t, double> rankOf;
    for (std::size_t read = 0, want = limit; read < ranked.size() && hits.size() < limit; want *= 4) {
        std::size_t end = std::min(ranked.size(), read + want);
        while (end < ranked.size() && ranked[end].first == ranked[end - 1].first) ++end;
        std::string ids = "[";
        rankOf.clear();
        for (std::size_t i = read; i < end; ++i) {
            ids += (i > read ? "," : "") + std::to_string(ranked[i].second);
            rankOf.emplace(ranked[i].second, ranked[i].first);
        }
        select.reset();
        select.bindText(1, ids + "]");
        where.bind(select, 2);
        while (select.step()) {
            double rank = rankOf.at(select.integer(0));
            hits.emplace_back(rank, rowToRecord(select));
        }
        if (select.status() != SQLITE_DONE) {
            if (select.status() != SQLITE_INTERRUPT) log("Error: media index: search failed: %s", db.lastError());
            return {};
        }
        read = end;
    }
    // Paths are blobs: SQLite orders them as bytes, as std::string does.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
    });
    std::vector<MediaItemRecord> out;
    for (std::size_t i = 0; i < hits.size() && i < limit; ++i) out.push_back(std::move(hits[i].second));
    return out;
}

}  // namespace

std::optional<MediaItemRecord> MediaIndex::item(std::uint64_t persistentID) {
    auto reader = takeReader();
    std::optional<MediaItemRecord> found;
    {
        CachedStatement select(*reader, "SELECT " + std::string(kItemColumns) + " FROM items WHERE id = ?");
        select->bind(1, asStored(persistentID));
        if (select->step()) found = rowToRecord(*select);
    }
    returnReader(std::move(reader));
    return found;
}

std::optional<MediaItemRecord> MediaIndex::itemWithFile(std::uint64_t device, std::uint64_t inode) {
    auto reader = takeReader();
    std::optional<MediaItemRecord> found;
    {
        SqliteStatement select = reader->prepare("SELECT " + std::string(kItemColumns) +
                                                 " FROM items WHERE device = ? AND inode = ? ORDER BY path LIMIT 1");
        select.bind(1, asStored(device)).bind(2, asStored(inode));
        if (select.step()) found = rowToRecord(select);
    }
    returnReader(std::move(reader));
    return found;
}

std::size_t MediaIndex::itemCount() {
    auto reader = takeReader();
    std::size_t count = 0;
    {
        SqliteStatement select = reader->prepare("SELECT count(*) FROM items");
        if (select.step()) count = static_cast<std::size_t>(select.integer(0));
    }
    returnReader(std::move(reader));
    return count;
}

std::vector<MediaItemRecord> MediaIndex::items(const std::vector<MediaPredicate>& predicates) {
    Clause where = whereClause(predicates);
    std::vector<MediaItemRecord> out;
    auto reader = takeReader();
    {
        SqliteStatement select = reader->prepare(selectItems(where, "items.title_fold, items.path"));
        where.bind(select);
        while (select.step()) out.push_back(rowToRecord(select));
    }
    returnReader(std::move(reader));
    return out;
}

std::vector<MediaCollectionRecord> MediaIndex::collections(MediaGrouping grouping,
                                                           const std::vector<MediaPredicate>& predicates) {
    Clause where = whereClause(predicates);
    std::vector<MediaCollectionRecord> out;
    auto reader = takeReader();
    if (grouping == MediaGrouping::Playlist) {
        std::vector<MediaCollectionRecord> lists;
        {
            SqliteStatement select = reader->prepare("SELECT id, name FROM playlists ORDER BY name_fold, path");
            while (select.step()) lists.push_back({static_cast<std::uint64_t>(select.integer(0)), select.text(1), {}});
        }
        std::string sql = "SELECT " + std::string(kItemColumns) +
                          " FROM playlist_items pi JOIN items ON items.path = pi.path WHERE pi.playlist = ?";
        if (!where.sql.empty()) sql += " AND " + where.sql;
        sql += " ORDER BY pi.position";
        SqliteStatement select = reader->prepare(sql);
        for (auto& list : lists) {
            select.reset();
            select.bind(1, asStored(list.persistentID));
            where.bind(select, 2);
            while (select.step()) list.items.push_back(rowToRecord(select));
            if (predicates.empty() || !list.items.empty()) out.push_back(std::move(list));
        }
    } else {
        GroupColumns columns =
            groupColumns(grouping).value_or(GroupColumns{"id", "title", "title_fold", "items.title_fold, items.path"});
        std::string_view idColumn = columns.id, nameColumn = columns.name, order = columns.order;
        std::string sql = "SELECT items." + std::string(idColumn) + ", items." + std::string(nameColumn) + ", " +
                          std::string(kItemColumns) + " FROM items";
        if (!where.sql.empty()) sql += " WHERE " + where.sql;
        sql += " ORDER BY " + std::string(order);
        SqliteStatement select = reader->prepare(sql);
        where.bind(select);
        while (select.step()) {
            auto id = static_cast<std::uint64_t>(select.integer(0));
            if (out.empty() || out.back().persistentID != id) out.push_back({id, select.text(1), {}});
            out.back().items.push_back(rowToRecord(select, 2));
        }
    }
    returnReader(std::move(reader));
    return out;
}

std::vector<MediaGroupRecord> MediaIndex::groups(MediaGrouping grouping,
                                                 const std::vector<MediaPredicate>& predicates) {
    auto columns = groupColumns(grouping);
    if (!columns) return {};
    Clause where = whereClause(predicates);
    // The groups are counted here from a walk in list order: without
    // predicates the name index covers it, and SQLite's GROUP BY would spend
    // twice as long aggregating each row. A group's name is its first in
    // that index, the least spelling of it.
    std::string id(columns->id), fold(columns->fold);
    std::string sql = "SELECT items." + id + ", items." + std::string(columns->name) + " FROM items";
    if (!where.sql.empty()) sql += " WHERE " + where.sql;
    sql += " ORDER BY items." + fold + ", items." + id + ", items." + std::string(columns->name);
    std::vector<MediaGroupRecord> out;
    auto reader = takeReader();
    {
        SqliteStatement select = reader->prepare(sql);
        where.bind(select);
        while (select.step()) {
            auto group = static_cast<std::uint64_t>(select.integer(0));
            if (out.empty() || out.back().persistentID != group) out.push_back({group, select.text(1), 0});
            ++out.back().count;
        }
    }
    returnReader(std::move(reader));
    return out;
}

std::vector<MediaItemRecord> MediaIndex::groupItems(MediaGrouping grouping, std::uint64_t groupID,
                                                    const std::vector<MediaPredicate>& predicates) {
    auto columns = groupColumns(grouping);
    if (!columns) return {};
    Clause where;
    where.add("items." + std::string(columns->id) + " = ?");
    where.param(asStored(groupID));
    where.append(whereClause(predicates));
    std::vector<MediaItemRecord> out;
    auto reader = takeReader();
    {
        SqliteStatement select = reader->prepare(selectItems(where, columns->order));
        where.bind(select);
        while (select.step()) out.push_back(rowToRecord(select));
    }
    returnReader(std::move(reader));
    return out;
}

std::vector<MediaItemRecord> MediaIndex::search(const MediaSearchRequest& request) {
    static constexpr std::array<std::string_view, 7> kAttributeColumns{"name_fold",  "title_fold",  "comments_fold", "",
                                                                       "album_fold", "artist_fold", "genre_fold"};
    std::vector<std::string_view> columns;
    if (request.attributes.empty()) {
        for (auto c : kAttributeColumns)
            if (!c.empty()) columns.push_back(c);
    } else {
        for (auto a : request.attributes) {
            std::string_view c = kAttributeColumns[static_cast<std::size_t>(a)];
            if (!c.empty()) columns.push_back(c);
        }
    }
    // A first page walks the path index, which holds the joined search text of
    // all attributes: one pattern per row instead of a test per attribute.
    // (The whole list reads the table, where that text is not stored.)
    bool allAttributes = std::set<std::string_view>(columns.begin(), columns.end()).size() ==
                         kAttributeColumns.size() - 1;
    bool walkJoined = request.limit && allAttributes;  // keywords have no column
    std::vector<std::string> folded;
    std::string pieces;  // the short words as one query of the index of pieces
    bool anyTrigram = false;
    for (const auto& word : request.words) {
        std::string f = foldText(word);
        if (f.empty()) continue;
        if (allAttributes && pieceSearchable(f))
            pieces += (pieces.empty() ? "" : " AND ") + ftsString(f);
        else if (trigramSearchable(f) && !columns.empty())
            anyTrigram = true;
        folded.push_back(std::move(f));
    }
    auto reader = takeReader();
    std::vector<MediaItemRecord> out;
    {
        CancelGuard guard(*reader, request.cancelled);
        out = runSearch(*reader, request, columns, folded, pieces, anyTrigram, walkJoined);
    }
    returnReader(std::move(reader));
    if (request.cancelled && request.cancelled()) return {};
    return out;
}

std::vector<MediaItemRecord> MediaIndex::runSearch(SqliteConnection& db, const MediaSearchRequest& request,
                                                   const std::vector<std::string_view>& columns,
                                                   const std::vector<std::string>& folded, const std::string& pieces,
                                                   bool anyTrigram, bool walkJoined) {
    SqliteConnection* reader = &db;
    // Short words that few rows hold are looked up (about 2 us a row) and
    // sorted. A first page of a commoner word fills sooner from the walk in
    // path order (on 100 000 rows, a word in 1 000 of them is as quick
    // either way); the whole list of one costs a test of every row instead.
    // The trigram index, when a longer word is searched too, narrows the
    // rows sooner still.
    bool lookUp = !pieces.empty() && !anyTrigram && fewerRowsHold(*reader, pieces, request.limit ? 1000 : 10000);
    Clause where;
    std::string match;
    for (const auto& f : folded) {
        if (lookUp && pieceSearchable(f)) continue;
        if (walkJoined && joinedSearchable(f)) {
            Clause each;
            addContains(each, columns, f);
            where.add("(items.search_fold GLOB ? OR (items.search_fold IS NULL AND " + each.sql + "))");
            where.param(globPattern(f));
            for (const auto& text : each.texts) where.param(text);
        } else if (trigramSearchable(f) && !columns.empty()) {
            std::string filter = "{";
            for (std::size_t i = 0; i < columns.size(); ++i) filter += (i ? " " : "") + std::string(columns[i]);
            match += (match.empty() ? "" : " AND ") + filter + "} : " + ftsString(f);
        } else {
            addContains(where, columns, f);
        }
    }
    if (lookUp) {
        where.add("items.id IN (SELECT rowid FROM items_pieces WHERE items_pieces MATCH ?)");
        where.param(pieces);
    }
    if (!request.scopes.empty()) {
        std::string any = "(";
        for (std::size_t i = 0; i < request.scopes.size(); ++i) {
            std::string scope = request.scopes[i];
            while (scope.size() > 1 && scope.back() == '/') scope.pop_back();
            any += (i ? " OR " : "") + std::string("(items.path >= ? AND items.path < ?)");
            where.param(insideLow(scope), true);
            where.param(insideHigh(scope), true);
        }
        where.add(any + ")");
    }
    if (!request.typeIdentifiers.empty()) {
        std::string any = "items.type_identifier IN (";
        for (std::size_t i = 0; i < request.typeIdentifiers.size(); ++i) {
            any += i ? ", ?" : "?";
            where.param(request.typeIdentifiers[i]);
        }
        where.add(any + ")");
    }
    if (!match.empty() && request.limit) return rankedFirstPage(*reader, match, where, request.limit);
    std::string sql = "SELECT " + std::string(kItemColumns) + " FROM items";
    bool walk = match.empty() && request.limit && !lookUp;
    if (walk) sql += " INDEXED BY items_search_walk";
    if (!match.empty()) sql += " JOIN items_search ON items_search.rowid = items.id";
    std::string condition = match.empty() ? where.sql
                                          : "items_search MATCH ?" + (where.sql.empty() ? "" : " AND " + where.sql);
    if (!condition.empty()) sql += " WHERE " + condition;
    // "+": a word scan or lookup reads the rows in its own order and sorts
    // the few hits, where walking the path index would fetch every row at
    // random; but the first page of a common short word's hits, often most
    // rows, comes soonest from the path index's walk, stopping when the page is full.
    if (!match.empty())
        sql += " ORDER BY bm25(items_search), items.path";
    else
        sql += walk ? " ORDER BY items.path" : " ORDER BY +items.path";
    if (request.limit) sql += " LIMIT " + std::to_string(request.limit);
    std::vector<MediaItemRecord> out;
    {
        SqliteStatement select = reader->prepare(sql);
        int first = 1;
        if (!match.empty()) select.bindText(first++, match);
        where.bind(select, first);
        while (select.step()) out.push_back(rowToRecord(select));
        if (select.status() != SQLITE_DONE && select.status() != SQLITE_INTERRUPT)
            log("Error: media index: search failed: %s", reader->lastError());
    }
    return out;
}

}  // namespace mixlo
