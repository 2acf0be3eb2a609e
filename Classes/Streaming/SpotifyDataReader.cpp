// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Streaming/SpotifyDataReader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SpotifyDataReader, Object) {}

namespace {

constexpr double kOverallWait = 30.0;
constexpr auto kRetryPause = std::chrono::milliseconds(10);
constexpr auto kEmptyReadPause = std::chrono::milliseconds(100);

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

// Asks `ready` again until it holds or `seconds` passed on the wait clock:
// each asking is a blocking request of its own, so only a failed one pauses.
template <class Predicate>
bool retryFor(const Clock& clock, double seconds, Predicate ready) {
    const double deadline = clock.now() + seconds;
    while (!ready()) {
        if (clock.now() > deadline) return false;
        std::this_thread::sleep_for(kRetryPause);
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

SpotifyDataReader::SpotifyDataReader(Url url, std::unique_ptr<StreamTrackFileReader> reader, std::uint64_t size,
                                     std::vector<char> head)
    : url_(std::move(url)),
      reader_(std::move(reader)),
      fileSize_(size),
      staging_(kRingIdealFetch),
      head_(std::move(head)) {}

SpotifyDataReader::~SpotifyDataReader() {
    stopping_ = true;
    ringChanged_.notify();
    if (fetcher_.joinable()) fetcher_.join();
}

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
    // The session tells of each change of these, so the waits wake as soon as
    // the main thread has handled the reply.
    auto usable = [&] { return session->isLoaded() || !session->isLoginRunning(); };
    if (!session || !session->changes().waitFor(*clock, kSessionWait, usable) || !session->isLoaded())
        return fail(localizedError("spotifySessionNotAvailableMsg"));

    std::shared_ptr<StreamTrack> track = session->trackForURL(url);
    if (!track)
        return fail(spotifyErrorWithDescription(format(localizedString("Invalid Spotify track URL: %@"), url.string)));
    if (!session->changes().waitFor(*clock, kTrackWait, [&] { return track->isLoaded(); }))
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
    // The request that learns the size brings a window of the head too,
    // which the decoder reads first.
    std::vector<char> head(kReadAheadWindow);
    std::size_t headLength = 0;
    auto ready = [&] {
        headLength = reader->readAt(0, head.data(), head.size());
        return reader->isReady() || reader->errorState() != kStreamOK;
    };
    if (!retryFor(*clock, kReadyWait, ready)) return fail(localizedError("Timeout waiting for Spotify track."));
    if (reader->errorState() != kStreamOK) return fail(spotifyErrorWithCode(reader->errorState()));
    if (reader->size() == 0) return fail(localizedError("Error getting Spotify file size."));
    const std::uint64_t size = reader->size();
    head.resize(headLength);
    return Ref<SpotifyDataReader>(new SpotifyDataReader(url, std::move(reader), size, std::move(head)));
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
    auto ring = std::make_unique<QOBoundsBasedRingBufferWrapper>(kRingCritical, kRingKeepAround, kRingIdealFetch,
                                                                 kRingMaximum, kRingChunk);
    {
        std::lock_guard lock(bufferMapLock_);
        if (!ring->buffer()) return;
        bufferMap_[reader] = std::move(ring);
    }
    startFetcher();
}

void SpotifyDataReader::startFetcher() {
    std::call_once(fetcherStarted_, [this] { fetcher_ = std::thread([this] { fetchLoop(); }); });
}

void SpotifyDataReader::unregisterHighPriorityReader(const void* reader) {
    std::unique_ptr<QOBoundsBasedRingBufferWrapper> gone;
    std::lock_guard lock(bufferMapLock_);
    if (auto it = bufferMap_.find(reader); it != bufferMap_.end()) {
        gone = std::move(it->second);
        bufferMap_.erase(it);
    }
}

void SpotifyDataReader::registerReadAheadReader(const void* reader) {
    auto window = std::make_unique<ReadAheadWindow>();
    std::lock_guard lock(bufferMapLock_);
    readAhead_[reader] = std::move(window);
}

void SpotifyDataReader::unregisterReadAheadReader(const void* reader) {
    std::unique_ptr<ReadAheadWindow> gone;
    std::lock_guard lock(bufferMapLock_);
    if (auto it = readAhead_.find(reader); it != readAhead_.end()) {
        gone = std::move(it->second);
        readAhead_.erase(it);
    }
}

SpotifyDataReader::ReadAheadWindow* SpotifyDataReader::readAheadWindowOf(const void* reader) {
    std::lock_guard lock(bufferMapLock_);
    auto it = readAhead_.find(reader);
    return it == readAhead_.end() ? nullptr : it->second.get();
}

bool SpotifyDataReader::ReadAheadWindow::serve(char* buffer, std::uint64_t position, std::uint64_t* count) const {
    for (const Slot& slot : slots) {
        if (position < slot.start || position >= slot.start + slot.length) continue;
        *count = std::min(*count, slot.start + slot.length - position);
        std::memcpy(buffer, slot.bytes.data() + (position - slot.start), static_cast<std::size_t>(*count));
        return true;
    }
    return false;
}

bool SpotifyDataReader::isHighPriorityReader(const void* reader) const {
    std::lock_guard lock(bufferMapLock_);
    return bufferMap_.count(reader) != 0;
}

bool SpotifyDataReader::readDataIntoBuffer(void* buffer, std::uint64_t position, std::uint64_t* count, unsigned flags,
                                           const void* reader) {
    if (position >= fileSize_) {
        *count = 0;
        return true;
    }
    char* bytes = static_cast<char*>(buffer);
    // Only the deck's reader, past its opening, reads through its ring.
    if ((flags & 3u) == kReadHighPriority && reader && isHighPriorityReader(reader))
        return readHighPriority(bytes, position, count, reader);
    // The decoder's reads are small (a few KiB, even while it opens the file
    // at its head and tail): a reader with a window fetches a window's worth
    // where it reads, one request instead of dozens.
    ReadAheadWindow* window = reader ? readAheadWindowOf(reader) : nullptr;
    return readNormal(bytes, position, count, window);
}

bool SpotifyDataReader::readNormal(char* buffer, std::uint64_t position, std::uint64_t* count,
                                   ReadAheadWindow* window) {
    if (fetchFromRings(buffer, position, count)) return true;
    if (window && window->serve(buffer, position, count)) return true;
    std::unique_lock lock(readingLock_);
    // The deck's fetches go first: others wait while the fetcher waits for
    // its turn or fills (woken when it is done), and for the quiet time after
    // its last fetch.
    for (;;) {
        if (highPriorityWaiting_.load() > 0) {
            readingTurn_.wait(lock);
            continue;
        }
        const double quietLeft = lastHighPriorityRead_ + kHighPriorityQuietTime - steadySeconds();
        if (quietLeft <= 0) break;
        readingTurn_.wait_for(lock, std::chrono::duration<double>(quietLeft));
    }
    if (!window) {
        const bool ok = readBlocking(buffer, position, count, *count);
        lock.unlock();
        readingTurn_.notify_all();
        return ok;
    }
    // The asked bytes at least, and the window's worth when they come as fast.
    ReadAheadWindow::Slot& slot = window->older();
    std::uint64_t fetched = std::min<std::uint64_t>(kReadAheadWindow, fileSize_ - position);
    const bool ok = readBlocking(slot.bytes.data(), position, &fetched, std::min(*count, fetched));
    slot.start = position;
    slot.length = fetched;
    window->newest = static_cast<int>(&slot - window->slots);
    lock.unlock();
    readingTurn_.notify_all();
    if (!window->serve(buffer, position, count)) *count = 0;
    slot.length = ok ? slot.length : 0;  // a failed read is not kept
    return ok;
}

bool SpotifyDataReader::readHighPriority(char* buffer, std::uint64_t position, std::uint64_t* count,
                                         const void* reader) {
    const std::uint64_t requested = *count;
    if (updateRing(position, reader)) ringChanged_.notify();
    if (fetchFromRings(buffer, position, count)) return true;
    // Nothing at all where the deck reads: only now does it wait, for the
    // fetcher to land bytes there or to fail.
    const SystemClock clock;
    bool served = false;
    ringChanged_.waitFor(clock, kLongestBlockingRead, [&] {
        std::uint64_t n = requested;
        served = fetchFromRings(buffer, position, &n);
        if (served) *count = n;
        return served || fetchFailed_.load() || stopping_.load();
    });
    if (!served) *count = 0;
    return served;
}

const void* SpotifyDataReader::ringToFill(QOByteRange* range, bool* isCritical) {
    std::lock_guard lock(bufferMapLock_);
    auto it = bufferMap_.find(activeHighPriorityReader_);
    if (it == bufferMap_.end() || !QOBoundsBasedRingBufferNeedsFill(it->second->buffer()))
        it = std::find_if(bufferMap_.begin(), bufferMap_.end(),
                          [](const auto& e) { return QOBoundsBasedRingBufferNeedsFill(e.second->buffer()); });
    if (it == bufferMap_.end()) return nullptr;
    *range = QOBoundsBasedRingBufferRangeToFetch(it->second->buffer(), isCritical);
    if (range->to <= range->from) return nullptr;
    return it->first;
}

void SpotifyDataReader::fetchLoop() {
    const SystemClock clock;
    for (;;) {
        const void* reader = nullptr;
        QOByteRange range{};
        bool critical = false;
        ringChanged_.waitFor(clock, 3600.0, [&] {
            if (stopping_.load() || fetchFailed_.load()) return stopping_.load();
            reader = ringToFill(&range, &critical);
            return reader != nullptr;
        });
        if (stopping_.load()) return;
        if (!reader) continue;
        activeHighPriorityReader_ = reader;
        const auto from = static_cast<std::uint64_t>(range.from);
        // At most one ideal fetch at a time, so the first bytes land as soon
        // as a slow stream brings them and the normal readers get turns.
        std::uint64_t fetched = std::min<std::uint64_t>(static_cast<std::uint64_t>(range.to) - from, staging_.size());
        ++highPriorityWaiting_;
        std::unique_lock lock(readingLock_);
        const bool ok = readBlocking(staging_.data(), from, &fetched, 0);
        lastHighPriorityRead_ = steadySeconds();
        // Under the lock, so a reader deciding to wait for it cannot miss the wake-up.
        --highPriorityWaiting_;
        lock.unlock();
        readingTurn_.notify_all();
        if (ok && fetched > 0) addToRing(staging_.data(), from, fetched, reader);
        if (!ok) fetchFailed_ = true;
        ringChanged_.notify();
    }
}

bool SpotifyDataReader::fetchFromRings(char* buffer, std::uint64_t position, std::uint64_t* count) {
    std::lock_guard lock(bufferMapLock_);
    if (position < head_.size()) {
        *count = std::min<std::uint64_t>(*count, head_.size() - position);
        std::memcpy(buffer, head_.data() + position, static_cast<std::size_t>(*count));
        return true;
    }
    const QOByteRange range{static_cast<double>(position), static_cast<double>(position + *count)};
    for (const auto& [reader, ring] : bufferMap_) {
        const std::int64_t n = QOBoundsBasedRingBufferRead(ring->buffer(), buffer, range);
        if (n > 0) {
            *count = static_cast<std::uint64_t>(n);
            return true;
        }
    }
    return false;
}

void SpotifyDataReader::addToRing(const char* bytes, std::uint64_t position, std::uint64_t count, const void* reader) {
    std::lock_guard lock(bufferMapLock_);
    auto it = bufferMap_.find(reader);
    if (it == bufferMap_.end()) return;
    const QOByteRange range{static_cast<double>(position), static_cast<double>(position + count)};
    // A fetch that lands after its reader moved elsewhere would fill the ring
    // far from where it now reads: drop it, the next update asks again.
    if (!QOBoundsBasedRingBufferIsInWindow(it->second->buffer(), range)) return;
    QOBoundsBasedRingBufferWrite(it->second->buffer(), bytes, range);
}

bool SpotifyDataReader::updateRing(std::uint64_t position, const void* reader) {
    std::lock_guard lock(bufferMapLock_);
    auto it = bufferMap_.find(reader);
    if (it == bufferMap_.end()) return false;
    QOBoundsBasedRingBuffer* ring = it->second->buffer();
    QOBoundsBasedRingBufferSetFileSize(ring, static_cast<std::int64_t>(fileSize_));
    QOBoundsBasedRingBufferSetPosition(ring, static_cast<std::int64_t>(position));
    // The head fills the deck's ring while it is empty and holds the head;
    // the fetcher then goes on from its end.
    const QOByteRange head{0, static_cast<double>(head_.size())};
    if (!head_.empty() && QOPositionalRingBufferLength(ring->buffer) == 0 &&
        QOBoundsBasedRingBufferIsInWindow(ring, head)) {
        QOBoundsBasedRingBufferWrite(ring, head_.data(), head);
        std::vector<char>().swap(head_);
    }
    return QOBoundsBasedRingBufferNeedsFill(ring);
}

QOByteRange SpotifyDataReader::rangeToFill(const void* reader, bool* isCritical) {
    std::lock_guard lock(bufferMapLock_);
    auto it = bufferMap_.find(reader);
    if (it == bufferMap_.end()) {
        *isCritical = false;
        return {};
    }
    return QOBoundsBasedRingBufferRangeToFetch(it->second->buffer(), isCritical);
}

// Reads at `position` until at least `minimum` bytes (of at most *count)
// arrived; a minimum of 0 takes whatever one read gives.
bool SpotifyDataReader::readBlocking(char* buffer, std::uint64_t position, std::uint64_t* count,
                                     std::uint64_t minimum) {
    const std::uint64_t wanted = std::min(*count, fileSize_ - position);
    minimum = std::min(minimum, wanted);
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
    if (minimum == 0) {
        total = reader_->read(buffer, static_cast<std::size_t>(wanted));
        if (total == 0 && reader_->errorState() != kStreamOK) return readerFailed();
        if (total == 0) std::this_thread::sleep_for(kEmptyReadPause);
        *count = total;
        return true;
    }
    const double start = steadySeconds();
    while (total < minimum) {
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
        std::this_thread::sleep_for(kRetryPause);
    }
    *count = total;
    return true;
}

}  // namespace mixlo
