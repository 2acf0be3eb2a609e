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
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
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
#include "tests/support/RenderedSongs.h"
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
// on there is no gap (no run of more than 32 samples below -60 dB) but while
// a cue to 80 % lands, which is heard within 150 ms, and the render thread
// neither allocates nor waits on a lock meanwhile.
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
    // The first 10 ms of the 440 Hz part after the call.
    std::size_t landed = cueCall;
    while (landed < heard.size() && crossings(heard, landed) > 14) landed += 64;
    ASSERT_LT(landed, heard.size()) << "the cue was never heard";
    EXPECT_GT(crossings(heard, cueCall - 441), 16);  // the 1 kHz part before it

    // No gap before the cue or after it lands. Between the two the player
    // may hold silence while its feeder seeks, as it does for a local file;
    // how long that takes is the cue's own measure below.
    std::size_t run = 0, longest = 0, longestEnd = 0;
    for (std::size_t i = first; i < heard.size(); ++i) {
        if (i >= cueCall && i < landed) {
            run = 0;
            continue;
        }
        run = std::fabs(heard[i]) < kQuiet ? run + 1 : 0;
        if (run > longest) longest = run, longestEnd = i;
    }
    EXPECT_LE(longest, kLongestQuietRun) << "a gap ending at " << longestEnd / kSessionSampleRate << " s";
    EXPECT_LE(static_cast<double>(landed - cueCall) / kSessionSampleRate, 0.150);
}

// The tempo and key an analysis finds in the song at `url`, read the way the
// deck's analysis reads it (not real time), on a thread of its own while the
// main loop goes on.
struct TempoAndKey : QOAudioProcessorDelegate {
    explicit TempoAndKey(const Url& url) : op(make<QOAudioProcessor>(url, nullptr)) {
        op->setProcessorClassNames({"MXBPMDetector", "MXKeyDetector"});
        op->setDelegate(this);
        worker = std::thread([op = op] { op->start(); });
    }
    ~TempoAndKey() override {
        if (worker.joinable()) worker.join();
        op->setDelegate(nullptr);
    }
    void processorDidFinishProcessing(QOAudioProcessor& done) override {
        const Dictionary result = done.processingResultInfo();
        bpm = valueForKeyPath(result.get("beatGridInfo"), "bpm").doubleValue();
        key = valueForKeyPath(result.get("keyInfo"), "keyIndex").int64Value();
        finished = true;
    }
    Ref<QOAudioProcessor> op;
    std::thread worker;
    std::atomic<bool> finished{false};
    double bpm = 0;
    std::int64_t key = -1;
};

// A minute of drums, bass, chords and a tune at 118 BPM in E minor, streamed
// at twice its bitrate while the deck plays it at real time, the session's
// token refreshed on the way, then analysed through the same stream. From
// the first sound on there is no gap; the analysis finds the local file's
// tempo (within 0.02 BPM) and key; the server sees the new token on the audio requests
// after the refresh and the old one no more; the render thread neither
// allocates nor waits on a lock.
TEST(StreamedDeckRealtime, AThrottledStreamPlaysOnThroughATokenRefreshWhileItsAnalysisFindsTempoAndKey) {
    constexpr double kBpm = 118.0, kSongSeconds = 60.0, kPlaySeconds = 12.0;
    EngineTestHome home;
    resetModel();
    registerAnalysisClasses();
    const std::string wav = renderedSong(gmSong(kBpm, 4, true, kSongSeconds));
    ASSERT_FALSE(wav.empty()) << "fluidsynth did not render the song";
    const std::string ogg = (home.dir() / "song.ogg").string();
    commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
    std::ifstream in(ogg, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    ASSERT_GT(file.size(), 100000u);

    // The reference: the same Ogg file analysed from disk.
    double localBpm = 0;
    std::int64_t localKey = -1;
    {
        TempoAndKey local(Url::fileURL(ogg));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return local.finished.load(); }, 120));
        localBpm = local.bpm;
        localKey = local.key;
    }
    ASSERT_NEAR(localBpm, kBpm, 0.02);

    LoopbackServer server;
    StreamedTrackFixture track{"Song", "Fixture Artist", file, 1, static_cast<long long>(kSongSeconds * 1000)};
    track.bytesPerSecond = 2.0 * static_cast<double>(file.size()) / kSongSeconds;
    serveStreamDelivery(server, std::make_shared<std::map<std::string, StreamedTrackFixture>>(
                                    std::map<std::string, StreamedTrackFixture>{{"minute", track}}));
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
    deck->song()->setURL(Value(Url{"spotify:track:minute"}));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 60));

    std::vector<float> heard, slices;
    std::uint64_t read = device->slicesRendered();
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
    listen(kPlaySeconds / 3);
    const std::size_t requestsBeforeRefresh = server.requests().size();
    session->attemptLoginWithUserName("u1", "refreshed-token");
    listen(kPlaySeconds * 2 / 3);
    const RenderThread::Counters counters = RenderThread::counters();
    deck->setIsPlaying(false);
    // The analysis reads the whole song through the same throttled stream.
    auto streamed = std::make_unique<TempoAndKey>(Url{"spotify:track:minute"});
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return streamed->finished.load(); }, 90))
        << "the streamed analysis did not finish";
    const double streamedBpm = streamed->bpm;
    const std::int64_t streamedKey = streamed->key;
    streamed.reset();
    controller = nullptr;
    QOSPSession::setSharedSession(nullptr);

    EXPECT_EQ(counters, RenderThread::Counters{});
    std::size_t first = 0;
    while (first < heard.size() && std::fabs(heard[first]) < 0.01f) ++first;
    // The song opens with two beats of rest.
    ASSERT_LT(first, framesFromSeconds(2 * 60.0 / kBpm + 0.5)) << "no sound within half a second of the song's";
    std::size_t run = 0, longest = 0, longestEnd = 0;
    for (std::size_t i = first; i < heard.size(); ++i) {
        run = std::fabs(heard[i]) < kQuiet ? run + 1 : 0;
        if (run > longest) longest = run, longestEnd = i;
    }
    EXPECT_LE(longest, kLongestQuietRun) << "a gap ending at " << longestEnd / kSessionSampleRate << " s";

    EXPECT_NEAR(streamedBpm, localBpm, 0.02);
    EXPECT_EQ(streamedKey, localKey);

    // Requests after the refresh's took the new token; none went out with the old one after it.
    std::size_t refreshed = 0, staleAfter = 0;
    const auto all = server.requests();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].path != "/stream/v1/tracks/minute/audio") continue;
        const std::string bearer = all[i].header("authorization");
        if (bearer == "Bearer refreshed-token") ++refreshed;
        if (i > requestsBeforeRefresh && refreshed > 0 && bearer != "Bearer refreshed-token") ++staleAfter;
    }
    EXPECT_GT(refreshed, 0u);
    EXPECT_EQ(staleAfter, 0u);
}

}  // namespace
}  // namespace mixlo::test
