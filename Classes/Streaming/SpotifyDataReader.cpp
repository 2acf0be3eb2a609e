// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Streaming/SpotifyDataReader.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SpotifyDataReader, Object) {}

namespace {

constexpr double kOverallWait = 30.0;
constexpr auto kPoll = std::chrono::milliseconds(10);

std::mutex gRegistryMutex;
std::map<std::string, SpotifyDataReader*> gRegistry;  // entries leave when their last user unregisters

std::mutex gClockMutex;
std::shared_ptr<Clock> gClock;

std::shared_ptr<Clock> waitClock() {
    std::lock_guard lock(gClockMutex);
    if (!gClock) gClock = std::make_shared<SystemClock>();
    return gClock;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Ref<Error> localizedError(const char* key) { return spotifyErrorWithDescription(localizedString(key)); }

// Polls `done` every 10 ms until it holds or `seconds` passed on the wait clock.
template <class Predicate>
bool waitFor(const Clock& clock, double seconds, Predicate done) {
    const double deadline = clock.now() + seconds;
    while (!done()) {
        if (clock.now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

}  // namespace

void SpotifyDataReader::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(gClockMutex);
    gClock = std::move(clock);
}

std::size_t SpotifyDataReader::registeredCount() {
    std::lock_guard lock(gRegistryMutex);
    return gRegistry.size();
}

SpotifyDataReader::SpotifyDataReader(Url url, std::unique_ptr<StreamTrackFileReader> reader, std::uint64_t size)
    : url_(std::move(url)), reader_(std::move(reader)), fileSize_(size) {}

SpotifyDataReader::~SpotifyDataReader() = default;

Ref<SpotifyDataReader> SpotifyDataReader::dataReaderForURL(const Url& url, Ref<Error>* error) {
    if (error) *error = nullptr;
    {
        std::lock_guard lock(gRegistryMutex);
        if (auto it = gRegistry.find(url.string); it != gRegistry.end()) {
            ++it->second->readerCount_;
            return Ref<SpotifyDataReader>(it->second);
        }
    }
    // Made outside the registry's lock: making one waits on work of the main
    // thread, which may be releasing another track's reader meanwhile.
    Ref<SpotifyDataReader> made = create(url, error);
    if (!made) return nullptr;
    std::lock_guard lock(gRegistryMutex);
    auto [it, inserted] = gRegistry.emplace(url.string, made.get());
    ++it->second->readerCount_;
    return inserted ? made : Ref<SpotifyDataReader>(it->second);  // another opening got there first
}

Ref<SpotifyDataReader> SpotifyDataReader::create(const Url& url, Ref<Error>* error) {
    const std::shared_ptr<Clock> clock = waitClock();
    const double start = clock->now();
    auto fail = [error](Ref<Error> e) -> Ref<SpotifyDataReader> {
        if (error) *error = std::move(e);
        return nullptr;
    };
    Ref<QOSPSession> session = QOSPSession::sharedSession();
    // A session is waited for only while its login runs.
    auto usable = [&] { return session->isLoaded() || !session->isLoginRunning(); };
    if (!session || !waitFor(*clock, kSessionWait, usable) || !session->isLoaded())
        return fail(localizedError("spotifySessionNotAvailableMsg"));

    std::shared_ptr<StreamTrack> track = session->trackForURL(url);
    if (!track)
        return fail(spotifyErrorWithDescription(format(localizedString("Invalid Spotify track URL: %@"), url.string)));
    if (!waitFor(*clock, kTrackWait, [&] { return track->isLoaded(); }))
        return fail(localizedError(clock->now() - start > kOverallWait ? "spotifyLoadingTimeoutMsg"
                                                                       : "spotifyTrackLoadingTimeout"));
    switch (track->metadata().availability) {
    case 1:
        break;
    case 2:
        return fail(localizedError("spotifyTrackNotStreamable"));
    case 3:
        return fail(localizedError("spotifyTrackBannedByArtist"));
    default:
        return fail(localizedError("spotifyTrackUnavailable"));
    }

    StreamTrackFileReader::Options options;
    options.bitrate = session->preferredBitrate();
    int code = kStreamOK;
    auto reader = StreamTrackFileReader::create(
        session->delivery(), track->id(), [session] { return session->accessToken(); }, options, &code);
    if (!reader) return fail(spotifyErrorWithCode(code));
    if (!waitFor(*clock, kReadyWait, [&] { return reader->isReady() || reader->errorState() != kStreamOK; }))
        return fail(localizedError("Timeout waiting for Spotify track."));
    if (reader->errorState() != kStreamOK) return fail(spotifyErrorWithCode(reader->errorState()));
    if (reader->size() == 0) return fail(localizedError("Error getting Spotify file size."));
    const std::uint64_t size = reader->size();
    return Ref<SpotifyDataReader>(new SpotifyDataReader(url, std::move(reader), size));
}

void SpotifyDataReader::unregisterReader() {
    std::lock_guard lock(gRegistryMutex);
    if (--readerCount_ > 0) return;
    auto it = std::find_if(gRegistry.begin(), gRegistry.end(), [this](const auto& e) { return e.second == this; });
    if (it == gRegistry.end()) {
        log("Error: %@ is not registered as a data reader in %@", url_.string, "the streamed-track registry");
        return;
    }
    gRegistry.erase(it);
}

void SpotifyDataReader::registerHighPriorityReader(const void* reader) {
    std::lock_guard lock(bufferMapLock_);
    highPriorityReaders_.push_back(reader);
}

void SpotifyDataReader::unregisterHighPriorityReader(const void* reader) {
    std::lock_guard lock(bufferMapLock_);
    std::erase(highPriorityReaders_, reader);
}

bool SpotifyDataReader::isHighPriorityReader(const void* reader) const {
    std::lock_guard lock(bufferMapLock_);
    return std::find(highPriorityReaders_.begin(), highPriorityReaders_.end(), reader) != highPriorityReaders_.end();
}

bool SpotifyDataReader::readDataIntoBuffer(void* buffer, std::uint64_t position, std::uint64_t* count, unsigned flags,
                                           const void* reader) {
    if (position >= fileSize_) {
        *count = 0;
        return true;
    }
    const bool high = (flags & kReadHighPriority) && reader && isHighPriorityReader(reader);
    std::unique_lock lock(readingLock_, std::defer_lock);
    if (high) {
        ++highPriorityWaiting_;
        lock.lock();
        --highPriorityWaiting_;
    } else {
        lock.lock();
        // The deck's reader goes first: others wait while it waits or read recently.
        while (highPriorityWaiting_.load() > 0 || steadySeconds() - lastHighPriorityRead_ < kHighPriorityQuietTime)
            readingTurn_.wait_for(lock, kPoll);
    }
    const bool ok = readBlocking(static_cast<char*>(buffer), position, count);
    if (high) lastHighPriorityRead_ = steadySeconds();
    lock.unlock();
    readingTurn_.notify_all();
    return ok;
}

bool SpotifyDataReader::readBlocking(char* buffer, std::uint64_t position, std::uint64_t* count) {
    const std::uint64_t wanted = std::min(*count, fileSize_ - position);
    std::uint64_t total = 0;
    auto readerFailed = [&] {
        log("Spotify track file reader error: %@", streamErrorMessage(reader_->errorState()));
        *count = total;
        return false;
    };
    if (reader_->errorState() != kStreamOK) return readerFailed();
    if (reader_->position() != position && !reader_->seek(position)) {
        log("Error: Spotify seek failed");
        *count = 0;
        return false;
    }
    const double start = steadySeconds();
    while (total < wanted) {
        const std::size_t n = reader_->read(buffer + total, static_cast<std::size_t>(wanted - total));
        if (n > 0) {
            total += n;
            continue;
        }
        if (reader_->errorState() != kStreamOK) return readerFailed();
        if (reader_->position() >= fileSize_) break;
        if (steadySeconds() - start > kLongestBlockingRead) {
            log("Error: Spotify read timeout");
            *count = total;
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    *count = total;
    return true;
}

}  // namespace mixlo
