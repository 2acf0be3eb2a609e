// SPDX-License-Identifier: GPL-3.0-or-later
// A streamed song played through to its end on the offline-rendered engine,
// measured by what the stream-delivery server was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/Streaming/QOSPSession.h"
#include "Classes/Streaming/SpotifyDataReader.h"
#include "platform/net/HttpClient.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo::test {
namespace {

constexpr const char* kAudioPath = "/stream/v1/tracks/song/audio";

struct Range {
    std::uint64_t first = 0, last = 0;
};
Range rangeOf(const RecordedRequest& r) {
    Range range;
    std::sscanf(r.header("range").c_str(), "bytes=%" SCNu64 "-%" SCNu64, &range.first, &range.last);
    return range;
}

// The ranges asked for from request `from` on.
std::vector<Range> audioRanges(const LoopbackServer& server, std::size_t from = 0) {
    std::vector<Range> ranges;
    const auto all = server.requests();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].path == kAudioPath) ranges.push_back(rangeOf(all[i]));
    return ranges;
}

class StreamedDeckRenderedTest : public RenderedEngine {
protected:
    void TearDown() override {
        RenderedEngine::TearDown();
        QOSPSession::setSharedSession(nullptr);
    }
};

// Three minutes of tone on deck 1, no analysis of the deck: it plays to the
// end; no range request asks for more than the deck's ring holds; the whole
// play fetches the file about once; the deck's reader starts its ring at the
// file's first byte once opened, which an analysis reader never does.
TEST_F(StreamedDeckRenderedTest, AThreeMinuteStreamedSongPlaysToItsEndFetchingItsFileAboutOnce) {
    constexpr double kSeconds = 180.0;
    const std::string wav = (home.dir() / "song.wav").string(), ogg = (home.dir() / "song.ogg").string();
    // A chord over a little noise, so the file has about a song's bitrate.
    std::uint32_t noise = 37;
    std::string written;
    ASSERT_TRUE(writeAudioFile(
        wav, {}, framesFromSeconds(kSeconds),
        [&noise](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kSessionSampleRate;
            noise = noise * 1664525u + 1013904223u;
            const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.1;
            frame[0] = frame[1] =
                static_cast<float>(0.2 * (std::sin(2 * M_PI * 440.0 * t) + std::sin(2 * M_PI * 554.37 * t) +
                                          std::sin(2 * M_PI * 659.26 * t)) +
                                   hiss);
        },
        &written))
        << written;
    commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
    std::ifstream in(ogg, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::uint64_t size = bytes.str().size();
    ASSERT_GT(size, 2 * static_cast<std::uint64_t>(SpotifyDataReader::kRingMaximum));

    LoopbackServer server;
    serveStreamDelivery(
        server,
        std::make_shared<std::map<std::string, StreamedTrackFixture>>(
            std::map<std::string, StreamedTrackFixture>{{"song", {"Song", "Fixture Artist", bytes.str(), 1, 180000}}}));
    auto session = make<QOSPSession>(StreamDelivery{server.base(), TestCertificates::forProgram().trusted.caFile},
                                     std::make_shared<HttpClient>());
    QOSPSession::setSharedSession(session);
    session->attemptLoginWithUserName("u1", "stream-token");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return session->isLoaded(); }, 60));

    Turntable& deck = *model.turntableNumber(1);
    deck.song()->setLoadingSuccess(false);
    deck.song()->setURL(Value(Url{"spotify:track:song"}));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck.song()->loadingSuccess(); }, 60));
    // Opening learns the size with the file's first 64 KiB, then reads its tail
    // through the read-ahead window; the deck's priming read starts its ring at
    // byte 0, where that head fills it, so the ring's first fetch (one ideal
    // fetch) goes on where the head ended instead of fetching it again.
    const std::vector<Range> opening = audioRanges(server);
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening.front().first, 0u);
    const auto firstRingFetch = std::find_if(opening.begin(), opening.end(), [](const Range& r) {
        return r.last + 1 - r.first == static_cast<std::uint64_t>(SpotifyDataReader::kRingIdealFetch);
    });
    ASSERT_NE(firstRingFetch, opening.end());
    EXPECT_EQ(firstRingFetch->first, opening.front().last + 1);

    deck.setIsPlaying(true);
    const QOAudioFilePlayer& player = *controller->turntable1()->player();
    while (player.playing() && now() < kSeconds + 2.0) run(1.0);
    EXPECT_GE(static_cast<double>(player.renderPosition()), (kSeconds - 0.05) * kSessionSampleRate);
    // The tone sounds up to its last second, unbroken by the stream.
    const std::vector<float>& left = out[0];
    const auto lastSecond = static_cast<std::size_t>(framesFromSeconds(kSeconds - 1.0));
    ASSERT_GT(left.size(), lastSecond);
    std::size_t quiet = 0, longestQuiet = 0;
    for (auto i = static_cast<std::size_t>(framesFromSeconds(0.5)); i < lastSecond; ++i) {
        quiet = std::fabs(left[i]) < 0.001f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LE(longestQuiet, 32u);

    std::uint64_t served = 0;
    for (const Range& r : audioRanges(server)) {
        EXPECT_LE(r.last + 1 - r.first, static_cast<std::uint64_t>(SpotifyDataReader::kRingMaximum));
        served += std::min(r.last + 1, size) - r.first;
    }
    EXPECT_LE(static_cast<double>(served), 1.2 * static_cast<double>(size));

    // An analysis reader of the same song opens without a ring of its own.
    deck.setIsPlaying(false);
    const std::size_t before = server.requests().size();
    StreamFormat format = StreamFormat::renderChain();
    Ref<Error> error;
    Ref<MXFileReader> analysis;
    std::atomic<bool> opened{false};
    // Opening waits on the main run loop, so it runs on a thread of its own.
    std::thread opener([&] {
        analysis = fileReaderForURL(Url{"spotify:track:song"}, &format, Dictionary{}, &error);
        opened = true;
        RunLoop::main().dispatchAsync([] {});
    });
    RunLoop::main().runUntil([&] { return opened.load(); }, 60);
    opener.join();
    ASSERT_TRUE(analysis) << error->localizedDescription();
    for (const Range& r : audioRanges(server, before))
        EXPECT_NE(r.last + 1 - r.first, static_cast<std::uint64_t>(SpotifyDataReader::kRingIdealFetch));
}

}  // namespace
}  // namespace mixlo::test
