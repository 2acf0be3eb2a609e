// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/AudioSession.h"
#include "platform/audio/JackAudioDevice.h"
#include "tests/support/JackTestServer.h"

namespace mixlo {
namespace {

// Counts what the device pulls and writes a constant into every channel.
struct CountingSource : AudioRenderSource {
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint32_t> channels{0};
    void renderAudio(std::uint32_t n, AudioBufferList* output, const AudioTimeStamp&) override {
        for (std::uint32_t c = 0; c < output->numberBuffers; ++c)
            for (std::uint32_t i = 0; i < n; ++i) output->channel(c)[i] = 0.25f;
        channels.store(output->numberBuffers, std::memory_order_relaxed);
        frames.fetch_add(n, std::memory_order_relaxed);
    }
};

// True once the source has been pulled for at least `frames` more frames.
bool pulls(const CountingSource& source, std::uint64_t frames) {
    const std::uint64_t before = source.frames.load();
    return test::waitFor([&] { return source.frames.load() >= before + frames; }, 10.0);
}

std::string serverName(const char* what) {
    return std::string("mixlo-jackdev-") + what + "-" + std::to_string(::getpid());
}

TEST(JackAudioDevice, TakesAChannelPerPlaybackPortUpToFourAndConnectsEach) {
    struct Case {
        int playbackPorts;
        std::uint32_t channels;
        std::uint32_t connected;
    };
    for (const Case& c : {Case{4, 4, 4}, Case{6, 4, 4}, Case{2, 2, 2}, Case{1, 1, 1}, Case{0, 2, 0}}) {
        SCOPED_TRACE(c.playbackPorts);
        // A name of its own per case: a server just stopped may still hold its name for a moment.
        const std::string name = "ports" + std::to_string(c.playbackPorts);
        test::JackTestServer server(serverName(name.c_str()), {.playbackPorts = c.playbackPorts});
        ASSERT_TRUE(server.start()) << "jackd did not start";
        const auto info = JackAudioDevice::probe();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->playbackPorts, static_cast<std::uint32_t>(c.playbackPorts));
        EXPECT_EQ(info->sampleRate, kSessionSampleRate);

        auto device = make<JackAudioDevice>(*info);
        EXPECT_EQ(device->outputChannelCount(), c.channels);
        CountingSource source;
        Ref<Error> error;
        ASSERT_TRUE(device->start(&source, &error)) << (error ? error->localizedDescription() : "");
        EXPECT_TRUE(device->isRunning());
        EXPECT_EQ(device->bufferFrames(), 256u);
        EXPECT_TRUE(pulls(source, framesFromSeconds(1)));
        EXPECT_EQ(source.channels.load(), c.channels);

        // `jack_lsp -c` lists each port with its connections indented beneath it.
        const std::string ports = server.ports("-c");
        for (std::uint32_t n = 1; n <= 4; ++n) {
            const std::string port = "mixlo:out_" + std::to_string(n);
            const std::string link = port + "\n   system:playback_" + std::to_string(n) + "\n";
            EXPECT_EQ(ports.find(port) != std::string::npos, n <= c.channels) << port << "\n" << ports;
            EXPECT_EQ(ports.find(link) != std::string::npos, n <= c.connected) << link << "\n" << ports;
        }

        device->stop();
        EXPECT_FALSE(device->isRunning());
        const std::uint64_t stoppedAt = source.frames.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(source.frames.load(), stoppedAt);
        EXPECT_EQ(server.ports().find("mixlo:"), std::string::npos);
    }
}

// The device outlives its server whether the server stops in order or
// crashes: it says it is lost, closes without hanging, and starts again on a
// server that answers again under the same name.
TEST(JackAudioDevice, IsLostWhenItsServerGoesAndJoinsItAgainOnceItIsBack) {
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        test::JackTestServer server(serverName(signal == SIGTERM ? "lost-term" : "lost-kill"));
        ASSERT_TRUE(server.start()) << "jackd did not start";
        const auto info = JackAudioDevice::probe();
        ASSERT_TRUE(info);
        auto device = make<JackAudioDevice>(*info);
        CountingSource source;
        ASSERT_TRUE(device->start(&source, nullptr));
        ASSERT_TRUE(pulls(source, 4410));
        EXPECT_FALSE(device->isLost());

        server.stop(signal);
        ASSERT_TRUE(test::waitFor([&] { return device->isLost(); }, 10.0));
        // Another client opened before the dead one is closed: the JACK
        // library frees the dead client then, and a later close of it would crash.
        EXPECT_FALSE(JackAudioDevice::probe());
        const std::uint64_t lostAt = source.frames.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(source.frames.load(), lostAt);
        device->stop();  // closes the dead client
        EXPECT_FALSE(device->isRunning());
        EXPECT_FALSE(device->isLost());

        ASSERT_TRUE(server.start()) << "jackd did not start again";
        ASSERT_TRUE(device->start(&source, nullptr));
        EXPECT_TRUE(pulls(source, framesFromSeconds(1)));
        EXPECT_FALSE(device->isLost());
        EXPECT_NE(server.ports().find("mixlo:out_4"), std::string::npos) << server.ports();
        device->stop();
    }
}

TEST(JackAudioDevice, AServerAtAnotherRateIsRefusedWithAnError) {
    test::JackTestServer server(serverName("rate"), {.sampleRate = 48000});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    auto device = make<JackAudioDevice>(*JackAudioDevice::probe());
    CountingSource source;
    Ref<Error> error;
    EXPECT_FALSE(device->start(&source, &error));
    EXPECT_FALSE(device->isRunning());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kAudioErrorDomain);
    EXPECT_EQ(error->code(), JackAudioDevice::kWrongSampleRate);
    EXPECT_NE(error->localizedDescription().find("48000"), std::string::npos) << error->localizedDescription();
    EXPECT_EQ(server.ports().find("mixlo"), std::string::npos);

    // Even asked for by name, the session plays elsewhere.
    ::setenv("MIXLO_AUDIO_DEVICE", "jack", 1);
    EXPECT_NE(AudioSession::sharedInstance().chooseDevice()->name(), "jack");
    ::unsetenv("MIXLO_AUDIO_DEVICE");
}

TEST(JackAudioDevice, WithoutAServerNothingAnswersAndStartSaysSo) {
    test::JackTestServer absent(serverName("absent"));  // never started
    EXPECT_FALSE(JackAudioDevice::probe());
    auto device = make<JackAudioDevice>(JackAudioDevice::ServerInfo{kSessionSampleRate, 128, 2});
    CountingSource source;
    Ref<Error> error;
    EXPECT_FALSE(device->start(&source, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kAudioErrorDomain);
    EXPECT_EQ(error->code(), JackAudioDevice::kNoServer);
    EXPECT_NE(error->localizedDescription().find(absent.name()), std::string::npos) << error->localizedDescription();
}

}  // namespace
}  // namespace mixlo
