// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/media/MediaIndexRows.h"
#include "platform/media/MediaSchema.h"
#include "platform/media/MediaText.h"
#include "platform/media/PieceTokenizer.h"
#include "platform/runtime/Log.h"

namespace mixlo {

using namespace media_index;

namespace {

// While work goes on, changes are announced at most this often.
constexpr double kNoticeInterval = 1.0;
// A batch of writes is committed after this many rows or this long, whichever
// comes first. Rows land at random places in the tables (their IDs are
// random), so each commit rewrites most of their pages and each batch adds a
// segment to both search indexes: few, large batches write far less than many
// small ones. A listener learns of rows at the next notice at the earliest,
// so commits more frequent than notices only cost.
constexpr int kBatchRows = 20000;
constexpr double kBatchSeconds = kNoticeInterval;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool isDamageStatus(int status) {
    int primary = status & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Moves the file (and its journal files) aside; the caller starts afresh.
void moveAside(const std::string& path, const std::string& why) {
    std::error_code ignored;
    std::filesystem::rename(path, path + ".damaged", ignored);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code gone;
        std::filesystem::rename(path + suffix, path + ".damaged" + suffix, gone);
    }
    log("Warning: media index: %s is %s; kept as %s.damaged and rebuilt from the folders", escapeForLog(path), why,
        escapeForLog(path));
}

}  // namespace

MediaIndex::MediaIndex(std::string path) : path_(std::move(path)) {}

std::unique_ptr<MediaIndex> MediaIndex::open(const std::string& path, Ref<Error>* error, unsigned readers) {
    std::unique_ptr<MediaIndex> index(new MediaIndex(path));
    if (!index->openDatabase(error)) return nullptr;
    unsigned width = readers ? readers : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < width; ++i) index->readerThreads_.emplace_back([raw = index.get()] { raw->readerLoop(); });
    index->writerThread_ = std::thread([raw = index.get()] { raw->writerLoop(); });
    index->scanThread_ = std::thread([raw = index.get()] { raw->scanLoop(); });
    return index;
}

bool MediaIndex::openDatabase(Ref<Error>* error) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int status = writer_.open(path_, false);
        std::string problem;
        if (status == SQLITE_OK && !registerPieceTokenizer(writer_.handle())) status = SQLITE_ERROR;
        if (status == SQLITE_OK) {
            SqliteStatement version = writer_.prepare("PRAGMA user_version");
            int fileVersion = version.step() ? static_cast<int>(version.integer(0)) : -1;
            status = version.status();
            version = SqliteStatement();
            if (fileVersion < 0) {
                if (isDamageStatus(status)) problem = "not a readable database";
            } else if (fileVersion > mediaSchemaVersion()) {
                problem = "from a newer version (schema " + std::to_string(fileVersion) + ")";
            } else {
                SqliteStatement check = writer_.prepare("PRAGMA quick_check");
                std::string answer = check.step() ? check.text(0) : "";
                if (answer != "ok") problem = "damaged (" + (answer.empty() ? writer_.lastError() : answer) + ")";
                check = SqliteStatement();
                std::string reason;
                // Temporary storage in memory: each row's upsert keeps a
                // statement journal, which spilled to a temporary file once
                // it grew and cost page writes for every row written.
                if (problem.empty() && writer_.execute("PRAGMA journal_mode=WAL") == SQLITE_OK &&
                    writer_.execute("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536; "
                                    "PRAGMA temp_store=MEMORY") == SQLITE_OK &&
                    migrateMediaSchema(writer_, fileVersion, &reason) && prepareSearchUpkeep(writer_)) {
                    SqliteStatement rows = writer_.prepare("SELECT path, kind FROM roots");
                    while (rows.step()) roots_[rows.text(0)] = static_cast<MediaRootKind>(rows.integer(1));
                    return true;
                }
                if (problem.empty()) {
                    status = sqlite3_extended_errcode(writer_.handle());
                    problem = reason.empty() ? writer_.lastError() : reason;
                    if (!isDamageStatus(status)) {
                        writer_.close();
                        return setError(error, Error::make(kMediaIndexErrorDomain, status,
                                                           "Cannot open the media index " + path_ + ": " + problem));
                    }
                }
            }
        }
        writer_.close();
        if (problem.empty()) {
            return setError(error, Error::make(kMediaIndexErrorDomain, status,
                                               "Cannot open the media index " + path_ + ": " + sqlite3_errstr(status)));
        }
        if (attempt == 0) moveAside(path_, problem);
    }
    return setError(error,
                    Error::make(kMediaIndexErrorDomain, SQLITE_CORRUPT, "Cannot rebuild the media index " + path_));
}

MediaIndex::~MediaIndex() {
    cancelled_ = true;
    {
        std::lock_guard lock(scanMutex_);
        scans_.clear();
    }
    scanReady_.notify_all();
    if (scanThread_.joinable()) scanThread_.join();
    // Files not yet read are dropped; those being read see cancelled_ and give up.
    {
        std::lock_guard lock(readMutex_);
        for (std::size_t i = 0; i < reads_.size(); ++i) endWork();
        reads_.clear();
    }
    readReady_.notify_all();
    for (auto& reader : readerThreads_) reader.join();
    {
        std::lock_guard lock(writeMutex_);
        stopping_ = true;
    }
    writeReady_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
}

void MediaIndex::beginWork() {
    if (pending_.fetch_add(1) == 0) busySince_.store(monotonicSeconds());
}

void MediaIndex::endWork() {
    if (pending_.fetch_sub(1) == 1) {
        {
            std::lock_guard lock(idleMutex_);
            idleChanged_.notify_all();
        }
        // A notice the writer held back while other work was pending is
        // sent now that the index is idle; the writer sends it.
        {
            std::lock_guard lock(writeMutex_);
            idleNoticeDue_ = true;
        }
        writeReady_.notify_one();
    }
}

