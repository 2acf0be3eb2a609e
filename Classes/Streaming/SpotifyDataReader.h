// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Classes/RingBuffers/QOBoundsBasedRingBufferWrapper.h"
#include "Classes/Streaming/QOSPSession.h"
#include "platform/runtime/ChangeSignal.h"
#include "platform/runtime/Clock.h"
#include "platform/streaming/StreamTrackFileReader.h"

namespace mixlo {

// The one byte source of a streamed track, shared by every reader of its
// link (a deck's player, the analysis): it reads the track's file through
// the streaming client's track-file reader and lets the deck's real-time
// reader go before the others. The deck's ring is filled by a fetcher thread
// on a connection of its own, so a slow stream delays the deck's reads only
// when its ring has nothing at all where it reads, and another reader's
// request never holds up a fetch the deck waits for. A reply that says to ask
// again later is asked again after a growing pause; a permanent failure ends
// reading for every reader, with one error object for them all.
class SpotifyDataReader : public Object {
    MIXLO_OBJECT(SpotifyDataReader)
public:
    enum ReadFlags : unsigned { kReadOpening = 1, kReadHighPriority = 2 };

    static constexpr double kSessionWait = 10.0;
    static constexpr double kTrackWait = 20.0;
    static constexpr double kReadyWait = 21.0;
    static constexpr double kLongestBlockingRead = 20.0;
    static constexpr double kHighPriorityQuietTime = 0.3;
    // The deck's read-ahead ring: critical size at the position, length kept
    // ahead, ideal fetch (also the fetcher's staging buffer's size), the
    // ring's size and its chunk.
    static constexpr std::int64_t kRingCritical = 71680;
    static constexpr std::int64_t kRingKeepAround = 262144;
    static constexpr std::int64_t kRingIdealFetch = 32768;
    static constexpr std::int64_t kRingMaximum = 716800;
    static constexpr std::int64_t kRingChunk = 131072;
    // A reader that is not the deck's (an analysis), and the deck's while it
    // opens the file, reads ahead in windows of this size, so its decoder's
    // reads of a few KiB cost one range request a window rather than one each.
    static constexpr std::uint64_t kReadAheadWindow = 65536;

    // The registered data reader of the link, else a new one, registered
    // only when it could be made; either way counted as one more user, in one
    // step under the registry's lock (each user calls unregisterReader once).
    // Waits for the session, the track and its file: never on the main thread.
    static Ref<SpotifyDataReader> dataReaderForURL(const Url& url, Ref<Error>* error);
    // The clock the waits are measured on (the system's when not set).
    static void setClock(std::shared_ptr<Clock> clock);
    static std::size_t registeredCount();

    ~SpotifyDataReader() override;

    void unregisterReader();
    void registerHighPriorityReader(const void* reader);
    void unregisterHighPriorityReader(const void* reader);
    // A window of read-ahead for another reader, made and freed only here;
    // only that reader's thread reads through it.
    void registerReadAheadReader(const void* reader);
    void unregisterReadAheadReader(const void* reader);
    // The reader is about to be let go (its deck unloads): its read waiting
    // on another thread returns at once and its later reads fail; the fetch
    // under way, when no other deck's ring waits for it, is ended. Until the
    // reader unregisters.
    void abortReads(const void* reader);

