// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/MediaRecords.h"
#include "platform/media/SqliteConnection.h"
#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kMediaIndexErrorDomain = "MixloMediaIndexErrorDomain";

// The index of the media folders: one SQLite file, the only place that opens
// it or speaks SQL to it.
//
// Threads: opening is synchronous. Scans run on one walker thread that
// hands files to a pool of readers (TagLib, FFmpeg), whose records go to
// one writer thread owning the only write connection. Queries run on the
// calling thread over read connections (WAL: they never wait for the
// writer). Every public call may come from any thread.
class MediaIndex {
public:
    // Opens or creates the index at `path`. A file that is damaged, not a
    // database, or newer than this build is moved aside as "<path>.damaged"
    // (with a logged warning) and a new one made. `readers` files are read at
    // once (0: as many as the hardware runs threads).
    static std::unique_ptr<MediaIndex> open(const std::string& path, Ref<Error>* error, unsigned readers = 0);
    // Opens an index another program keeps, to read only: it never creates,
    // migrates, moves or writes a file, and runs no scan (roots, scans and
    // writes are ignored). Null with an error when the file is missing, not a
    // readable database, damaged, or of another schema than this build's.
    static std::unique_ptr<MediaIndex> openReadOnly(const std::string& path, Ref<Error>* error);
    ~MediaIndex();  // stops the scan and waits for the threads
    MediaIndex(const MediaIndex&) = delete;
    MediaIndex& operator=(const MediaIndex&) = delete;

    const std::string& path() const { return path_; }
    bool isReadOnly() const { return readOnly_; }
    // SQLite's count of the commits other connections made to the file, read
    // on one connection held for it: a new value means the content changed.
    // None when it cannot be read.
    std::optional<std::int64_t> dataVersion();
    // Whether the caller runs on the thread that calls the change handler.
    bool isWriterThread() const { return std::this_thread::get_id() == writerThread_.get_id(); }

    // Registers a folder; a known folder keeps its kind. The folder need not exist.
    void addRoot(const std::string& folder, MediaRootKind kind);
    // Drops a folder with its rows.
    void removeRoot(const std::string& folder);
    std::vector<std::pair<std::string, MediaRootKind>> roots();

    // Brings every root up to date in the background: files whose size,
    // mtime or inode changed are read again, gone files removed.
    void rescanAll();
    // Brings the file or folder at `path` (inside a root) up to date in the background.
    void refresh(const std::string& path);

    // True when no scan, read or write is pending.
    bool isIdle() const { return pending_.load() == 0; }
    // Waits until idle; false when `seconds` passed first.
    bool waitUntilIdle(double seconds);

    // Called on an index thread after changes were committed: once the work
    // in hand is done, and at most once a second while a long scan goes on.
    void setChangeHandler(std::function<void()> handler);

    // Queries (on the calling thread).
    std::optional<MediaItemRecord> item(std::uint64_t persistentID);
    // Items with the same device and inode (for bookmarks that follow a move).
    std::optional<MediaItemRecord> itemWithFile(std::uint64_t device, std::uint64_t inode);
    std::vector<MediaItemRecord> items(const std::vector<MediaPredicate>& predicates);
    std::vector<MediaCollectionRecord> collections(MediaGrouping grouping,
                                                   const std::vector<MediaPredicate>& predicates);
    // The albums, artists or genres holding items that match, in the order
    // collections() lists them, read in SQL without the items. Other
    // groupings give none.
    std::vector<MediaGroupRecord> groups(MediaGrouping grouping, const std::vector<MediaPredicate>& predicates);
    // The matching items of one group, in the order collections() gives them.
    std::vector<MediaItemRecord> groupItems(MediaGrouping grouping, std::uint64_t groupID,
                                            const std::vector<MediaPredicate>& predicates);
    // Items with every word, best first (rank, then path); with a limit, the
    // first page of that list.
    std::vector<MediaItemRecord> search(const MediaSearchRequest& request);
    std::size_t itemCount();

