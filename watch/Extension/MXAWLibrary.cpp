// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/MXAWLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Log.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWLibrary, Object) {
    builder.mainThreadOnly();
    builder.property("playlists", std::function<Value(MXAWLibrary&)>([](MXAWLibrary& library) {
                         Array list;
                         for (const Ref<MusicCollection>& playlist : library.playlists())
                             list.push_back(Value(Ref<Object>(playlist)));
                         return Value(std::move(list));
                     }));
}

namespace {
// Writes to the index come in bursts (a scan commits every quarter second);
// the playlists are read again once it has been quiet this long.
constexpr double kSettleSeconds = 0.5;
}  // namespace

// The phone's index as the loads read it, on the queue's thread.
struct MXAWLibrary::Source {
    std::string database;
    std::mutex mutex;
    Ref<MusicLibrary> library;
    std::pair<dev_t, ino_t> file{};           // which file `library` reads
    std::optional<std::int64_t> seenVersion;  // the index's change count when the shown playlists were read
    std::string warned;                       // the last problem warned about

    // With the mutex held: the file now at the path, if any.
    std::optional<std::pair<dev_t, ino_t>> fileAtPath() const {
        struct stat info {};
        if (::stat(database.c_str(), &info) != 0) return std::nullopt;
        return std::pair{info.st_dev, info.st_ino};
    }

    // False when the index read is still the one at the path and has not
    // changed since the playlists shown were read.
    bool changed() {
        std::lock_guard lock(mutex);
        if (!library || fileAtPath() != file) return true;
        const std::optional<std::int64_t> version = library->index().dataVersion();
        return !version || version != seenVersion;
    }

    // The playlists as the index at the path holds them now, and its change count.
    std::vector<Ref<MusicCollection>> read(std::optional<std::int64_t>* version) {
        std::lock_guard lock(mutex);
        *version = std::nullopt;
        // The phone may have replaced its index (rebuilt it, or removed it).
        const std::optional<std::pair<dev_t, ino_t>> now = fileAtPath();
        if (library && now != file) library = nullptr;
        if (!library) {
            Ref<Error> error;
            library = now ? MusicLibrary::openReadOnly(database, &error) : nullptr;
            if (!library) {
                // One warning for each new reason; a library that stays unreadable stays quiet.
                const std::string problem = !now    ? "no index at " + database
                                            : error ? error->localizedDescription()
                                                    : "cannot read " + database;
                if (problem != warned) log("Warning: watch library: %@; showing no playlists", problem);
                warned = problem;
                return {};
            }
            file = *now;
            warned.clear();
        }
        *version = library->index().dataVersion();
        Ref<MusicQuery> query = MusicQuery::playlistsQuery();
        query->addFilterPredicate(MediaPredicate::mediaType(kMediaTypeAny));
        return query->collections(library.get());
    }
};

MXAWLibrary::MXAWLibrary(std::string database, MXAWMessageChannel* channel, FileWatcher& watcher)
    : source_(std::make_shared<Source>()),
      messageChannel_(channel),
      watcher_(watcher),
      queue_(std::make_unique<OperationQueue>(1)) {
    source_->database = std::move(database);
    if (messageChannel_) messageChannel_->clearMessage(MXAWLibraryActionMessageIdentifier);
    const std::string& path = source_->database;
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1), journal = name + "-wal";
    WeakRef<MXAWLibrary> weak(this);
    watchToken_ = watcher_.subscribe(
        folder, false,
        [weak, name, journal](const std::string& changed, std::uint32_t events) {
            const std::string file = changed.substr(changed.rfind('/') + 1);
            if (!(events & FileWatcher::Overflow) && file != name && file != journal) return;
            RunLoop::main().dispatchAsync([weak] {
                if (Ref<MXAWLibrary> library = weak.lock()) library->indexFolderChanged();
            });
        },
        true);
}

MXAWLibrary::~MXAWLibrary() { teardown(); }

void MXAWLibrary::teardown() {
    if (watchToken_) watcher_.unsubscribe(watchToken_);
    watchToken_ = 0;
    if (settleTimer_) settleTimer_->invalidate();
    settleTimer_ = nullptr;
    queue_.reset();  // cancels what has not started, waits for a load under way
    messageChannel_ = nullptr;
}

const std::vector<Ref<MusicCollection>>& MXAWLibrary::playlists() {
    if (!loaded_ && !playlistsLoadOperation_) loadPlaylists();
    return playlists_;
}

void MXAWLibrary::loadPlaylists() { startLoad(false); }

void MXAWLibrary::startLoad(bool onlyIfChanged) {
    if (!queue_) return;
    if (playlistsLoadOperation_) playlistsLoadOperation_->cancel();
    WeakRef<MXAWLibrary> weak(this);
    playlistsLoadOperation_ = make<Operation>([source = source_, weak, onlyIfChanged](Operation& operation) {
        if (onlyIfChanged && !source->changed()) return;
        std::optional<std::int64_t> version;
        std::vector<Ref<MusicCollection>> playlists = source->read(&version);
        if (operation.isCancelled()) return;
        {
            std::lock_guard lock(source->mutex);
            source->seenVersion = version;
        }
        RunLoop::main().dispatchAsync([weak, playlists = std::move(playlists)]() mutable {
            if (Ref<MXAWLibrary> library = weak.lock()) library->setPlaylists(std::move(playlists));
        });
    });
    queue_->addOperation(playlistsLoadOperation_);
}

void MXAWLibrary::setPlaylists(std::vector<Ref<MusicCollection>> playlists) {
    willChangeValueForKey("playlists");
    playlists_ = std::move(playlists);
    loaded_ = true;
    didChangeValueForKey("playlists");
}

void MXAWLibrary::indexFolderChanged() {
    if (settleTimer_) settleTimer_->invalidate();
    settleTimer_ = Timer::scheduledTimer(kSettleSeconds, false, [this](Timer&) { settled(); });
}

void MXAWLibrary::settled() {
    settleTimer_ = nullptr;
    // Playlists no one asked for yet are read when they are; shown ones
    // again only when the index says it changed.
    if (loaded_)
        startLoad(true);
    else if (playlistsLoadOperation_)
        loadPlaylists();
}

void MXAWLibrary::sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params) {
    if (!messageChannel_) return;
    Dictionary contents{{"action", Value(action)}};
    if (params) contents.set("params", Value(*params));
    messageChannel_->storeMessage(MXAWLibraryActionMessageIdentifier, contents);
    // The phone reads no library action; the empty request only wakes it.
    messageChannel_->sendRequest(Dictionary{});
}

bool MXAWLibrary::hasAssetURL(const MusicItem& item) {
    const std::string& path = item.record().path;
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

}  // namespace mixlo::watch
