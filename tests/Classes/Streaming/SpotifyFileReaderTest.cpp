// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/SpotifyFileReader.h"
#include "Classes/Streaming/SpotifyDataReader.h"
#include "StreamedTrackFixture.h"
#include "TestReaders.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {
// One second of the session rate in frames.
constexpr std::size_t kSessionFrames = static_cast<std::size_t>(mixlo::kSessionSampleRate);

const Url kTone{"spotify:track:tone1k"};

TEST_F(StreamedTrackTest, AStreamedTrackDecodesAsItsLocalFileSampleForSample) {
    signIn();
    Ref<Error> localError;
    StreamFormat format = StreamFormat::renderChain();
    Ref<MXFileReader> local = fileReaderForURL(Url::fileURL(localPath()), &format, {}, &localError);
    ASSERT_TRUE(local) << localError->localizedDescription();
    const std::vector<float> expected = decodeAll(*local);
    ASSERT_GT(expected.size(), kSessionFrames * 7);

    // The file fits in one read-ahead window.
    ASSERT_LT(std::filesystem::file_size(localPath()), SpotifyDataReader::kReadAheadWindow);
    const std::string head = "bytes=0-" + std::to_string(SpotifyDataReader::kReadAheadWindow - 1);
    // A deck's reader and an analysis reader, as the engine opens them.
    for (const Dictionary& options : {deckOptions(), Dictionary{}}) {
        const bool deck = !options.empty();
        SCOPED_TRACE(deck ? "deck" : "analysis");
        const std::size_t before = server.requests().size();
        Ref<Error> error;
        Ref<MXFileReader> streamed = offMain([&] {
            StreamFormat f = StreamFormat::renderChain();
            return fileReaderForURL(kTone, &f, options, &error);
        });
        ASSERT_TRUE(streamed) << error->localizedDescription();
        auto* spotify = dynamic_cast<SpotifyFileReader*>(streamed.get());
        ASSERT_TRUE(spotify);
        EXPECT_EQ(spotify->isHighPriority(), deck);
        EXPECT_FALSE(spotify->isOpeningFile());
        EXPECT_EQ(streamed->fileFrameCount(), local->fileFrameCount());
        EXPECT_TRUE(decodeAll(*streamed) == expected);
        // The one request that learnt the size brought the whole file: the
        // decoder's opening, the deck's first read and the decoding ask for
        // nothing more.
        std::vector<std::string> ranges;
        const auto requests = server.requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            if (requests[i].path == "/stream/v1/tracks/tone1k/audio") ranges.push_back(requests[i].header("range"));
        EXPECT_EQ(ranges, std::vector<std::string>{head});

        // After a seek the stream goes on from there, as the file does.
        ASSERT_TRUE(streamed->setCurrentFrame(static_cast<std::int64_t>(kSessionFrames * 5)));
        ASSERT_TRUE(local->setCurrentFrame(static_cast<std::int64_t>(kSessionFrames * 5)));
        EXPECT_TRUE(decodeAll(*streamed) == decodeAll(*local));
    }
    for (const auto& r : server.requests()) {
        if (r.path != "/stream/v1/tracks/tone1k/audio") continue;
        EXPECT_EQ(r.header("authorization"), "Bearer stream-token");
        EXPECT_EQ(r.query.find("bitrate")->second, "2");
    }
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 0u);
}

std::size_t audioRequests(const LoopbackServer& server, const std::string& id) {
    std::size_t n = 0;
    for (const auto& r : server.requests())
        if (r.path == "/stream/v1/tracks/" + id + "/audio") ++n;
    return n;
}

