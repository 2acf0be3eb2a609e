// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/Streaming/QOSPSession.h"
#include "platform/audio/RenderThread.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/Processes.h"
#include "tests/support/TappedNullDevice.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo::test {
namespace {

constexpr double kSeconds = 10.0;
constexpr double kCueAt = 8.0;    // 80 % of the song
constexpr float kQuiet = 0.001f;  // -60 dB
constexpr std::size_t kLongestQuietRun = 32;

// Zero crossings in 10 ms of `heard` from `at`: about 20 for the 1 kHz part,
// about 9 for the 440 Hz part.
int crossings(const std::vector<float>& heard, std::size_t at) {
    int n = 0;
    for (std::size_t i = at + 1; i < std::min(heard.size(), at + 441); ++i)
        n += (heard[i - 1] < 0.0f) != (heard[i] < 0.0f);
    return n;
}

// Frames an analysis reader decodes from `url`, read through to the end; -1
// when it cannot be opened.
std::int64_t analyse(const Url& url) {
    StreamFormat format = StreamFormat::renderChain();
    Ref<Error> error;
    Ref<MXFileReader> reader = fileReaderForURL(url, &format, Dictionary{}, &error);
    if (!reader) return -1;
    std::vector<float> left(4096), right(4096);
    AudioBufferList list;
    list.numberBuffers = 2;
    std::int64_t frames = 0;
    for (;;) {
        std::uint32_t n = 4096;
        list.buffers[0] = {1, 4096 * 4, left.data()};
        list.buffers[1] = {1, 4096 * 4, right.data()};
        if (!reader->readAudioIntoBuffer(&list, &n) || n == 0) return frames;
        frames += n;
    }
}

// A streamed song on deck 1 of the whole engine, played on the null device at
// real-time pace while an analysis reads the same song through the same
// data reader: 1 kHz for its first 8 s, then 440 Hz. From the first sound
// on there is no gap (no run of more than 32 samples below -60 dB), a cue to
// 80 % is heard within 150 ms, and the render thread neither allocates nor
// waits on a lock meanwhile.
TEST(StreamedDeckRealtime, AStreamedSongPlaysWithoutGapsAndACueIsHeardWithinAHundredAndFiftyMs) {
    EngineTestHome home;
    resetModel();
    const std::string wav = (home.dir() / "song.wav").string(), ogg = (home.dir() / "song.ogg").string();
    std::string error;
    ASSERT_TRUE(writeAudioFile(
        wav, {}, framesFromSeconds(kSeconds),
        [](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kSessionSampleRate;
            frame[0] = frame[1] = static_cast<float>(0.5 * std::sin(2 * M_PI * (t < kCueAt ? 1000.0 : 440.0) * t));
        },
        &error))
        << error;
    commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
    std::ifstream in(ogg, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_GT(bytes.str().size(), 10000u);

    LoopbackServer server;
    serveStreamDelivery(
        server,
        std::make_shared<std::map<std::string, StreamedTrackFixture>>(
            std::map<std::string, StreamedTrackFixture>{{"song", {"Song", "Fixture Artist", bytes.str(), 1, 10000}}}));
    auto session = make<QOSPSession>(StreamDelivery{server.base(), TestCertificates::forProgram().trusted.caFile},
                                     std::make_shared<HttpClient>());
    QOSPSession::setSharedSession(session);
    session->attemptLoginWithUserName("u1", "stream-token");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return session->isLoaded(); }, 60));

    auto device = make<TappedNullDevice>(4, 0);  // the master's left channel
    auto controller = make<MXTAudioController>(nullptr, device);
    controller->awakeFromNib();
    MXModel& model = MXModel::sharedMXModel();
    model.mixer()->setMasterCrossfade(0.0f);
    Ref<Turntable> deck = model.turntable1();
    deck->song()->setLoadingSuccess(false);
    deck->song()->setURL(Value(Url{"spotify:track:song"}));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 60));

    // What the device played, read back from the tap before its ring laps.
    std::vector<float> heard;
    std::uint64_t read = device->slicesRendered();
    std::vector<float> slices;
    auto listen = [&](double seconds) {
        const std::uint64_t until =
            device->slicesRendered() + static_cast<std::uint64_t>(seconds * kSessionSampleRate / kIOBufferFrames);
        while (read < until) {
            const std::uint64_t next = std::min(until, read + 64);
            ASSERT_TRUE(pumpUntilRendered(*device, next, 5.0));
            ASSERT_TRUE(device->copy(read, next, slices)) << "the tap was read too late";
            heard.insert(heard.end(), slices.begin(), slices.end());
            read = next;
        }
    };

    RenderThread::resetCounters();
    deck->setIsPlaying(true);
    std::atomic<std::int64_t> analysed{-2};
    std::thread analysis([&] {
        analysed = analyse(Url{"spotify:track:song"});
        RunLoop::main().dispatchAsync([] {});  // wakes the main loop to see it
    });
    listen(2.5);
    const std::size_t cueCall = heard.size();
    deck->setStartPosition(static_cast<float>(kCueAt));
    listen(0.5);
    const RenderThread::Counters counters = RenderThread::counters();
    RunLoop::main().runUntil([&] { return analysed.load() != -2; }, 60);
    analysis.join();
    deck->setIsPlaying(false);
    controller = nullptr;
    QOSPSession::setSharedSession(nullptr);

    EXPECT_EQ(counters, RenderThread::Counters{});
    EXPECT_NEAR(static_cast<double>(analysed.load()), static_cast<double>(framesFromSeconds(kSeconds)),
                kSessionSampleRate * 0.05);
    std::size_t first = 0;
    while (first < heard.size() && std::fabs(heard[first]) < 0.01f) ++first;
    ASSERT_LT(first, framesFromSeconds(0.5)) << "no sound within half a second of play";
    std::size_t run = 0, longest = 0, longestEnd = 0;
    for (std::size_t i = first; i < heard.size(); ++i) {
        run = std::fabs(heard[i]) < kQuiet ? run + 1 : 0;
        if (run > longest) longest = run, longestEnd = i;
    }
    EXPECT_LE(longest, kLongestQuietRun) << "a gap ending at " << longestEnd / kSessionSampleRate << " s";

    // The first 10 ms of the 440 Hz part after the call.
    std::size_t landed = cueCall;
    while (landed < heard.size() && crossings(heard, landed) > 14) landed += 64;
    ASSERT_LT(landed, heard.size()) << "the cue was never heard";
    EXPECT_GT(crossings(heard, cueCall - 441), 16);  // the 1 kHz part before it
    EXPECT_LE(static_cast<double>(landed - cueCall) / kSessionSampleRate, 0.150);
}

}  // namespace
}  // namespace mixlo::test
