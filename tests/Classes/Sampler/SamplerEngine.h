// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/QOAudioSamplerContainer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {

// The rendered engine with the sampler at rest: no pad holds a file or a
// stored default, every volume is 1. Pads are driven through the model, as
// the action model and the pad screens drive them; each slice first lets
// the shared feeder fill what the playing pads will read.
class SamplerEngine : public RenderedEngine {
protected:
    void SetUp() override {
        resetPads();
        for (int n = 1; n <= 12; ++n) UserDefaults::standard().setObject(Value(""), sampleNameForPlayerKey(n));
        RenderedEngine::SetUp();
    }
    void TearDown() override {
        sampler().setPlaying(false);
        RenderedEngine::TearDown();
        resetPads();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        // The standard defaults outlive the profile's folder: nothing stored here reaches the next test.
        for (int n = 1; n <= 12; ++n) UserDefaults::standard().removeObject(sampleNameForPlayerKey(n));
    }
    static void resetPads() {
        Sampler& s = *MXModel::sharedMXModel().sampler();
        s.setVolume(1.0f);
        for (const Value& v : s.players()) {
            Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
            pad->setFileURL(Value());
            pad->setVolume(1.0f);
            pad->setStartPosition(0.0f);
        }
    }

    Sampler& sampler() { return *model.sampler(); }
    SamplePlayer& pad(int n) { return *sampler().playerNumber(static_cast<std::size_t>(n)); }

    // Assigns a file through the model and waits for the engine's answer.
    void loadPad(int n, const std::string& path) {
        pad(n).setFilePath(Value(path));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return pad(n).loadingStatus() != 0; }, 10.0));
    }
    // What the action model does on a press: rewind a pad that has played, then play.
    void press(int n) {
        if (pad(n).currentAudioTime() > 0.0f) pad(n).setStartPosition(0.0f);
        pad(n).setPlaying(true);
    }

    // Renders slice by slice like `run`, with the pads' feeder settled first.
    void render(double seconds, const std::function<void(double)>& beforeSlice = nullptr) {
        run(seconds, [&](double t) {
            if (beforeSlice) beforeSlice(t);
            settlePads();
        });
    }
    void settlePads() {
        const Ref<QOAudioSamplerContainer>& container = controller->samplerContainer();
        if (!container || !container->samplerConnected()) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        for (const Ref<QOAbstractAudioSampler>& deck : container->audioSamplers()) {
            for (const Ref<QOAudioFilePlayer>& player : deck->players()) {
                // A pad played to its end hears of it before the next slice, as
                // it would in the milliseconds a real-time slice leaves (a
                // looping pad starts over instead).
                const bool atEnd = !player->autoRepeat() && player->frameCount() > 0 &&
                                   player->renderPosition() >= player->frameCount();
                Ref<SamplePlayer> pad = atEnd ? deck->modelPlayerForAudioPlayer(player.get()) : nullptr;
                while (pad && pad->playing() && std::chrono::steady_clock::now() < deadline) {
                    player->wakeupReadThreadAndBlock(false);
                    RunLoop::main().runOnce();
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                while (player->playing() && std::chrono::steady_clock::now() < deadline) {
                    const std::int64_t left = player->frameCount() - player->renderPosition();
                    const bool jumping = player->nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame;
                    if (!jumping &&
                        player->numFramesReady() >= std::min<std::int64_t>(4096, std::max<std::int64_t>(left - 8, 0)))
                        break;
                    player->wakeupReadThreadAndBlock(false);
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            }
        }
    }

    // A stereo float WAV: a sine burst of `seconds` at `amplitude`, the same on both channels.
    static std::string burst(const std::string& path, double frequency, double seconds, float amplitude) {
        writeFile(path, seconds, [&](std::int64_t i, float* frame) {
            frame[0] = frame[1] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
        });
        return path;
    }
    std::string documents(const std::string& name) const { return (home.dir() / "Documents" / name).string(); }

    static double rms(const std::vector<float>& s, std::size_t first, std::size_t last) {
        double sum = 0.0;
        for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / static_cast<double>(last - first));
    }
};

}  // namespace mixlo::test
