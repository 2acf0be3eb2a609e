// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/QOFilePlayer/QOAbstractFilePlayer.h"
#include "Classes/QOFilePlayer/QOAudioBuffer.h"
#include "Classes/QOFilePlayer/QOAudioThreadManager.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

inline constexpr const char* kQOAudioFilePlayerErrorDomain = "QOAudioFilePlayerErrorDomain";

// Plays one audio file: a feeder thread decodes ahead into a read-ahead ring
// (QOAudioBuffer), the render side copies out of it without waiting.
//
// Three kinds are made from this class, told apart by the options:
// - deck player: no options, its own feeder thread, a 114688-frame ring that
//   keeps history for reverse play; pulled by the deck's varispeed unit;
// - record player: "isRecPlayer" and "isOptimizedForPlaybackOnly", its own
//   feeder thread, 49152 frames, forward only;
// - sample player: "isOptimizedForPlaybackOnly", the shared feeder thread,
//   24576 frames, forward only.
// A player made with a mixer unit renders into that unit's input bus through
// the bus's render callback; a deck player (no unit) is read by its deck's
// varispeed unit, and pulled through processBuffer by the key-lock unit.
//
// Keys bound by the controller: "URL", "playing", "volume",
// "startFrameInSeconds", "currentTimeOffsetInSeconds", "looping",
// "loopRegion" (dictionary with "loopStart", "loopEnd" in seconds),
// "autoRepeat", "slipMode".
//
// Threads: the setters run on the main thread; processBuffer, the render
// callback and the VarispeedSource-style reads run on one render thread at a
// time (the audio thread, or the key-lock unit's worker); the feeder thread
// calls the QOThreadClient operations. The render side takes no lock and never
// waits. It announces each call that uses the ring (a count, odd while
// inside) and reads the ring's ends at the start of it; the feeder and the
// main thread, which may wait, first publish a change (history dropped, the
// ring shut for a reset, the file swapped) and then wait until no render
// call that began before it is still inside, before reusing what it
// released. A ring shut for a reset holds nothing for the render side,
// which is what it would find anyway: the feeder resets it only to serve a
// jump the ring does not hold, or while the render side is not reading.
class QOAudioFilePlayer : public QOAbstractFilePlayer {
    MIXLO_OBJECT(QOAudioFilePlayer)
public:
    static constexpr std::int32_t kDeckBufferFrames = 114688;
    static constexpr std::int32_t kRecPlayerBufferFrames = 49152;
    static constexpr std::int32_t kPlaybackOnlyBufferFrames = 24576;
    static constexpr std::uint32_t kMaxWriteFrames = 4096;
    static constexpr std::uint32_t kMaxFramesWrittenBeforeSleep = 32768;
    static constexpr std::uint64_t kNoResetFrame = std::numeric_limits<std::uint64_t>::max();

    // audioUnit may be nil (a deck player, pulled by its varispeed unit);
    // readThreadManager nil makes a feeder thread of the player's own.
    QOAudioFilePlayer(const Ref<AudioUnit>& audioUnit, std::uint32_t inputElement,
                      const Ref<QOAudioThreadManager>& readThreadManager, const Dictionary& options);
    ~QOAudioFilePlayer() override;

    static Ref<QOAudioFilePlayer> initWithAudioUnit(const Ref<AudioUnit>& audioUnit, std::uint32_t inputElement,
                                                    const Ref<QOAudioThreadManager>& readThreadManager,
                                                    const Dictionary& options);

    // MARK: Main thread (QOAudioFilePlayerMain.cpp); the getters are safe on any thread.

    // MXAudioUnitPlayer
    void replaceAudioUnit(const Ref<AudioUnit>& audioUnit) override;
    const Ref<AudioUnit>& audioUnit() const { return m_audioUnit; }
    std::uint32_t inputElement() const { return inputElement_; }