    // Reads up to *count bytes at `position` into `buffer`; *count becomes
    // what was read. NO once reading failed for good, on a failed seek or a
    // read that brought nothing for 20 s; YES with fewer bytes at the end of
    // the file.
    bool readDataIntoBuffer(void* buffer, std::uint64_t position, std::uint64_t* count, unsigned flags,
                            const void* reader);
    // Why reading failed for good (the stream's error code and its message),
    // the same object for every reader; null while it has not.
    Ref<Error> failure() const;
    std::uint64_t fileSize() const { return fileSize_; }
    const Url& url() const { return url_; }

private:
    SpotifyDataReader(Url url, std::unique_ptr<StreamTrackFileReader> reader, std::uint64_t size,
                      std::vector<char> head);
    static Ref<SpotifyDataReader> create(const Url& url, Ref<Error>* error);
    bool readBlocking(StreamTrackFileReader& from, char* buffer, std::uint64_t position, std::uint64_t* count,
                      std::uint64_t minimum);
    // Keeps the first permanent failure, logged once; every later read answers NO.
    void failWith(int code);
    // A normal reader's turn: none while the fetcher fetches, nor within the
    // quiet time after its last fetch.
    void waitForTurn();
    // Two slots, the newer fetch replacing the older: a decoder opening a
    // file reads its head, then its tail, then its head again.
    struct ReadAheadWindow {
        struct Slot {
            std::vector<char> bytes = std::vector<char>(kReadAheadWindow);
            std::uint64_t start = 0, length = 0;
        };
        Slot slots[2];
        int newest = 0;
        // Copies what a slot holds from `position` on, at most *count bytes.
        bool serve(char* buffer, std::uint64_t position, std::uint64_t* count) const;
        Slot& older() { return slots[1 - newest]; }
    };
    // `window` is the reader's own read-ahead, or null for a plain read.
    bool readNormal(char* buffer, std::uint64_t position, std::uint64_t* count, ReadAheadWindow* window);
    // The deck's read when its ring does not hold the position yet.
    bool readHighPriority(char* buffer, std::uint64_t position, std::uint64_t* count, const void* reader);
    bool isAborted(const void* reader) const;
    // The fetcher thread: fills the deck rings that need it, one fetch at a
    // time, ahead of the normal readers.
    void startFetcher();
    void fetchLoop();
    // A ring that needs filling, preferring the last one filled, and the
    // part of its range that one fetch brings.
    const void* ringToFill(QOByteRange* range);
    // Ring reads: the first takes bufferMapLock_, the second is for a caller holding it.
    bool fetchFromRings(char* buffer, std::uint64_t position, std::uint64_t* count);
    bool fetchFromRingsLocked(char* buffer, std::uint64_t position, std::uint64_t* count);
    void fillFromHeadLocked(QOBoundsBasedRingBuffer* ring);
    void addToRing(const char* bytes, std::uint64_t position, std::uint64_t count, const void* reader);

    const Url url_;
    std::unique_ptr<StreamTrackFileReader> reader_;  // the fetcher's alone once it runs
    // The other readers' connection, one read at a time under readingLock_.
    std::unique_ptr<StreamTrackFileReader> normalReader_;
    const std::uint64_t fileSize_;
    int readerCount_ = 0;  // guarded by the registry's lock

    std::mutex readingLock_;
    std::mutex pacingLock_;
    std::condition_variable readingTurn_;
    double lastHighPriorityRead_ = -1e9;              // guarded by pacingLock_
    int highPriorityWaiting_ = 0;                     // guarded by pacingLock_
    const void* activeHighPriorityReader_ = nullptr;  // the fetcher's alone
    std::vector<char> staging_;                       // the fetcher's alone; made once
    mutable std::mutex failureLock_;
    Ref<Error> failure_;  // guarded by failureLock_
    std::atomic<bool> failed_{false};
    mutable std::mutex bufferMapLock_;
    std::map<const void*, std::unique_ptr<QOBoundsBasedRingBufferWrapper>> bufferMap_;
    std::map<const void*, std::unique_ptr<ReadAheadWindow>> readAhead_;  // the map guarded by bufferMapLock_
    std::set<const void*> abortedReaders_;                               // guarded by bufferMapLock_
    // The file's first window, fetched with its size while the reader was
    // made: it serves the decoder's first reads, then fills the deck's empty
    // ring and goes.
    std::vector<char> head_;  // guarded by bufferMapLock_
    // Told when a deck's ring moved or needs bytes, when a fetch landed or
    // failed, and when the fetcher is to stop.
    ChangeSignal ringChanged_;
    std::atomic<bool> stopping_{false};
    std::once_flag fetcherStarted_;
    std::thread fetcher_;
};

}  // namespace mixlo
