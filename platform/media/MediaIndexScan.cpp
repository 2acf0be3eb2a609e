// SPDX-License-Identifier: GPL-3.0-or-later
// The walker, the readers and the rows they write.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <set>
#include <unordered_map>

#include "platform/audio/files/AudioFileSource.h"
#include "platform/media/MediaIndex.h"
#include "platform/media/MediaIndexRows.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/PlaylistFile.h"
#include "platform/media/ResolvedPath.h"
#include "platform/runtime/Log.h"

namespace mixlo {

using namespace media_index;

namespace {

// Reading a file that changes under the reader is tried this often before
// the watcher's next event is left to catch it.
constexpr int kReadAttempts = 3;

struct FileStat {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, mtimeNs = 0, birthNs = 0;
    unsigned mode = 0;
};

bool statFile(int dirfd, const char* name, FileStat* out, int flags = 0) {
    struct statx info {};
    if (::statx(dirfd, name, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return false;
    out->device = makedev(info.stx_dev_major, info.stx_dev_minor);  // as stat's st_dev
    out->inode = info.stx_ino;
    out->size = static_cast<std::int64_t>(info.stx_size);
    out->mtimeNs = static_cast<std::int64_t>(info.stx_mtime.tv_sec) * 1000000000 + info.stx_mtime.tv_nsec;
    out->birthNs = (info.stx_mask & STATX_BTIME)
                       ? static_cast<std::int64_t>(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec
                       : 0;
    out->mode = info.stx_mode;
    return true;
}

bool statPath(const std::string& path, FileStat* out) { return statFile(AT_FDCWD, path.c_str(), out); }

bool sameFile(const FileStat& a, const FileStat& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtimeNs == b.mtimeNs;
}

bool isPlaylist(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "m3u" || ext == "m3u8";
}

std::string readPlaylistText(const std::string& path) {
    int fd = openRegularFile(path, nullptr);
    if (fd < 0) return {};
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMaxPlaylistBytes) break;
    }
    ::close(fd);
    return text;
}

struct Known {
    std::uint64_t device, inode;
    std::int64_t size, mtimeNs;
};

// Rows of `table` at `start` or inside it.
std::unordered_map<std::string, Known> knownRows(SqliteConnection& db, const char* table, const std::string& start,
                                                 bool withIdentity) {
    std::unordered_map<std::string, Known> rows;
    std::string sql = std::string("SELECT path, ") + (withIdentity ? "device, inode" : "0, 0") + ", size, mtime FROM " +
                      table + " WHERE path = ?1 OR (path >= ?2 AND path < ?3)";
    SqliteStatement select = db.prepare(sql);
    select.bindBlob(1, start).bindBlob(2, insideLow(start)).bindBlob(3, insideHigh(start));
    while (select.step()) {
        rows.emplace(select.text(0),
                     Known{static_cast<std::uint64_t>(select.integer(1)), static_cast<std::uint64_t>(select.integer(2)),
                           select.integer(3), select.integer(4)});
    }
    return rows;
}

}  // namespace

void MediaIndex::rescanAll() {
    for (const auto& [root, kind] : roots()) {
        if (kind == MediaRootKind::SearchScope && ::access(root.c_str(), F_OK) != 0) {
            removeRoot(root);
            continue;
        }
        refresh(root);
    }
}

void MediaIndex::refresh(const std::string& path) {
    if (readOnly_) return;
    MediaRootKind kind{};
    std::string root;
    std::string start = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    std::int64_t id = rootIdFor(start, &kind, &root);
    if (id == 0) return;
    beginWork();
    {
        std::lock_guard lock(scanMutex_);
        scans_.push_back(std::make_unique<Scan>(Scan{id, kind, root, start}));
    }
    scanReady_.notify_one();
}

void MediaIndex::scanLoop() {
    for (;;) {
        std::unique_ptr<Scan> scan;
        {
            std::unique_lock lock(scanMutex_);
            scanReady_.wait(lock, [this] { return cancelled_.load() || !scans_.empty(); });
            if (cancelled_) {
                for (std::size_t i = 0; i < scans_.size(); ++i) endWork();
                scans_.clear();
                return;
            }
            scan = std::move(scans_.front());
            scans_.pop_front();
        }
        runScan(*scan);
        endWork();
    }
}

void MediaIndex::runScan(const Scan& scan) {
    auto reader = takeReader();
    auto known = knownRows(*reader, "items", scan.start, true);
    auto skipped = knownRows(*reader, "skipped", scan.start, false);
    auto playlists = knownRows(*reader, "playlists", scan.start, false);
    returnReader(std::move(reader));

    // Folders that are roots of their own: their files belong to them.
    std::set<std::string> nested;
    for (const auto& [root, kind] : roots())
        if (root != scan.root && root.compare(0, scan.root.size() + 1, scan.root + "/") == 0) nested.insert(root);

    auto consider = [&](const std::string& path, std::string_view name, const FileStat& st) {
        if (isPlaylist(name)) {
            auto it = playlists.find(path);
            if (it != playlists.end()) {
                bool same = it->second.size == st.size && it->second.mtimeNs == st.mtimeNs;
                playlists.erase(it);
                if (same) return;
            }
            PlaylistContents contents = parsePlaylist(readPlaylistText(path), path, scan.root);
            std::int64_t id = asStored(nameID("playlist", path));
            submitWrite([id, path, contents = std::move(contents), st, root = scan.rootId](SqliteConnection& db) {
                SqliteStatement drop = db.prepare("DELETE FROM playlists WHERE id = ?");
                drop.bind(1, id).run();
                SqliteStatement insert = db.prepare(
                    "INSERT INTO playlists(id, root, path, name, name_fold, size, mtime) VALUES (?, ?, ?, ?, ?, ?, ?)");
                insert.bind(1, id).bind(2, root).bindBlob(3, path).bindText(4, contents.name);
                insert.bindText(5, foldText(contents.name)).bind(6, st.size).bind(7, st.mtimeNs).run();
                SqliteStatement entry =
                    db.prepare("INSERT INTO playlist_items(playlist, position, path) VALUES (?, ?, ?)");
                for (std::size_t i = 0; i < contents.paths.size(); ++i) {
                    entry.bind(1, id).bind(2, static_cast<std::int64_t>(i)).bindBlob(3, contents.paths[i]).run();
                }
                return true;
            });
            return;
        }
        TypeIdentifier type = typeIdentifierForFileName(name);
        if (!type.isMedia) return;
        auto it = known.find(path);
        if (it != known.end()) {
            const Known& k = it->second;
            bool same = k.device == st.device && k.inode == st.inode && k.size == st.size && k.mtimeNs == st.mtimeNs;
            known.erase(it);
            if (same) return;
        }
        if (auto s = skipped.find(path); s != skipped.end()) {
            bool same = s->second.size == st.size && s->second.mtimeNs == st.mtimeNs;
            skipped.erase(s);
            if (same) return;
        }
        submitRead({scan.rootId, scan.kind, path});
    };

    // Links are followed only where they lead inside the root as it
    // resolves; a refresh may name a path that reaches in through a link.
    const std::string resolvedRoot = resolvedPath(scan.root);
    FileStat top{};
    if (resolvesInside(scan.start, resolvedRoot) && statPath(scan.start, &top)) {
        if (S_ISREG(top.mode)) {
            consider(scan.start, scan.start.substr(scan.start.rfind('/') + 1), top);
        } else if (S_ISDIR(top.mode)) {
            // Folders already walked, by device and inode: a link back to an
            // ancestor or a folder linked twice is walked once. The ancestors
            // of a partial scan count as walked.
            std::set<std::pair<std::uint64_t, std::uint64_t>> walked;
            for (std::string up = scan.start; up.size() >= scan.root.size(); up = up.substr(0, up.rfind('/'))) {
                FileStat ancestor{};
                if (statPath(up, &ancestor)) walked.insert({ancestor.device, ancestor.inode});
                if (up == scan.root || up.rfind('/') == std::string::npos) break;
            }
            // Real folders first, then those reached through links, so a
            // folder linked from a sibling keeps its own path.
            std::vector<std::string> folders{scan.start}, linked;
            while (!cancelled_ && (!folders.empty() || !linked.empty())) {
                std::string folder;
                bool throughLink = folders.empty();
                if (!throughLink) {
                    folder = std::move(folders.back());
                    folders.pop_back();
                } else {
                    folder = std::move(linked.back());
                    linked.pop_back();
                }
                int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                FileStat self{};
                if (throughLink &&
                    (!statFile(fd, "", &self, AT_EMPTY_PATH) || !walked.insert({self.device, self.inode}).second)) {
                    ::close(fd);
                    continue;
                }
                DIR* dir = ::fdopendir(fd);
                if (!dir) {
                    ::close(fd);
                    continue;
                }
                while (dirent* entry = ::readdir(dir)) {
                    if (entry->d_name[0] == '.') continue;  // hidden, ".", ".."
                    bool isLink = entry->d_type == DT_LNK;
                    if (entry->d_type == DT_UNKNOWN) {
                        struct stat own {};
                        isLink = ::fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
                    }
                    std::string path = folder + "/" + entry->d_name;
                    if (isLink && !resolvesInside(path, resolvedRoot)) continue;
                    FileStat st{};
                    if (!statFile(fd, entry->d_name, &st)) continue;  // gone, or a dangling link
                    if (S_ISDIR(st.mode)) {
                        if (nested.count(path) || walked.count({st.device, st.inode})) continue;
                        // A real folder is claimed when found; one reached
                        // through a link when its turn comes, after every real one.
                        if (isLink) {
                            linked.push_back(std::move(path));
                        } else {
                            walked.insert({st.device, st.inode});
                            folders.push_back(std::move(path));
                        }
                    } else if (S_ISREG(st.mode)) {
                        consider(path, entry->d_name, st);
                    }
                }
                ::closedir(dir);
            }
        }
    }
    if (cancelled_) return;

    // What was not found is gone.
    std::vector<std::string> goneItems, goneSkipped, gonePlaylists;
    for (auto& [path, k] : known) goneItems.push_back(path);
    for (auto& [path, k] : skipped) goneSkipped.push_back(path);
    for (auto& [path, k] : playlists) gonePlaylists.push_back(path);
    if (goneItems.empty() && goneSkipped.empty() && gonePlaylists.empty()) return;
    int rows = static_cast<int>(goneItems.size() + goneSkipped.size() + gonePlaylists.size());
    submitWrite(
        [goneItems = std::move(goneItems), goneSkipped = std::move(goneSkipped),
         gonePlaylists = std::move(gonePlaylists)](SqliteConnection& db) {
            SqliteStatement item = db.prepare("DELETE FROM items WHERE path = ?");
            for (const auto& p : goneItems) item.bindBlob(1, p).run();
            SqliteStatement skip = db.prepare("DELETE FROM skipped WHERE path = ?");
            for (const auto& p : goneSkipped) skip.bindBlob(1, p).run();
            SqliteStatement list = db.prepare("DELETE FROM playlists WHERE path = ?");
            for (const auto& p : gonePlaylists) list.bindBlob(1, p).run();
            return !goneItems.empty() || !gonePlaylists.empty();
        },
        rows);
}

void MediaIndex::submitRead(ReadJob job) {
    beginWork();
    {
        std::lock_guard lock(readMutex_);
        reads_.push_back(std::move(job));
    }
    readReady_.notify_one();
}

void MediaIndex::readerLoop() {
    for (;;) {
        ReadJob job;
        {
            std::unique_lock lock(readMutex_);
            readReady_.wait(lock, [this] { return cancelled_.load() || !reads_.empty(); });
            if (cancelled_) return;
            job = std::move(reads_.front());
            reads_.pop_front();
        }
        readAndWrite(job.rootId, job.kind, std::move(job.path), 0);
    }
}

void MediaIndex::readAndWrite(std::int64_t rootId, MediaRootKind kind, std::string path, int attempt) {
    (void)kind;
    FileStat before{}, after{};
    MediaFileInfo info;
    std::string reason;
    bool read = false;
    if (!cancelled_ && statPath(path, &before) && S_ISREG(before.mode)) {
        read = readMediaFile(path, &info, &reason,
                             ReadBudget(ReadBudget::kDefaultSeconds, ReadBudget::kDefaultBytes, &cancelled_));
        if (!statPath(path, &after)) before.mode = 0;  // gone while read
    }
    if (cancelled_) {
        endWork();
        return;
    }
    if (!S_ISREG(before.mode)) {
        // Gone before (or while) it was read: whatever the index held for it goes too.
        submitWrite([path](SqliteConnection& db) {
            SqliteStatement drop = db.prepare("DELETE FROM items WHERE path = ?");
            drop.bindBlob(1, path).run();
            return sqlite3_changes(db.handle()) > 0;
        });
        endWork();
        return;
    }
    if (!sameFile(before, after)) {
        // Still being written: read again, then leave it to the watcher's next event.
        if (attempt + 1 < kReadAttempts)
            readAndWrite(rootId, kind, std::move(path), attempt + 1);
        else
            endWork();
        return;
    }
    if (!read) {
        log("Warning: media index: skipped %s: %s", escapeForLog(path), reason);
        submitWrite([path, reason, after](SqliteConnection& db) {
            SqliteStatement skip =
                db.prepare("INSERT OR REPLACE INTO skipped(path, size, mtime, reason) VALUES (?, ?, ?, ?)");
            skip.bindBlob(1, path).bind(2, after.size).bind(3, after.mtimeNs).bindText(4, reason).run();
            SqliteStatement drop = db.prepare("DELETE FROM items WHERE path = ?");
            drop.bindBlob(1, path).run();
            return sqlite3_changes(db.handle()) > 0;
        });
        endWork();
        return;
    }
    MediaItemRecord record;
    record.persistentID = persistentIDForFile(after.device, after.inode, after.birthNs);
    record.path = path;
    record.name = displayText(path.substr(path.rfind('/') + 1));
    record.device = after.device;
    record.inode = after.inode;
    record.size = after.size;
    record.mtimeNs = after.mtimeNs;
    TypeIdentifier type = typeIdentifierForFileName(path);
    record.typeIdentifier = type.identifier;
    record.mediaType = info.hasVideo ? kMediaTypeVideo : kMediaTypeAudio;
    if (info.title.empty()) info.title = displayText(fileStem(path));
    record.creationDate = info.creationTime ? *info.creationTime
                          : after.birthNs   ? static_cast<double>(after.birthNs) / 1e9
                                            : static_cast<double>(after.mtimeNs) / 1e9;
    record.info = std::move(info);
    submitWrite([this, record = std::move(record), rootId](SqliteConnection& db) {
        upsert(db, record, rootId);
        return true;
    });
    endWork();
}

std::uint64_t MediaIndex::persistentIDForFile(std::uint64_t device, std::uint64_t inode, std::int64_t birthNs) {
    std::uint64_t id = mix(mix(mix(device) ^ inode) ^ static_cast<std::uint64_t>(birthNs));
    return id ? id : 1;
}

void MediaIndex::upsert(SqliteConnection& db, const MediaItemRecord& record, std::int64_t rootId) {
    const MediaFileInfo& info = record.info;
    std::string artistFold = foldText(info.artist), albumFold = foldText(info.album), genreFold = foldText(info.genre);
    std::string albumArtist = info.albumArtist.empty() ? info.artist : info.albumArtist;
    std::uint64_t albumID = record.albumID ? record.albumID : nameID("album", foldText(albumArtist) + '\0' + albumFold);
    std::uint64_t artistID = record.artistID ? record.artistID : nameID("artist", artistFold);
    std::uint64_t genreID = record.genreID ? record.genreID : nameID("genre", genreFold);

    // The file's identity decides its ID. A row with that ID at another path
    // is the same file moved (its old path is gone), or, when that path still
    // holds it, a second name of one file (a link): that one gets the next free ID.
    std::uint64_t id = record.persistentID;
    SqliteStatement& holder = db.cached("SELECT path, device, inode FROM items WHERE id = ?");
    for (int probe = 0; probe < 64; ++probe) {
        holder.reset();
        holder.bind(1, asStored(id));
        if (!holder.step()) break;
        std::string other = holder.text(0);
        if (other == record.path) break;
        FileStat st{};
        bool stillThere = statPath(other, &st) && st.device == static_cast<std::uint64_t>(holder.integer(1)) &&
                          st.inode == static_cast<std::uint64_t>(holder.integer(2));
        if (!stillThere) {
            holder.reset();
            SqliteStatement& drop = db.cached("DELETE FROM items WHERE id = ?");
            drop.bind(1, asStored(id)).run();
            break;
        }
        id = mix(id);
    }
    holder.reset();
    SqliteStatement& replaced = db.cached("DELETE FROM items WHERE path = ? AND id != ?");
    replaced.bindBlob(1, record.path).bind(2, asStored(id)).run();

    SqliteStatement& insert = db.cached(R"sql(
INSERT INTO items(id, root, path, name, device, inode, size, mtime, type_identifier, media_type, title, artist, album,
    album_artist, genre, composer, comments, track, track_count, disc, disc_count, year, bpm, duration, bit_rate,
    sample_rate, has_artwork, creation_date, album_id, artist_id, genre_id, name_fold, title_fold, artist_fold,
    album_fold, genre_fold, comments_fold)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24,
    ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37)
ON CONFLICT(id) DO UPDATE SET root = excluded.root, path = excluded.path, name = excluded.name,
    device = excluded.device, inode = excluded.inode, size = excluded.size, mtime = excluded.mtime,
    type_identifier = excluded.type_identifier, media_type = excluded.media_type, title = excluded.title,
    artist = excluded.artist, album = excluded.album, album_artist = excluded.album_artist, genre = excluded.genre,
    composer = excluded.composer, comments = excluded.comments, track = excluded.track,
    track_count = excluded.track_count, disc = excluded.disc, disc_count = excluded.disc_count, year = excluded.year,
    bpm = excluded.bpm, duration = excluded.duration, bit_rate = excluded.bit_rate,
    sample_rate = excluded.sample_rate, has_artwork = excluded.has_artwork, creation_date = excluded.creation_date,
    album_id = excluded.album_id, artist_id = excluded.artist_id, genre_id = excluded.genre_id,
    name_fold = excluded.name_fold, title_fold = excluded.title_fold, artist_fold = excluded.artist_fold,
    album_fold = excluded.album_fold, genre_fold = excluded.genre_fold, comments_fold = excluded.comments_fold
)sql");
    insert.bind(1, asStored(id)).bind(2, rootId).bindBlob(3, record.path).bindText(4, record.name);
    insert.bind(5, asStored(record.device))
        .bind(6, asStored(record.inode))
        .bind(7, record.size)
        .bind(8, record.mtimeNs);
    insert.bindText(9, record.typeIdentifier).bind(10, static_cast<std::int64_t>(record.mediaType));
    insert.bindText(11, info.title).bindText(12, info.artist).bindText(13, info.album).bindText(14, info.albumArtist);
    insert.bindText(15, info.genre).bindText(16, info.composer).bindText(17, info.comments);
    insert.bind(18, static_cast<std::int64_t>(info.track)).bind(19, static_cast<std::int64_t>(info.trackCount));
    insert.bind(20, static_cast<std::int64_t>(info.disc)).bind(21, static_cast<std::int64_t>(info.discCount));
    insert.bind(22, static_cast<std::int64_t>(info.year)).bind(23, static_cast<std::int64_t>(info.bpm));
    insert.bind(24, info.duration).bind(25, info.bitRate).bind(26, static_cast<std::int64_t>(info.sampleRate));
    insert.bind(27, static_cast<std::int64_t>(info.hasArtwork)).bind(28, record.creationDate);
    insert.bind(29, asStored(albumID)).bind(30, asStored(artistID)).bind(31, asStored(genreID));
    insert.bindText(32, foldText(record.name)).bindText(33, foldText(info.title)).bindText(34, artistFold);
    insert.bindText(35, albumFold).bindText(36, genreFold).bindText(37, foldText(info.comments));
    if (insert.run() != SQLITE_OK)
        log("Error: media index: cannot store %s: %s", escapeForLog(record.path), db.lastError());
    SqliteStatement& unskip = db.cached("DELETE FROM skipped WHERE path = ?");
    unskip.bindBlob(1, record.path).run();
}

}  // namespace mixlo