    // MXPlayer
    void setURL(const Value& url) override;
    // cachedDuration (seconds, 0 when unknown) is passed to the reader as a
    // frame-count estimate; asset is the track's media asset or nil.
    void setURL(const Value& url, float withCachedDurationInSeconds, const Ref<Object>& andAsset);
    Value URL() const override;
    bool playing() const override { return playing_.load(std::memory_order_acquire); }
    void setPlaying(bool playing) override;
    bool fileLoaded() const override { return fileLoaded_.load(std::memory_order_acquire); }
    // The seconds are made from the frames below, for the keys that show them.
    float durationInSeconds() const override;
    float currentTimeInSeconds() const override;
    // The open file's length in frames at the session rate (0 when none is open).
    std::int64_t frameCount() const { return frameCount_.load(std::memory_order_acquire); }
    // The file frame the player plays next: a pending jump's target, else
    // the render side's position. Safe on any thread.
    std::int64_t currentFrame() const;
    void setStartFrameInSeconds(float seconds) override;
    float volume() const override { return volume_.load(std::memory_order_relaxed); }
    void setVolume(float volume) override;

    // The error of the last failed opening, nil after a successful one.
    Ref<Error> loadingError() const;

    // Opens a source's reader; fileReaderForURL unless another is given (tests
    // hand in readers that fail or block). Applies to later setURL calls.
    using ReaderFactory = std::function<Ref<MXFileReader>(const Url&, StreamFormat*, const Dictionary&, Ref<Error>*)>;
    void setReaderFactory(ReaderFactory factory);

    // Controller keys.
    float currentTimeOffsetInSeconds() const { return lastOffset_; }
    // A jump relative to the play position; ignored when it leaves the file.
    void setCurrentTimeOffsetInSeconds(float seconds);
    bool looping() const { return looping_.load(std::memory_order_acquire); }
    void setLooping(bool looping);
    Dictionary loopRegion() const;
    void setLoopRegion(const Dictionary& region);
    bool autoRepeat() const { return autoRepeat_.load(std::memory_order_relaxed); }
    void setAutoRepeat(bool autoRepeat);
    // While slip mode is on a shadow position runs on at the playing speed;
    // switching it off jumps to the shadow position.
    bool slipMode() const { return slipMode_.load(std::memory_order_acquire); }
    void setSlipMode(bool slipMode);
    float currentSlipModeTimeInSeconds() const;
    // Slip mode is on and the play position has left the shadow position.
    bool isSlipping() const;

    // The file frame a pending jump goes to; kNoResetFrame when none is pending.
    std::uint64_t nextTimeResetFrame() const;
    // Jumps that break the stream read from the player (cue, seek, slip
    // return, a loop start or auto-repeat the ring no longer held), counted
    // from 0, and the target of the latest. Read the count first: the target
    // read after it is at least as new. Safe on the render thread.
    std::uint64_t jumpCount() const { return jumpCount_.load(std::memory_order_acquire); }
    std::int64_t lastJumpTarget() const { return lastJumpTarget_.load(std::memory_order_acquire); }

    // MXPlayerCaching
    void cachePositionInSeconds(float seconds, std::int32_t withTag) override;

    // Spectrum output is never enabled in this system: fills zeros.
    void fillArrayWithCurrentAudioFFT(float* array, std::uint32_t numberOfBins, bool distributionLogaritmic,
                                      bool smoothed);

    // Wakes the feeder thread: blocking waits for the condition lock,
    // non-blocking gives up (false) when it is busy. The render side uses only the latter.
    bool wakeupReadThreadAndBlock(bool block);
    QOAudioThreadManager* readThreadManager() const { return threadManager_.get(); }

    // Inspection for tests.
    std::int32_t bufferLength() const { return bufferLength_; }
    // Frames ready ahead of the play position in the current direction; the
    // largest count while a loop held whole in the ring plays.
    std::uint32_t numFramesReady() const;
    // The direction the ring was last read in; it turns with the first read the other way.
    bool readsInReverse() const { return isReverse_.load(std::memory_order_relaxed); }
    bool isForwardOnly() const { return forwardOnly_; }

    // MARK: Render thread (QOAudioFilePlayerRender.cpp)
    // One render thread at a time: the audio thread, or the key-lock unit's
    // worker. No lock, no allocation, no waiting.

