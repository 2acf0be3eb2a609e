// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Decks/MXTResampler.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {

// Writes a mono float WAV file at the session rate from a function of the frame index.
inline std::string writeFixture(const std::string& name, std::int64_t frames,
                                const std::function<float(std::int64_t)>& f) {
    std::string path = TempFolder::forProgram() / ("deckchain-" + name + ".wav");
    writeAudioFile(path, {kSessionSampleRate, 1, AudioFileFormat::Samples::Float32}, frames,
                   [&](std::int64_t i, float* frame) { frame[0] = f(i); });
    return path;
}

inline std::string writeTone(const std::string& name, double hz, double seconds) {
    return writeFixture(name, framesFromSeconds(seconds), [hz](std::int64_t i) { return sineSample(hz, i); });
}

// A deck chain (player → varispeed unit) rendered 128 frames at a time on
// a thread marked as rendering. Between cycles it gives the feeder and the
// key-lock worker time to keep up, so a slow machine never underruns.
class DeckChainRig {
public:
    explicit DeckChainRig(bool keyLockSupported = true)
        : player(make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}})),
          resampler(make<MXTResampler>(StreamFormat::renderChain(), 4096, keyLockSupported)),
          slice_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128)) {
        resampler->setFilePlayer(player);
    }
    ~DeckChainRig() { MXAudioBufferUtilities::deallocateCanonicalBuffer(slice_); }

    bool load(const std::string& path) {
        player->setURL(Value(Url::fileURL(path)));
        return player->fileLoaded();
    }
    void cycle() {
        settle();
        heard.push_back(resampler->currentTimeInSeconds());
        {
            RenderThread::Scope scope;
            std::uint32_t flags = 0, processFlags = 0;
            const AudioTimeStamp stamp{0.0, nextHostTime};
            resampler->processBuffer(slice_, 128, &flags, &stamp, &processFlags);
        }
        if (nextHostTime) nextHostTime += kCycleNanoseconds;
        left.insert(left.end(), slice_->channel(0), slice_->channel(0) + 128);
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * kSessionSampleRate / 128); i < n; ++i) cycle();
    }
    // Cycles until the player stopped by itself (at most `limit` seconds); answers the frames rendered.
    std::size_t runUntilStopped(double limit) {
        std::size_t start = left.size();
        for (int i = 0, n = static_cast<int>(limit * kSessionSampleRate / 128); i < n && player->playing(); ++i)
            cycle();
        return left.size() - start;
    }
    void settle() {
        // Generous: on a loaded machine a feeder serving a far jump can take
        // tens of milliseconds, and a cycle rendered before it lands plays late.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            bool feederBehind = player->playing() && player->nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame;
            std::int64_t left =
                static_cast<std::int64_t>(player->durationInSeconds() * kSessionSampleRate) - player->renderPosition();
            // Frames ready count in the direction last read: after playing
            // backwards they are the frames behind, which the feeder does
            // not top up to a forward ring's fill.
            if (player->playing() && !player->readsInReverse() &&
                player->numFramesReady() < std::min<std::int64_t>(8192, std::max<std::int64_t>(left - 8, 0))) {
                // A feeder that went to sleep with the ring not quite full waits to be woken.
                player->wakeupReadThreadAndBlock(false);
                feederBehind = true;
            }
            QOTimePitchDirect* unit = resampler->timePitchUnit();
            bool workerBusy = unit && resampler->isKeyLockActive() && unit->isThreadWorking();
            if (!feederBehind && !workerBusy) return;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // The host time of the next cycle's first frame, moved on by each cycle;
    // 0 leaves the cycles without a host time.
    static constexpr std::uint64_t kCycleNanoseconds = 2'902'494;  // 128 frames
    std::uint64_t nextHostTime = 0;
    Ref<QOAudioFilePlayer> player;
    Ref<MXTResampler> resampler;
    std::vector<float> left;
    std::vector<float> heard;

private:
    AudioBufferList* slice_;
};

}  // namespace mixlo::test
