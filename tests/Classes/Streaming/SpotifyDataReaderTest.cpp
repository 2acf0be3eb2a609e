// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/SpotifyFileReader.h"
#include "Classes/Streaming/SpotifyDataReader.h"
#include "StreamedTrackFixture.h"
#include "TestReaders.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

constexpr const char* kAudioPath = "/stream/v1/tracks/long/audio";

std::uint64_t rangeStart(const std::string& range) {
    std::uint64_t first = 0, last = 0;
    return std::sscanf(range.c_str(), "bytes=%" SCNu64 "-%" SCNu64, &first, &last) == 2 ? first : UINT64_MAX;
}

// What the server does to the next audio requests: fail so many of them (all
// when negative) with a status, or with a range other than the one asked
// for; and answer the one starting at `slowFrom` at a crawl.
struct Faults {
    std::mutex mutex;
    int failing = 0;
    int status = 503;
    bool otherRange = false;
    std::uint64_t slowFrom = UINT64_MAX;
    // Requests starting at or past this fail with `status`, all of them.
    std::uint64_t failFrom = UINT64_MAX;
    std::vector<double> failedAt;  // steady seconds
    // While set, replies send nothing (for a minute at most); `stalled` counts them.
    std::atomic<bool> stall{false};
    std::atomic<int> stalled{0};
};

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A track "long" of `seconds` of 440 Hz over noise (about 11 KB a second),
// whose audio requests go through `faults`.
class DataReaderTest : public StreamedTrackTest {
protected:
    void serveLong(double seconds) {
        const std::string d = std::to_string(seconds);
        const std::string rate = std::to_string(static_cast<int>(kSessionSampleRate));
        run("ffmpeg -v error -filter_complex 'sine=f=440:d=" + d + ":r=" + rate + "[a];anoisesrc=d=" + d +
            ":a=0.05:seed=37:r=" + rate + "[b];[a][b]amix,aformat=channel_layouts=stereo' -c:a libvorbis -q:a 4 '" +
            longPath() + "'");
        std::ifstream in(longPath(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto track = std::make_shared<StreamedTrackFixture>(
            StreamedTrackFixture{"Long", "Fixture Artist", bytes.str(), 1, static_cast<long long>(seconds * 1000)});
        serveStreamDelivery(server, std::make_shared<std::map<std::string, StreamedTrackFixture>>(
                                        std::map<std::string, StreamedTrackFixture>{{"long", *track}}));
        server.route("GET", kAudioPath, [track, faults = faults](const RecordedRequest& r) {
            const std::string range = r.header("range");
            std::lock_guard lock(faults->mutex);
            if (faults->failing != 0) {
                if (faults->failing > 0) --faults->failing;
                faults->failedAt.push_back(steadyNow());
                if (!faults->otherRange) return CannedReply(faults->status);
                CannedReply reply = audioReply(*track, range);
                reply.headers = {{"Content-Range", "bytes 0-0/" + std::to_string(track->file.size())}};
                return reply;
            }
            if (rangeStart(range) >= faults->failFrom) return CannedReply(faults->status);
            CannedReply reply = audioReply(*track, range);
            if (rangeStart(range) == faults->slowFrom) reply.bytesPerSecond = 20000;
            if (faults->stall) {
                ++faults->stalled;
                reply.stream = [faults, body = reply.body, sent = false](std::string& piece) mutable {
                    for (int i = 0; faults->stall && i < 6000; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    if (sent) return false;
                    piece = body;
                    sent = true;
                    return true;
                };
            }
            return reply;
        });
        fileSize = bytes.str().size();
        signIn();
    }
    std::string longPath() const { return folder / "long.ogg"; }

    Ref<MXFileReader> open(const Dictionary& options) {
        Ref<Error> error;
        Ref<MXFileReader> reader = offMain([&] {
            StreamFormat f = StreamFormat::renderChain();
            return fileReaderForURL(Url{"spotify:track:long"}, &f, options, &error);
        });
        EXPECT_TRUE(reader) << (error ? error->localizedDescription() : "");
        return reader;
    }
    std::vector<float> local() {
        StreamFormat format = StreamFormat::renderChain();
        Ref<MXFileReader> reader = fileReaderForURL(Url::fileURL(longPath()), &format, {}, nullptr);
        return reader ? decodeAll(*reader) : std::vector<float>{};
    }
    std::size_t audioRequests() const { return server.count("GET", kAudioPath); }
    // Waits until the server saw no audio request for `quiet` seconds.
    void waitForQuiet(double quiet = 0.5) {
        std::size_t seen = audioRequests();
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::duration<double>(quiet));
            if (audioRequests() == seen) return;
            seen = audioRequests();
        }
    }

    std::shared_ptr<Faults> faults = std::make_shared<Faults>();
    std::size_t fileSize = 0;
};

// A server error or an expired token is asked again after a growing pause,
// and the deck reads on as if nothing had happened.
TEST_F(DataReaderTest, TransientFailuresAreRetriedWithAGrowingPauseAndTheDeckReadsOn) {
    serveLong(60.0);
    const std::vector<float> expected = local();
    // Longer than what the ring keeps ahead of the start, so reading on needs fills.
    ASSERT_GT(fileSize, static_cast<std::size_t>(SpotifyDataReader::kRingCritical + SpotifyDataReader::kRingKeepAround +
                                                 SpotifyDataReader::kRingIdealFetch));
    for (int status : {503, 401}) {
        SCOPED_TRACE(status);
        Ref<MXFileReader> deck = open(deckOptions());
        ASSERT_TRUE(deck);
        waitForQuiet();  // the ring holds what it keeps ahead
        {
            std::lock_guard lock(faults->mutex);
            faults->failing = 5;
            faults->status = status;
            faults->failedAt.clear();
        }
        EXPECT_TRUE(decodeAll(*deck) == expected);
        EXPECT_FALSE(dynamic_cast<SpotifyFileReader&>(*deck).dataReader()->failure());
        std::lock_guard lock(faults->mutex);
        ASSERT_EQ(faults->failedAt.size(), 5u);
        // 10, 20, 40, 80 ms apart at least (a little less for the clocks' grain).
        for (std::size_t i = 1; i < faults->failedAt.size(); ++i)
            EXPECT_GE(faults->failedAt[i] - faults->failedAt[i - 1], 0.009 * (1 << (i - 1))) << i;
    }
}

// A reply that will never be right ends reading for every reader of the
// track at once, with one error object, logged once; nothing more is asked.
TEST_F(DataReaderTest, APermanentFailureIsReportedOnceToEveryReaderAndFetchingStops) {
    serveLong(60.0);
    const struct {
        int status;
        bool otherRange;
        int code;
    } cases[] = {{404, false, kStreamBadStatus}, {403, false, kStreamBadStatus}, {206, true, kStreamBadRange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.status);
        Ref<MXFileReader> deck = open(deckOptions());
        Ref<MXFileReader> analysis = open({});
        ASSERT_TRUE(deck && analysis);
        waitForQuiet();
        LogCapture log;
        {
            std::lock_guard lock(faults->mutex);
            faults->failing = -1;
            faults->status = c.status;
            faults->otherRange = c.otherRange;
        }
        // The deck reads past what its ring keeps ahead: the fill fails, and
        // the deck's next read fails with it although its ring still holds bytes.
        decodeAll(*deck);
        EXPECT_LT(dynamic_cast<SpotifyFileReader&>(*deck).filePosition(),
                  SpotifyDataReader::kRingKeepAround + SpotifyDataReader::kRingIdealFetch);
        Ref<SpotifyDataReader> data = dynamic_cast<SpotifyFileReader&>(*deck).dataReader();
        const Ref<Error> failure = data->failure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->domain(), kSpotifyErrorDomain);
        EXPECT_EQ(failure->code(), c.code);
        EXPECT_EQ(failure->localizedDescription(), streamErrorMessage(c.code));

        // The analysis fails at its next read, from its own position, without asking.
        const std::size_t asked = audioRequests();
        const double before = steadyNow();
        analysis->setCurrentFrame(static_cast<std::int64_t>(kSessionSampleRate * 20));
        EXPECT_TRUE(decodeAll(*analysis).empty());
        EXPECT_LT(steadyNow() - before, 1.0);
        EXPECT_EQ(dynamic_cast<SpotifyFileReader&>(*analysis).dataReader()->failure(), failure);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(audioRequests(), asked);  // the fetcher stopped rather than spinning
        EXPECT_EQ(log.count("Spotify track file reader error"), 1u);
        std::lock_guard lock(faults->mutex);
        faults->failing = 0;
        faults->otherRange = false;
    }
}