    // processBuffer plays forward from the play position while playing,
    // through the same read as readForward (loops, end of file, auto-repeat
    // and volume included).
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;
    // For the varispeed unit, which streams the player in either direction:
    // readForward delivers the next count frames from the play position
    // (loops, end of file and auto-repeat apply) and moves past them;
    // readBackward delivers the count frames before the play position in
    // file order (zeros before the file start) and moves back over them;
    // jumpToFrame moves the play position to a frame, jumpByFrames by a
    // number of frames from where the render side is (which takes in a cue
    // served meanwhile); neither moves it while a jump asked for by the main
    // thread is pending: that one is newer than what the move was worked out
    // from, and wins. Zeros where the ring has nothing yet.
    void readForward(float* const* channels, std::uint32_t count);
    void readBackward(float* const* channels, std::uint32_t count);
    void jumpToFrame(std::int64_t frame);
    void jumpByFrames(std::int64_t frames);
    // The file frame of the next frame processBuffer plays (render side view).
    std::int64_t renderPosition() const { return renderPosition_.load(std::memory_order_acquire); }
    // The slip clock belongs to the unit that plays the player at a rate:
    // the deck's varispeed unit moves it by the time played at the deck's
    // rate; a player on a mixer bus (its own render callback) by the frames
    // it plays. No read moves it: the key-lock worker reads ahead of time and
    // in bursts.
    void advanceSlipClock(double frames);
    // Sets the slip clock to a file frame while slip mode is on. Slip mode
    // starts the clock at the play position; a unit that plays behind the
    // player (key lock reads ahead) moves it back to the frame heard.
    void moveSlipClockTo(double frame);

private:
    struct Source;
    static AudioStatus renderCallback(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                      std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);
    // A jump of the stream's own (loop start or file start not in the ring,
    // a move the ring cannot serve), unless a main-thread request is pending;
    // `seen` is the request word read before, so a request that came in
    // since is never replaced.
    bool postRenderJump(std::int64_t seen, std::int64_t frame);
    void renderJump(std::int64_t seen, std::int64_t frame);
    void countJump(std::int64_t frame);
    // Brackets each call that uses the ring; answers the source (nil when
    // there is none), whose ring is used only while ringOpen().
    Source* beginRenderRead();
    void endRenderRead();
    bool ringOpen() const { return !ringShut_.load(std::memory_order_acquire); }
    // The stretch the ring keeps whole while the play position (forward) is
    // inside it, so that its end wraps to its start in the ring: the active
    // loop, or with auto-repeat the whole file, when it is short enough to be
    // held with room for the frames ahead. Empty (start == end) when none.
    struct KeptLoop {
        std::int64_t start = 0, end = 0;
        bool active() const { return end > start; }
    };
    KeptLoop loopToKeep(const Source& source, std::int64_t position) const;
    // Frames the render side can play from the ring without the feeder (all
    // of them while a kept loop is held whole).
    std::uint32_t framesReady(const Source& source, bool isReverse) const;
    std::uint32_t playForward(float* const* channels, std::uint32_t count);
    std::uint32_t renderForward(Source& source, float* const* out, std::uint32_t n);
    bool serveRequestedJump(Source& source, bool isReverse);
    bool jumpInRing(Source& source, std::int64_t frame, bool isReverse);
    void wakeIfLow(Source& source, bool isReverse);
    void applyVolume(float* const* out, std::uint32_t n) const;

public:
    // MARK: Feeder thread (QOAudioFilePlayerFeeder.cpp)

    // QOThreadClient
    void threadWillStart() override {}
    void handlePrepareNextAudioBuffer() override;
    bool wantsToSleep() override;
    void threadWillGoToSleep() override;
    void threadWillExit() override {}

private:
    // Feeder and main thread: returns once no render call that began before
    // it is still inside.
    void waitForRenderReads() const;
    // Serves the pending jump; drops history the next write needs the room of.
    void serveJumpOnFeeder(Source& source, bool isReverse);
    void dropHistory(Source& source, bool isReverse, std::uint32_t maxDrop);
    // Writes the frames of a kept loop's start that the ring lacks, just
    // before its oldest frame; makes room by dropping frames past the loop end.
    void writeLoopStart(Source& source, const KeptLoop& loop, std::int64_t position);
    // Reads [start, start + n) through the traverser into the staging arrays.
    void readIntoStaging(Source& source, float* const* staging, std::int64_t start, std::uint32_t n, bool forward);
    void postPendingNotifications();
    void recomputeEnds(Source& source);