TEST_F(StreamedTrackTest, DeckAndAnalysisReadersFetchWholeRangesNotOneRequestPerDecoderRead) {
    // Two minutes of tone: a file several ring fetches long.
    writeSine(folder / "long.wav", 440, kSessionSampleRate, 120.0, 2);
    run("ffmpeg -v error -i '" + (folder / "long.wav") + "' -c:a libvorbis -q:a 4 '" + (folder / "long.ogg") + "'");
    std::ifstream in(folder / "long.ogg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::size_t fileSize = bytes.str().size();
    serveStreamDelivery(
        server,
        std::make_shared<std::map<std::string, StreamedTrackFixture>>(std::map<std::string, StreamedTrackFixture>{
            {"long", StreamedTrackFixture{"Long", "Fixture Artist", bytes.str(), 1, 120000}}}));
    signIn();
    ASSERT_GT(fileSize, 4 * static_cast<std::size_t>(SpotifyDataReader::kRingIdealFetch));
    // The deck reads through its ring, the analysis through its read-ahead window.
    std::size_t requests[2] = {};
    for (int deck : {1, 0}) {
        Ref<Error> error;
        Ref<MXFileReader> reader = offMain([&] {
            StreamFormat f = StreamFormat::renderChain();
            return fileReaderForURL(Url{"spotify:track:long"}, &f, deck ? deckOptions() : Dictionary{}, &error);
        });
        ASSERT_TRUE(reader) << error->localizedDescription();
        const std::size_t before = audioRequests(server, "long");
        EXPECT_GT(decodeAll(*reader).size(), kSessionFrames * 119);
        requests[deck] = audioRequests(server, "long") - before;
    }
    // Ideal fetches of 32 KiB after the critical start, plus a few short tails.
    EXPECT_LE(requests[1], fileSize / SpotifyDataReader::kRingIdealFetch + 4) << "the deck's reader";
    // Windows of 64 KiB, besides the opening's reads about the file's head and tail.
    EXPECT_LE(requests[0], fileSize / SpotifyDataReader::kReadAheadWindow + 12) << "the analysis reader";
    for (const auto& r : server.requests()) {
        if (r.path != "/stream/v1/tracks/long/audio") continue;
        const std::string range = r.header("range");
        const auto dash = range.find('-');
        ASSERT_NE(dash, std::string::npos) << range;
        const std::size_t from = std::stoul(range.substr(6, dash - 6)), to = std::stoul(range.substr(dash + 1));
        EXPECT_LE(to + 1 - from, static_cast<std::size_t>(SpotifyDataReader::kRingMaximum)) << range;
    }
}

TEST_F(StreamedTrackTest, TwoReadersOfATrackShareOneDataReaderUntilBothClose) {
    signIn();
    Ref<Error> error;
    auto open = [&](const Dictionary& options) {
        return offMain([&] {
            StreamFormat f = StreamFormat::renderChain();
            return Ref<MXFileReader>(SpotifyFileReader::make(kTone, &f, options, &error));
        });
    };
    Ref<MXFileReader> deck = open(deckOptions());
    Ref<MXFileReader> analysis = open({});
    ASSERT_TRUE(deck && analysis);

    EXPECT_EQ(dynamic_cast<SpotifyFileReader&>(*deck).dataReader(),
              dynamic_cast<SpotifyFileReader&>(*analysis).dataReader());
    EXPECT_EQ(server.count("GET", "/stream/v1/tracks/tone1k"), 1u);
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 1u);
    // Both read at once, each from its own position, through the one track-file reader.
    std::vector<float> byDeck, byAnalysis;
    std::thread feeder([&] { byDeck = decodeAll(*deck); });
    std::thread analyser([&] { byAnalysis = decodeAll(*analysis); });
    feeder.join();
    analyser.join();
    EXPECT_GT(byDeck.size(), kSessionFrames * 7);
    EXPECT_TRUE(byDeck == byAnalysis);

    deck = nullptr;
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 1u);
    ASSERT_TRUE(analysis->setCurrentFrame(0));
    EXPECT_TRUE(decodeAll(*analysis) == byDeck);  // the one left reads on
    analysis = nullptr;
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 0u);
}

TEST_F(StreamedTrackTest, TracksThatCannotBeStreamedFailWithTheirReason) {
    const struct {
        const char* url;
        bool signedIn;
        std::string message;
    } cases[] = {
        {"spotify:track:tone1k", false, localizedString("spotifySessionNotAvailableMsg")},
        {"spotify:track:gone", true, localizedString("spotifyTrackUnavailable")},
        {"spotify:track:nostream", true, localizedString("spotifyTrackNotStreamable")},
        {"spotify:track:banned", true, localizedString("spotifyTrackBannedByArtist")},
        {"spotify:album:tone1k", true,
         format(localizedString("Invalid Spotify track URL: %@"), "spotify:album:tone1k")},
        {"spotify:track:a/../b", true,
         format(localizedString("Invalid Spotify track URL: %@"), "spotify:track:a/../b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        signIn(c.signedIn);
        const std::size_t before = server.requests().size();
        Ref<Error> error;
        const auto started = std::chrono::steady_clock::now();
        Ref<MXFileReader> reader = offMain([&] {
            StreamFormat f = StreamFormat::renderChain();
            return fileReaderForURL(Url{c.url}, &f, deckOptions(), &error);
        });
        EXPECT_FALSE(reader);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription(), c.message);
        EXPECT_EQ(error->domain(), kSpotifyErrorDomain);
        // Refused without waiting out any time-out, and no audio asked for.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        for (std::size_t i = before; i < server.requests().size(); ++i)
            EXPECT_EQ(server.requests()[i].path.find("/audio"), std::string::npos);
    }
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 0u);
}

}  // namespace
}  // namespace mixlo::test