// A reply that will never be right while the decoder opens the stream (it
// reads the file's end): the loader's message is the stream's own error, not
// the decoder's.
TEST_F(DataReaderTest, APermanentFailureWhileOpeningIsTheLoadersMessage) {
    serveLong(60.0);
    {
        std::lock_guard lock(faults->mutex);
        faults->failFrom = SpotifyDataReader::kReadAheadWindow;
        faults->status = 404;
    }
    Ref<Error> error;
    Ref<MXFileReader> reader = offMain([&] {
        StreamFormat f = StreamFormat::renderChain();
        return fileReaderForURL(Url{"spotify:track:long"}, &f, deckOptions(), &error);
    });
    EXPECT_FALSE(reader);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kSpotifyErrorDomain);
    EXPECT_EQ(error->code(), kStreamBadStatus);
    EXPECT_EQ(error->localizedDescription(), streamErrorMessage(kStreamBadStatus));
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 0u);
}

// The deck jumps to where its ring holds nothing and the server stops
// sending: the deck's read waits on a stuck fetch. Unloading tells the reader
// to give up; the waiting read ends and the reader goes without waiting for
// the fetch (which would hold a minute here, and 20 s at least in the field).
TEST_F(DataReaderTest, UnloadingTheDeckEndsAReadWaitingOnAStuckFetch) {
    serveLong(120.0);
    Ref<MXFileReader> deck = open(deckOptions());
    ASSERT_TRUE(deck);
    waitForQuiet();
    faults->stall = true;
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        deck->setCurrentFrame(static_cast<std::int64_t>(kSessionSampleRate * 90));
        decodeAll(*deck);
        done = true;
    });
    for (int i = 0; faults->stalled == 0 && i < 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(faults->stalled, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);

    deck->abortReads();
    // Guards against a hang, far below the stall: the transfer's callback
    // is asked about once a second while nothing arrives.
    for (int i = 0; !done && i < 500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done);
    feeder.join();
    const double before = steadyNow();
    deck = nullptr;
    EXPECT_LT(steadyNow() - before, 5.0);
    EXPECT_EQ(SpotifyDataReader::registeredCount(), 0u);
    faults->stall = false;
}