bool MediaIndex::waitUntilIdle(double seconds) {
    std::unique_lock lock(idleMutex_);
    return idleChanged_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return pending_.load() == 0; });
}

void MediaIndex::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(changeMutex_);
    changeHandler_ = std::move(handler);
}

void MediaIndex::submitWrite(WriteTask task, int rows) {
    if (readOnly_) return;
    beginWork();
    {
        std::lock_guard lock(writeMutex_);
        writes_.emplace_back(std::move(task), rows);
    }
    writeReady_.notify_one();
}

void MediaIndex::writerLoop() {
    for (;;) {
        std::unique_lock lock(writeMutex_);
        writeReady_.wait(lock, [this] { return stopping_ || idleNoticeDue_ || !writes_.empty(); });
        if (writes_.empty()) {
            if (stopping_) return;
            idleNoticeDue_ = false;
            lock.unlock();
            if (changedSinceNotice_ && pending_.load() == 0) sendChangeNotice();
            continue;
        }
        lock.unlock();
        writer_.execute("BEGIN IMMEDIATE");
        double started = monotonicSeconds();
        int rows = 0, done = 0;
        bool changed = false;
        for (;;) {
            lock.lock();
            if (writes_.empty()) break;
            auto [task, count] = std::move(writes_.front());
            writes_.pop_front();
            lock.unlock();
            if (task(writer_)) changed = true;
            rows += count;
            ++done;
            if (rows >= kBatchRows || monotonicSeconds() - started >= kBatchSeconds) {
                lock.lock();
                break;
            }
        }
        lock.unlock();
        if (!flushSearchUpkeep(writer_) || writer_.execute("COMMIT") != SQLITE_OK) {
            log("Error: media index: cannot commit: %s", writer_.lastError());
            writer_.execute("ROLLBACK");
        }
        if (changed) changedSinceNotice_ = true;
        for (int i = 0; i < done; ++i) endWork();
        double now = monotonicSeconds();
        if (changedSinceNotice_ &&
            (pending_.load() == 0 || now - std::max(lastNotice_, busySince_.load()) >= kNoticeInterval))
            sendChangeNotice();
    }
}

void MediaIndex::sendChangeNotice() {
    changedSinceNotice_ = false;
    lastNotice_ = monotonicSeconds();
    std::function<void()> handler;
    {
        std::lock_guard changeLock(changeMutex_);
        handler = changeHandler_;
    }
    if (handler) handler();
}

std::unique_ptr<SqliteConnection> MediaIndex::takeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            auto reader = std::move(readers_.back());
            readers_.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<SqliteConnection>();
    if (reader->open(path_, true) != SQLITE_OK || !registerPieceTokenizer(reader->handle()))
        log("Error: media index: cannot read %s: %s", path_, reader->lastError());
    reader->execute("PRAGMA query_only = 1");
    // Searches and lists read the whole items table: mapped, its pages cost no read call each.
    reader->execute("PRAGMA mmap_size = 268435456");
    return reader;
}

void MediaIndex::returnReader(std::unique_ptr<SqliteConnection> reader) {
    std::lock_guard lock(readersMutex_);
    if (readers_.size() < 16) readers_.push_back(std::move(reader));
}

std::int64_t MediaIndex::rootId(const std::string& folder) { return asStored(nameID("root", folder) >> 1); }

void MediaIndex::addRoot(const std::string& folder, MediaRootKind kind) {
    if (readOnly_) return;
    std::string path = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    {
        std::lock_guard lock(rootsMutex_);
        if (roots_.count(path)) return;
        roots_[path] = kind;
    }
    std::int64_t id = rootId(path);
    submitWrite([path, kind, id](SqliteConnection& db) {
        SqliteStatement insert =
            db.prepare("INSERT INTO roots(id, path, kind) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
        insert.bind(1, id).bindBlob(2, path).bind(3, static_cast<std::int64_t>(kind));
        insert.run();
        return false;
    });
}

void MediaIndex::removeRoot(const std::string& folder) {
    if (readOnly_) return;
    std::string path = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    {
        std::lock_guard lock(rootsMutex_);
        roots_.erase(path);
    }
    submitWrite([path](SqliteConnection& db) {
        SqliteStatement drop = db.prepare("DELETE FROM roots WHERE path = ?");
        drop.bindBlob(1, path);
        drop.run();
        return sqlite3_changes(db.handle()) > 0;
    });
}

std::vector<std::pair<std::string, MediaRootKind>> MediaIndex::roots() {
    std::lock_guard lock(rootsMutex_);
    return {roots_.begin(), roots_.end()};
}

std::int64_t MediaIndex::rootIdFor(const std::string& path, MediaRootKind* kind, std::string* rootPath) {
    std::int64_t best = 0;
    rootPath->clear();
    for (const auto& [root, rootKind] : roots()) {
        bool inside = path == root || path.compare(0, root.size() + 1, root + "/") == 0;
        if (inside && (best == 0 || root.size() > rootPath->size())) {
            best = rootId(root);
            *kind = rootKind;
            *rootPath = root;
        }
    }
    return best;
}

void MediaIndex::writeRecord(const MediaItemRecord& record, MediaRootKind kind) {
    std::string folder = record.path.substr(0, record.path.rfind('/'));
    MediaRootKind known{};
    std::string rootPath;
    if (rootIdFor(record.path, &known, &rootPath) == 0) addRoot(folder, kind);
    std::int64_t root = rootIdFor(record.path, &known, &rootPath);
    submitWrite([this, record, root](SqliteConnection& db) {
        upsert(db, record, root);
        return true;
    });
}

}  // namespace mixlo
