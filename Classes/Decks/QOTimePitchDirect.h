// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "Classes/QOFilePlayer/QOQueueWithCArrayImpl.h"
#include "platform/dsp/rate/TimeStretcher.h"

namespace mixlo {

// Key lock: plays its input (the deck's file player) at a rate without
// changing the pitch, and shifts the pitch on request.
//
// Stretching costs far more than a render cycle may take, so a worker thread
// of its own pulls the player, runs the stretcher and prepares the next
// output buffer; the render thread (processBuffer) only copies finished audio
// out and plays silence when nothing is ready. Every output frame keeps the
// file frame it came from, so heardFrame is the position heard.
//
// A jump of the player (cue, loop start, slip return) lands at once: the
// render side notices it at the start of the next cycle, fades out what it
// plays in that cycle and drops the rest of the output made ahead; the
// worker restarts the stretcher at the jump's target, whose first frame is
// heard from the next cycle on (fading in), as soon as the worker has primed
// the stretcher, give or take the stretcher's own latency
// (kJumpLatencyFrames). The heard position is the target from the cycle
// the jump is noticed in, and stays there until the new audio plays. When the
// worker primes later than that, or runs dry in the first moments after it
// (a busy machine, a feeder still decoding), the cycles of silence meanwhile
// are taken off the new audio that follows them, so what comes after the
// target still sounds where a timely jump would have put it and every beat
// after it stays in time.
//
// Threads: setRate, setPitchSemitones, setEnablePitch from any thread;
// processBuffer, resetToFilePosition, resetRenderBuffer, stopWorking on the
// render thread (the deck's varispeed unit calls them there); the worker
// pulls the input, asks the player's position and moves the player from its
// own thread.
class QOTimePitchDirect : public MXAbstractProcessingUnit {
public:
    // What the unit asks of its input player besides its audio. Called on the
    // unit's worker thread, so both must be safe to call concurrently with the
    // player's other work.
    class PlayerPosition {
    public:
        virtual ~PlayerPosition() = default;
        // The file frame of the next frame the player renders.
        virtual std::int64_t currentFrame() = 0;
        // Jumps of the player that break its stream (cue, seek, loop start),
        // counted, and the target of the latest: the count read first, the
        // target after it. Also called on the render thread: lock-free.
        virtual std::uint64_t jumpCount() = 0;
        virtual std::int64_t lastJumpTarget() = 0;
        // Moves the player to a file frame (worker thread), unless a newer
        // jump is pending there.
        virtual void moveTo(std::int64_t frame) = 0;
    };

    static constexpr std::uint32_t kBufferFrames = 16384;
    static constexpr std::uint32_t kPullFrames = 128;
    // The least output the worker hands over at a time (23 ms at 44.1 kHz):
    // the time it has to wake and make the next, whatever the slice size. A
    // rate change reaches the output up to twice this later.
    static constexpr std::uint32_t kMinAheadFrames = 1024;
    static constexpr std::uint32_t kStampCapacity = 50000;
    static constexpr float kMinRate = 0.25f;
    static constexpr float kMaxRate = 1.75f;
    // The most the applied rate moves per stretcher block.
    static constexpr float kMaxRateStep = 0.4f;
    // The stretcher's own latency after a restart, in output frames: its
    // start-up delay is dropped before any output is handed over, but the
    // stretcher still places transients off the position its mapping gives,
    // by an amount that changes with the rate (the short-window finer engine,
    // measured on clicks from 2000 frames after the restart on: within
    // +-45 frames at rate 0.8, +-15 at 1.08, -30 to -80 at 1.25). A player
    // jump noticed at the start of a cycle is heard one cycle later (that
    // cycle fades the old audio out), give or take this, when the worker
    // keeps up.
    static constexpr std::uint32_t kJumpLatencyFrames = 96;
    // Silence within this many frames heard after a jump is caught up, and
    // at most this much of the new audio is skipped to keep it in time (23 ms
    // at 44.1 kHz): the head of a cue is worth more than the time past that,
    // and a jump later still (a feeder far behind) is heard late by the rest.
    static constexpr std::uint32_t kMaxCatchUpFrames = 1024;

    // The format and frame limit are those of the chain; the unit's own
    // buffers have fixed sizes. Starts the worker thread.
    QOTimePitchDirect(const StreamFormat& format, std::uint32_t maxFramesToRender,
                      TimeStretcher::Engine engine = TimeStretcher::kDefaultEngine);
    ~QOTimePitchDirect() override;

    // Not retained; must outlive the unit's use of it (set before the first reset).
    void setPlayerPosition(PlayerPosition* position) { playerPosition_ = position; }

    // Accepted in [0.25, 1.75]; other values are ignored.
    void setRate(float rate);
    void setPitchSemitones(float semitones);
    void setEnablePitch(bool enable);
    bool pitchActiveAndChanged() const;

    // The worker is producing, or has been asked to and has not finished.
    // Safe on any thread.
    bool isThreadWorking() const;

    // MARK: Render thread (QOTimePitchDirectRender.cpp)
    // Called by the deck's varispeed unit on the render thread. No lock, no
    // allocation, no waiting for the worker.