// While an analysis request crawls, the deck reads near the end of what its
// ring holds (a fill for there is due) and then jumps far ahead: the fill for
// the old position goes out before the jump or not at all, and the deck's
// bytes at the new position come without waiting for the analysis.
TEST_F(DataReaderTest, NoFetchForTheOldPositionGoesOutAfterAJump) {
    serveLong(120.0);
    // The ring holds [0, critical + keep-around) once quiet; the analysis
    // reads beyond it, so from the server.
    constexpr std::uint64_t kHeld = SpotifyDataReader::kRingCritical + SpotifyDataReader::kRingKeepAround;
    constexpr std::uint64_t kNearEnd = 270000, kAnalysisAt = 450000, kJumpTo = 650000;
    ASSERT_GT(fileSize, kJumpTo + kHeld);
    {
        std::lock_guard lock(faults->mutex);
        faults->slowFrom = kAnalysisAt;
    }
    Ref<Error> error;
    Ref<SpotifyDataReader> data =
        offMain([&] { return SpotifyDataReader::dataReaderForURL(Url{"spotify:track:long"}, &error); });
    ASSERT_TRUE(data) << error->localizedDescription();
    int deck = 0, analysisReader = 0;
    data->registerHighPriorityReader(&deck);
    std::vector<char> bytes(4096);
    std::uint64_t n = 40;
    ASSERT_TRUE(data->readDataIntoBuffer(bytes.data(), 0, &n, SpotifyDataReader::kReadHighPriority, &deck));
    waitForQuiet();

    // About 3 s for 60 000 bytes; plain reads wait for the deck's fetcher to be quiet.
    std::thread analysis([&] {
        std::vector<char> slow(60000);
        std::uint64_t count = slow.size();
        EXPECT_TRUE(data->readDataIntoBuffer(slow.data(), kAnalysisAt, &count, 0, &analysisReader));
        EXPECT_EQ(count, slow.size());
    });
    auto seen = [&](double seconds, auto predicate) {
        for (int i = 0; i < seconds * 100; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            for (const auto& r : server.requests())
                if (r.path == kAudioPath && predicate(rangeStart(r.header("range")))) return true;
        return false;
    };
    ASSERT_TRUE(seen(3.0, [&](std::uint64_t from) { return from == kAnalysisAt; }));
    n = 40;
    ASSERT_TRUE(data->readDataIntoBuffer(bytes.data(), kNearEnd, &n, SpotifyDataReader::kReadHighPriority, &deck));
    // The fill that read asked for goes out at once, beside the crawling request.
    EXPECT_TRUE(seen(0.4, [&](std::uint64_t from) {
        return from >= kHeld && from != kAnalysisAt && from < kJumpTo / 2 + kHeld / 2;
    }));
    waitForQuiet(0.3);  // the ring is filled ahead of that position (the crawl goes on)
    const std::size_t atJump = server.requests().size();
    const double jumped = steadyNow();
    n = bytes.size();
    ASSERT_TRUE(data->readDataIntoBuffer(bytes.data(), kJumpTo, &n, SpotifyDataReader::kReadHighPriority, &deck));
    const double landed = steadyNow() - jumped;
    std::ifstream in(longPath(), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(bytes.data(), n), file.substr(kJumpTo, n));
    analysis.join();
    EXPECT_LT(landed, 0.5) << "the jump waited for the crawling request";

    const auto all = server.requests();
    for (std::size_t i = atJump; i < all.size(); ++i) {
        if (all[i].path != kAudioPath) continue;
        const std::uint64_t from = rangeStart(all[i].header("range"));
        EXPECT_GE(from + SpotifyDataReader::kRingCritical, kJumpTo) << all[i].header("range");
    }
    data->unregisterHighPriorityReader(&deck);
    data->unregisterReader();
}

}  // namespace
}  // namespace mixlo::test
