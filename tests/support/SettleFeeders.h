// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/MXTResampler.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Decks/QOTimePitchDirect.h"
#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// Gives the decks' feeders and key-lock workers the moment they need before
// the next slice of an offline render, so nothing runs dry on a slow machine
// (at most 50 ms of waiting).
inline void settleFeeders(MXTAudioController& controller) {
    constexpr double kRate = kSessionSampleRate;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < deadline) {
        bool behind = false;
        for (const Ref<QOAudioTurntable>& deck : {controller.turntable1(), controller.turntable2()}) {
            QOAudioFilePlayer& player = *deck->player();
            if (!player.playing()) continue;
            if (player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame) behind = true;
            const std::int64_t left =
                static_cast<std::int64_t>(player.durationInSeconds() * kRate) - player.renderPosition();
            if (player.numFramesReady() < std::min<std::int64_t>(8192, std::max<std::int64_t>(left - 8, 0))) {
                // A feeder that went to sleep with the ring not quite full waits to be woken.
                player.wakeupReadThreadAndBlock(false);
                behind = true;
            }
            // With key lock on, the stretcher's worker prepares the next output.
            const Ref<MXTResampler>& resampler = deck->varispeedControl();
            QOTimePitchDirect* unit = resampler ? resampler->timePitchUnit() : nullptr;
            if (unit && resampler->isKeyLockActive() && unit->isThreadWorking()) behind = true;
        }
        if (!behind) return;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

}  // namespace mixlo::test