    // Writes a record as a scan would (benchmarks and tests feed synthetic rows).
    void writeRecord(const MediaItemRecord& record, MediaRootKind kind = MediaRootKind::Music);

    // The persistent ID a file with this identity gets (before collisions).
    static std::uint64_t persistentIDForFile(std::uint64_t device, std::uint64_t inode, std::int64_t birthNs);

private:
    // The search's statements on `db`, from the words as folded and sorted.
    std::vector<MediaItemRecord> runSearch(SqliteConnection& db, const MediaSearchRequest& request,
                                           const std::vector<std::string_view>& columns,
                                           const std::vector<std::string>& folded, const std::string& pieces,
                                           bool anyTrigram, bool walkJoined);
    struct Scan {
        std::int64_t rootId;
        MediaRootKind kind;
        std::string root;
        std::string start;  // the root, or a file or folder inside it
    };
    using WriteTask = std::function<bool(SqliteConnection&)>;  // true when it changed items

    explicit MediaIndex(std::string path);
    bool openDatabase(Ref<Error>* error);
    bool openReadOnlyDatabase(Ref<Error>* error);

    // Work accounting.
    void beginWork();
    void endWork();

    // Writer thread.
    void submitWrite(WriteTask task, int rows = 1);
    void writerLoop();
    // Writer thread: hands the change notice to the handler.
    void sendChangeNotice();
    void noteChanged();

    // Scanning (walker thread and readers).
    void scanLoop();
    void runScan(const Scan& scan);
    void readAndWrite(std::int64_t rootId, MediaRootKind kind, std::string path, int attempt);
    void upsert(SqliteConnection& db, const MediaItemRecord& record, std::int64_t rootId);

    // Read connections.
    std::unique_ptr<SqliteConnection> takeReader();
    void returnReader(std::unique_ptr<SqliteConnection> reader);
    std::int64_t rootIdFor(const std::string& path, MediaRootKind* kind, std::string* rootPath);
    static std::int64_t rootId(const std::string& folder);

    std::string path_;
    bool readOnly_ = false;
    SqliteConnection writer_;  // used on the writer thread only, once it runs
    // A read-only index's connection for its version checks, held open so
    // that SQLite's data_version compares against what it last saw.
    std::mutex probeMutex_;
    SqliteConnection probe_;

    std::mutex rootsMutex_;
    std::map<std::string, MediaRootKind> roots_;  // folder -> kind, as stored

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;

    std::atomic<int> pending_{0};
    mutable std::mutex idleMutex_;
    std::condition_variable idleChanged_;

    std::mutex writeMutex_;
    std::condition_variable writeReady_;
    std::deque<std::pair<WriteTask, int>> writes_;
    bool stopping_ = false;
    bool idleNoticeDue_ = false;  // with writeMutex_: the index went idle, a held-back notice may be due
    std::thread writerThread_;

    std::mutex changeMutex_;
    std::function<void()> changeHandler_;
    bool changedSinceNotice_ = false;  // writer thread
    double lastNotice_ = 0;            // writer thread
    // When the index last went from idle to busy: a long run of work sends
    // its first notice a full interval after it began, not at its first commit.
    std::atomic<double> busySince_{0};

    std::mutex scanMutex_;
    std::condition_variable scanReady_;
    std::deque<std::unique_ptr<Scan>> scans_;
    std::thread scanThread_;
    std::atomic<bool> cancelled_{false};

    // The readers: files to read, first found first, taken by a fixed set of threads.
    struct ReadJob {
        std::int64_t rootId = 0;
        MediaRootKind kind = MediaRootKind::Music;
        std::string path;
    };
    void readerLoop();
    void submitRead(ReadJob job);
    std::mutex readMutex_;
    std::condition_variable readReady_;
    std::deque<ReadJob> reads_;
    std::vector<std::thread> readerThreads_;
};

}  // namespace mixlo