    // Restarts from a file frame where the caller has put the player; jumps
    // of the player up to now are taken as seen. Immediately: the render side
    // drops what it plays at once and plays silence until the new audio is
    // ready (which fades in). Deferred: it plays on until the new audio is
    // ready, fades its last cycle out and then plays the new audio.
    void resetToFilePosition(std::int64_t frame, bool invalidatingRenderBufferInmediatly);
    void resetRenderBuffer();
    // The worker stops producing; render until isThreadWorking() is false.
    void stopWorking();
    // The next cycle finds audio to play: the worker has primed since the
    // last reset, or output is left over.
    bool hasOutputReady() const;
    // The file frame of the next frame the render side plays: a whole frame,
    // since the player feeding the unit always plays at rate 1.
    double heardFrame() const { return heardPosition_.load(std::memory_order_relaxed); }
    // Cycles that played silence for want of output once the output had
    // started after the last reset (the worker fell behind). Safe on any thread.
    std::uint64_t dryCycles() const { return dryCycles_.load(std::memory_order_relaxed); }

    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    void wakeWorker();
    void updateHeardPosition();
    void countDryCycle();
    // Restarts the worker at a player jump noticed since the last cycle;
    // false when there is none.
    bool restartAtPlayerJump(AudioBufferList* buffer, std::uint32_t numFrames);
    // Skips the part of the output after a jump that the silent cycles since
    // have already covered, `rest` frames of the cycle still to fill; answers
    // the frames skipped.
    std::uint32_t catchUpAfterJump(std::uint32_t frames, std::uint32_t rest);
    void countSilentFrames(std::uint32_t frames);
    void countPlayedFrames(std::uint32_t frames);

    // MARK: Worker thread (QOTimePitchDirectWorker.cpp)
    void doThreadProcessingWork();
    void tellSchedulerThisThreadIsGoingToDoALongProcess();
    // Touches the worker's stack and the stretcher's buffers before the
    // first work, and leaves the stretcher reset.
    void prefaultWorkerMemory();
    void updateRateForcingSettingOfRate(bool force);
    // Pulls n frames of the player into the pull list, stamping each; answers
    // the frames pulled (fewer when the player jumped and that is checked for).
    std::uint32_t pullInput(std::uint32_t n, bool checkForJump);
    // The priming block after a reset: false when its output was not finite
    // (it is then silenced).
    // frame >= 0 moves the player there first.
    bool doPreProcess(std::int64_t frame);
    void produceNextOutput();
    bool stopOrResetRequested() const;
    // The player jumped since the reset the worker served last.
    bool playerJumpedSinceReset() const;
    void publish(std::uint32_t frames, std::uint32_t stamps);

    // Both sides.
    bool resetPending() const;
    static void zeroFrames(AudioBufferList* list, std::uint32_t from, std::uint32_t count);

    PlayerPosition* playerPosition_ = nullptr;
    TimeStretcher stretcher_;

    AudioBufferList* pullList_;
    AudioBufferList* outputList_;
    AudioBufferList* renderList_;
    AudioBufferList* tmpOutputList_;
    AudioBufferList* tmpList_;

    // The next output, written by the worker and handed over through
    // m_threadWorkDone (release on publish, acquire on take).
    std::uint32_t m_outputBufferNumFrames = 0;
    std::uint32_t m_numFramesUsedForCurrentOutputBuffer = 0;
    // The file frame each output frame came from.
    std::unique_ptr<double[]> timeStampsInOutputBuffer_;
    std::unique_ptr<double[]> timeStampsInTempOutputBuffer_;
    std::atomic<bool> m_threadWorkDone{false};

    // The output being played: render thread only.
    std::uint32_t m_renderBufferNumFrames = 0;
    std::uint32_t m_currentFrameOffset = 0;
    std::uint32_t m_numFramesUsedForCurrentRenderBuffer = 0;
    std::unique_ptr<double[]> timeStampsInOutputBufferUsedByRenderBuffer_;
    // The output has started playing since the last reset.
    bool outputStarted_ = false;
    // After a player jump: the frames still to be heard within which silence
    // is caught up, the frames that may still be skipped, and the silent
    // frames the next output skips.
    std::int64_t catchUpWindow_ = 0;
    std::int64_t skipLeft_ = 0;
    std::int64_t lateFrames_ = 0;
    // The heard position when the render buffer holds no stamps.
    double fallbackPosition_ = 0.0;
    std::atomic<double> heardPosition_{0.0};
    std::atomic<std::uint64_t> dryCycles_{0};  // written by the render side alone

    // Resets: each request counts up; the worker serves the latest one.
    std::atomic<std::uint32_t> resetRequests_{0};
    std::atomic<std::uint32_t> resetServed_{0};
    std::atomic<bool> m_shouldResetRenderThread{false};
    // The file frame the latest reset restarts from.
    std::atomic<std::int64_t> resettingFilePos_{0};
    // The file frame the worker moves the player to when it serves the reset,
    // -1 when the caller has placed the player; and the player's jump count
    // the reset answers.
    std::atomic<std::int64_t> resettingFrame_{-1};
    std::atomic<std::uint64_t> jumpsAtReset_{0};
    std::uint64_t jumpsSeen_ = 0;           // render side
    std::uint64_t jumpsAtServedReset_ = 0;  // worker only

    std::atomic<float> m_newRate{1.0f};
    std::atomic<float> m_newPitch{1.0f};
    std::atomic<float> m_cachedPitch{1.0f};
    std::atomic<bool> m_pitchEnabled{false};
    float m_rate = 1.0f;              // worker only
    float m_pitch = 1.0f;             // worker only
    bool stretcherPoisoned_ = false;  // worker only: its last output was not finite

    std::uint32_t m_ioActionFlags = 0;  // worker only
    std::atomic<std::uint32_t> m_currentBufferSize{256};

    std::atomic<bool> m_shouldStopWorking{false};
    std::atomic<bool> m_threadWorking{false};
    std::atomic<int> workRequested_{0};
    std::atomic<bool> quit_{false};

    QOStructQueue stampQueue_;
    std::thread worker_;
};

}  // namespace mixlo