    // Main thread and loading workers.
    friend class QOAudioFilePlayerTestAccess;
    struct LoadRequest {
        Value url;
        float cachedDuration = 0.0f;
        Ref<Object> asset;
        std::uint64_t generation = 0;
        ReaderFactory factory;
    };
    // Opens on a loading worker (or the main thread when loading is
    // synchronous); `self` keeps the player alive and is released on the main thread.
    static void open(Ref<QOAudioFilePlayer> self, const LoadRequest& request);
    Ref<MXFileReader> openReader(const LoadRequest& request, Ref<Error>* error) const;
    void installSource(std::shared_ptr<Source> source);
    void requestJump(std::int64_t frame);

    Ref<AudioUnit> m_audioUnit;
    std::uint32_t inputElement_;
    Ref<QOAudioThreadManager> threadManager_;
    std::shared_ptr<ConditionLock> readLock_;
    bool forwardOnly_;
    bool isRecPlayer_;
    bool forceSynchronousLoading_;
    std::int32_t bufferLength_;

    // The open file. Swapped by the main thread holding sourceMutex_ (which
    // keeps the feeder out); the render side reads renderSource_, which the
    // swap empties and waits for the render calls using the old one.
    std::shared_ptr<Source> source_;
    std::mutex sourceMutex_;
    std::atomic<Source*> renderSource_{nullptr};
    // Render calls begun and ended: odd while one is inside.
    std::atomic<std::uint64_t> renderReads_{0};
    // Set by the feeder while it resets the ring or moves its play position.
    std::atomic<bool> ringShut_{false};
    // Tests: run by the feeder after it has dropped history and before it
    // waits for the render calls that may still read it.
    std::atomic<std::function<void()>*> historyDroppedHook_{nullptr};
    // Tests: run by the feeder when it has shut the ring to serve a jump.
    std::atomic<std::function<void()>*> ringShutHook_{nullptr};
    // Counts setURL calls (main thread writes); a load whose count is no
    // longer the latest is abandoned and its result dropped.
    std::atomic<std::uint64_t> openGeneration_{0};
    // A worker per load in flight (up to kMaxConcurrentLoads): a newer load
    // does not wait for an older one stuck in a read.
    std::unique_ptr<OperationQueue> loadingQueue_;
    ReaderFactory readerFactory_;    // main thread
    mutable std::mutex stateMutex_;  // URL and error (main thread and loader)
    std::optional<Url> m_url;
    Ref<Error> loadingError_;

    std::atomic<bool> playing_{false};
    std::atomic<bool> fileLoaded_{false};
    std::atomic<float> volume_{1.0f};
    std::atomic<std::int64_t> frameCount_{0};
    std::atomic<std::int64_t> renderPosition_{0};
    // The pending jump, one word (see the request helpers in the source):
    // negative when none is pending; else the target frame, whether the main
    // thread asked for it, and a count of writes, so that serving or
    // replacing a request never erases a newer one.
    std::atomic<std::int64_t> requestedJump_{-1};
    std::atomic<std::uint64_t> jumpCount_{0};
    std::atomic<std::int64_t> lastJumpTarget_{0};
    std::atomic<bool> isReverse_{false};
    float lastOffset_ = 0.0f;

    std::atomic<bool> looping_{false};
    std::atomic<std::int64_t> loopStartFrame_{0};
    std::atomic<std::int64_t> loopEndFrame_{0};
    std::atomic<bool> autoRepeat_{false};
    std::atomic<bool> slipMode_{false};
    std::atomic<double> slipPosition_{0.0};
    std::atomic<std::uint64_t> slipStartJumpCount_{0};  // jumpCount_ when slip mode went on

    // Render-to-feeder hand-offs.
    std::atomic<bool> playbackFinished_{false};
    // Feeder only.
    std::uint32_t framesWrittenSinceSleep_ = 0;
    bool fileEndReached_ = false;
};

}  // namespace mixlo
