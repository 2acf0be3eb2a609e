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
// The pause after the n-th request in a row that brought nothing: it doubles
// from 10 ms up to a second, so a failing server is not hammered and a
// recovered one is asked again soon.
constexpr double kLongestBackOff = 1.0;
double backOff(int emptyInARow) {
    return std::min(kLongestBackOff, 0.01 * static_cast<double>(1u << std::min(emptyInARow - 1, 10)));
}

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

// One staging buffer's worth (`most` bytes) of the ring's `range`, taken
// where its reader needs bytes first. After a jump (an empty ring) that is the
// position itself rather than the range's start, a critical size before it;
// while the bytes the reader reads next are missing they come before those
// behind the position; and a range ending where the held stretch starts is
// taken at that end, so every fetch adjoins what the ring holds.
QOByteRange oneFetchOf(const QOBoundsBasedRingBuffer& ring, QOByteRange range, double most) {
    const auto held = static_cast<double>(QOPositionalRingBufferLength(ring.buffer));
    const auto start = static_cast<double>(QOPositionalRingBufferStart(ring.buffer));
    const auto end = static_cast<double>(QOPositionalRingBufferEnd(ring.buffer));
    const auto position = static_cast<double>(ring.position);
    const double needed =
        std::min(position + static_cast<double>(ring.criticalSize), static_cast<double>(ring.fileSize));
    if (held == 0 && range.from < position && position < range.to)
        return {position, std::min(range.to, position + most)};
    const bool before = held > 0 && range.to == start;
    if (before && start <= position && end < needed) return {end, std::min(needed, end + most)};
    if (range.to - range.from <= most) return range;
    if (before) return {range.to - most, range.to};
    return {range.from, range.from + most};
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
      normalReader_(reader_->anotherConnection()),
      fileSize_(size),
      staging_(kRingIdealFetch),
      head_(std::move(head)) {}

SpotifyDataReader::~SpotifyDataReader() {
    stopping_ = true;
    // A fetch stuck on a slow server would hold whoever lets the track go.
    reader_->abort();
    normalReader_->abort();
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
    // which the decoder reads first: one request an attempt.
    std::vector<char> head(kReadAheadWindow);
    std::size_t headLength = 0;
    auto ready = [&] {
        headLength = reader->readAt(0, head.data(), head.size());
        return reader->hasSize() || reader->errorState() != kStreamOK;
    };
    if (!retryFor(*clock, kReadyWait, ready)) return fail(localizedError("Timeout waiting for Spotify track."));
    if (reader->errorState() != kStreamOK) return fail(spotifyErrorWithCode(reader->errorState()));
    if (reader->size() == 0) return fail(localizedError("Error getting Spotify file size."));
    const std::uint64_t size = reader->size();
    head.resize(headLength);
    return Ref<SpotifyDataReader>(new SpotifyDataReader(url, std::move(reader), size, std::move(head)));
}

Ref<Error> SpotifyDataReader::failure() const {
    std::lock_guard lock(failureLock_);
    return failure_;
}

void SpotifyDataReader::failWith(int code) {
    {
        std::lock_guard lock(failureLock_);
        if (failure_) return;
        failure_ = spotifyErrorWithCode(code);
    }
    log("Spotify track file reader error: %@", streamErrorMessage(code));
    failed_ = true;
    ringChanged_.notify();
    readingTurn_.notify_all();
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
    abortedReaders_.erase(reader);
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
    abortedReaders_.erase(reader);
    if (auto it = readAhead_.find(reader); it != readAhead_.end()) {
        gone = std::move(it->second);
        readAhead_.erase(it);
    }
}

void SpotifyDataReader::abortReads(const void* reader) {
    std::unique_ptr<QOBoundsBasedRingBufferWrapper> gone;
    bool otherRings = false;
    {
        std::lock_guard lock(bufferMapLock_);
        abortedReaders_.insert(reader);
        if (auto it = bufferMap_.find(reader); it != bufferMap_.end()) {
            gone = std::move(it->second);
            bufferMap_.erase(it);
        }
        otherRings = !bufferMap_.empty();
    }
    if (!otherRings) reader_->cancelRequest();
    ringChanged_.notify();
}

bool SpotifyDataReader::isAborted(const void* reader) const {
    std::lock_guard lock(bufferMapLock_);
    return abortedReaders_.count(reader) > 0;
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

bool SpotifyDataReader::readDataIntoBuffer(void* buffer, std::uint64_t position, std::uint64_t* count, unsigned flags,
                                           const void* reader) {
    if (position >= fileSize_) {
        *count = 0;
        return true;
    }
    if (failed_.load() || isAborted(reader)) {
        *count = 0;
        return false;
    }
    char* bytes = static_cast<char*>(buffer);
    // Most reads find their bytes in memory: one pass under the map's lock
    // serves them, so the deck's feeder and an analysis reading at once
    // rarely meet on it.
    bool ringReader = false, needsFill = false, served = false;
    ReadAheadWindow* window = nullptr;
    {
        std::lock_guard lock(bufferMapLock_);
        // Only the deck's reader, past its opening, reads through its ring.
        auto ring = (flags & 3u) == kReadHighPriority && reader ? bufferMap_.find(reader) : bufferMap_.end();
        ringReader = ring != bufferMap_.end();
        if (ringReader) {
            QOBoundsBasedRingBuffer* deckRing = ring->second->buffer();
            QOBoundsBasedRingBufferSetFileSize(deckRing, static_cast<std::int64_t>(fileSize_));
            QOBoundsBasedRingBufferSetPosition(deckRing, static_cast<std::int64_t>(position));
            fillFromHeadLocked(deckRing);
            needsFill = QOBoundsBasedRingBufferNeedsFill(deckRing);
        } else if (auto it = reader ? readAhead_.find(reader) : readAhead_.end(); it != readAhead_.end()) {
            window = it->second.get();
        }
        served = (window && window->serve(bytes, position, count)) || fetchFromRingsLocked(bytes, position, count);
    }
    if (needsFill) ringChanged_.notify();
    if (served) return true;
    if (ringReader) return readHighPriority(bytes, position, count, reader);
    // The decoder's reads are small (a few KiB, even while it opens the file
    // at its head and tail): a reader with a window fetches a window's worth
    // where it reads, one request instead of dozens.
    return readNormal(bytes, position, count, window);
}

bool SpotifyDataReader::readNormal(char* buffer, std::uint64_t position, std::uint64_t* count,
                                   ReadAheadWindow* window) {
    // One normal read at a time, on the normal readers' own connection: a
    // fetch the deck waits for never waits for one of these to finish.
    std::lock_guard reading(readingLock_);
    waitForTurn();
    if (failed_.load()) {
        *count = 0;
        return false;
    }
    if (!window) return readBlocking(*normalReader_, buffer, position, count, *count);
    // The asked bytes at least, and the window's worth when they come as fast.
    ReadAheadWindow::Slot& slot = window->older();
    std::uint64_t fetched = std::min<std::uint64_t>(kReadAheadWindow, fileSize_ - position);
    const bool ok = readBlocking(*normalReader_, slot.bytes.data(), position, &fetched, std::min(*count, fetched));
    slot.start = position;
    slot.length = fetched;
    window->newest = static_cast<int>(&slot - window->slots);
    if (!window->serve(buffer, position, count)) *count = 0;
    slot.length = ok ? slot.length : 0;  // a failed read is not kept
    return ok;
}

void SpotifyDataReader::waitForTurn() {
    std::unique_lock lock(pacingLock_);
    for (;;) {
        if (failed_.load()) return;
        if (highPriorityWaiting_ > 0) {
            readingTurn_.wait(lock);
            continue;
        }
        const double quietLeft = lastHighPriorityRead_ + kHighPriorityQuietTime - steadySeconds();
        if (quietLeft <= 0) return;
        readingTurn_.wait_for(lock, std::chrono::duration<double>(quietLeft));
    }
}

bool SpotifyDataReader::readHighPriority(char* buffer, std::uint64_t position, std::uint64_t* count,
                                         const void* reader) {
    const std::uint64_t requested = *count;
    // Nothing at all where the deck reads: only now does it wait, for the
    // fetcher to land bytes there or to fail.
    const SystemClock clock;
    bool served = false;
    ringChanged_.waitFor(clock, kLongestBlockingRead, [&] {
        std::uint64_t n = requested;
        served = fetchFromRings(buffer, position, &n);
        if (served) *count = n;
        return served || failed_.load() || stopping_.load() || isAborted(reader);
    });
    if (!served) *count = 0;
    return served;
}

const void* SpotifyDataReader::ringToFill(QOByteRange* range) {
    std::lock_guard lock(bufferMapLock_);
    auto it = bufferMap_.find(activeHighPriorityReader_);
    if (it == bufferMap_.end() || !QOBoundsBasedRingBufferNeedsFill(it->second->buffer()))
        it = std::find_if(bufferMap_.begin(), bufferMap_.end(),
                          [](const auto& e) { return QOBoundsBasedRingBufferNeedsFill(e.second->buffer()); });
    if (it == bufferMap_.end()) return nullptr;
    const QOBoundsBasedRingBuffer& ring = *it->second->buffer();
    const QOByteRange whole = QOBoundsBasedRingBufferRangeToFetch(it->second->buffer(), nullptr);
    if (whole.to <= whole.from) return nullptr;
    *range = oneFetchOf(ring, whole, static_cast<double>(staging_.size()));
    return it->first;
}

void SpotifyDataReader::fetchLoop() {
    const SystemClock clock;
    int emptyInARow = 0;
    for (;;) {
        const void* reader = nullptr;
        QOByteRange range{};
        // The range is taken from the ring just before its request goes out,
        // so a jump that lands meanwhile is never answered with a fetch for
        // the old position.
        ringChanged_.waitFor(clock, 3600.0, [&] {
            if (stopping_.load()) return true;
            reader = ringToFill(&range);
            return reader != nullptr;
        });
        if (stopping_.load()) return;
        if (!reader) continue;
        activeHighPriorityReader_ = reader;
        const auto from = static_cast<std::uint64_t>(range.from);
        std::uint64_t fetched = static_cast<std::uint64_t>(range.to) - from;
        {
            std::lock_guard lock(pacingLock_);
            ++highPriorityWaiting_;
        }
        const bool ok = readBlocking(*reader_, staging_.data(), from, &fetched, 0);
        {
            std::lock_guard lock(pacingLock_);
            lastHighPriorityRead_ = steadySeconds();
            --highPriorityWaiting_;
        }
        readingTurn_.notify_all();
        if (ok && fetched > 0) addToRing(staging_.data(), from, fetched, reader);
        ringChanged_.notify();
        if (!ok) return;  // failed for good, and every reader told: nothing more to fetch
        emptyInARow = fetched > 0 ? 0 : emptyInARow + 1;
        if (emptyInARow > 0) ringChanged_.waitFor(clock, backOff(emptyInARow), [&] { return stopping_.load(); });
    }
}

bool SpotifyDataReader::fetchFromRings(char* buffer, std::uint64_t position, std::uint64_t* count) {
    std::lock_guard lock(bufferMapLock_);
    return fetchFromRingsLocked(buffer, position, count);
}

// The head fills the deck's ring while it is empty and holds the head; the
// fetcher then goes on from its end.
void SpotifyDataReader::fillFromHeadLocked(QOBoundsBasedRingBuffer* ring) {
    const QOByteRange head{0, static_cast<double>(head_.size())};
    if (head_.empty() || QOPositionalRingBufferLength(ring->buffer) != 0 ||
        !QOBoundsBasedRingBufferIsInWindow(ring, head))
        return;
    QOBoundsBasedRingBufferWrite(ring, head_.data(), head);
    std::vector<char>().swap(head_);
}

bool SpotifyDataReader::fetchFromRingsLocked(char* buffer, std::uint64_t position, std::uint64_t* count) {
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

// Reads at `position` until at least `minimum` bytes (of at most *count)
// arrived; a minimum of 0 takes whatever one read gives.
bool SpotifyDataReader::readBlocking(StreamTrackFileReader& from, char* buffer, std::uint64_t position,
                                     std::uint64_t* count, std::uint64_t minimum) {
    const std::uint64_t wanted = std::min(*count, fileSize_ - position);
    minimum = std::min(minimum, wanted);
    std::uint64_t total = 0;
    auto failed = [&] {
        failWith(from.errorState());
        *count = total;
        return false;
    };
    if (from.errorState() != kStreamOK) return failed();
    if (from.position() != position && !from.seek(position)) {
        log("Error: Spotify seek failed");
        *count = 0;
        return false;
    }
    if (minimum == 0) {
        total = from.read(buffer, static_cast<std::size_t>(wanted));
        if (total == 0 && from.errorState() != kStreamOK) return failed();
        *count = total;
        return true;
    }
    const double start = steadySeconds();
    int emptyInARow = 0;
    while (total < minimum) {
        const std::size_t n = from.read(buffer + total, static_cast<std::size_t>(wanted - total));
        if (n > 0) {
            total += n;
            emptyInARow = 0;
            continue;
        }
        if (from.errorState() != kStreamOK) return failed();
        if (from.position() >= fileSize_) break;
        const double elapsed = steadySeconds() - start;
        if (elapsed > kLongestBlockingRead) {
            log("Error: Spotify read timeout");
            *count = total;
            return false;
        }
        const double pause = std::min(backOff(++emptyInARow), kLongestBlockingRead - elapsed + 0.01);
        std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    }
    *count = total;
    return true;
}

}  // namespace mixlo
