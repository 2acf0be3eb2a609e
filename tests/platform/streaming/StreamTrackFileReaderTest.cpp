// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/streaming/StreamTrackFileReader.h"
#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {
namespace {

enum class Mode {
    Normal,
    Overlong,
    OtherStart,
    WholeFile,
    SizeChanges,
    Status401,
    Status404,
    Status503,
    Dropped,
    Stalled,
    Trickle
};

// Serves a file of random bytes at /stream/v1/tracks/t1/audio, honouring
// Range as `mode` says.
class TrackFileTest : public ::testing::Test {
protected:
    TrackFileTest() {
        std::mt19937 random(37);
        file.resize(300 * 1024);
        for (auto& c : file) c = static_cast<char>(random());
        server.route("GET", "/stream/v1/tracks/t1/audio", [this](const RecordedRequest& r) { return answer(r); });
    }
    ~TrackFileTest() override {
        release = true;
        server.stop();
    }

    CannedReply answer(const RecordedRequest& r) {
        const std::string range = r.header("range");
        const auto dash = range.find('-');
        std::uint64_t first = std::stoull(range.substr(6, dash - 6));
        std::uint64_t last = std::min<std::uint64_t>(std::stoull(range.substr(dash + 1)), file.size() - 1);
        std::uint64_t size = file.size();
        const Mode m = mode;
        if (m == Mode::Status401) return CannedReply(401);
        if (m == Mode::Status404) return CannedReply(404);
        if (m == Mode::Status503) return CannedReply(503);
        if (m == Mode::WholeFile) return CannedReply(200, file, {}, "audio/ogg");
        if (m == Mode::SizeChanges) size += 1;
        if (m == Mode::OtherStart) first += 1;
        std::string body = file.substr(first, last - first + 1);
        if (m == Mode::Overlong) body += "x";
        const std::string contentRange =
            "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
        CannedReply reply(206, {}, {{"Content-Range", contentRange}}, "audio/ogg");
        if (m == Mode::Trickle) {
            // The whole range, a few bytes twice a second.
            auto sent = std::make_shared<std::size_t>(0);
            reply.stream = [this, sent, body](std::string& piece) {
                if (*sent > 0)
                    for (int i = 0; !release && i < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (release || *sent >= body.size()) return false;
                piece = body.substr(*sent, 4);
                *sent += piece.size();
                return true;
            };
            return reply;
        }
        if (m == Mode::Dropped || m == Mode::Stalled) {
            // Half the range, then the reply ends early or stops sending.
            auto sent = std::make_shared<bool>(false);
            body.resize(body.size() / 2);
            reply.stream = [this, sent, body, m](std::string& piece) {
                if (!*sent) {
                    *sent = true;
                    piece = body;
                    return true;
                }
                for (int i = 0; m == Mode::Stalled && !release && i < 3000; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return false;
            };
            return reply;
        }
        reply.body = body;
        return reply;
    }

    std::unique_ptr<StreamTrackFileReader> open(int bitrate = 2, long deadlineSeconds = 15) {
        StreamTrackFileReader::Options options;
        options.bitrate = bitrate;
        options.stallSeconds = 1;
        options.fetchDeadlineSeconds = deadlineSeconds;
        int error = -1;
        auto reader = StreamTrackFileReader::create(
            {server.base(), TestCertificates::forProgram().trusted.caFile}, "t1", [this] { return currentToken(); },
            options, &error);
        EXPECT_EQ(error, kStreamOK);
        return reader;
    }
    std::string currentToken() {
        std::lock_guard lock(mutex);
        return token;
    }

    std::string file;
    LoopbackServer server;
    std::atomic<Mode> mode{Mode::Normal};
    std::atomic<bool> release{false};
    std::mutex mutex;
    std::string token = "token-1";
};

TEST_F(TrackFileTest, ReadsAskForTheirRangeWithTheTokenOfTheMomentAndFollowSeeks) {
    auto reader = open(2);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->read(nullptr, 10), 0u);  // not ready yet: nothing asked
    EXPECT_EQ(server.requests().size(), 0u);
    ASSERT_TRUE(reader->isReady());
    EXPECT_EQ(reader->size(), file.size());
    EXPECT_EQ(reader->position(), 0u);

    std::string whole(file.size(), '\0');
    std::size_t at = 0;
    for (std::size_t chunk : {40u, 70000u, 100000u, 1000000u}) {
        const std::size_t n = reader->read(whole.data() + at, std::min(chunk, whole.size() - at));
        at += n;
        if (chunk == 70000u) {
            std::lock_guard lock(mutex);
            token = "token-2";  // refreshed between two reads
        }
    }
    EXPECT_EQ(at, file.size());
    EXPECT_TRUE(whole == file);
    EXPECT_EQ(reader->read(whole.data(), 10), 0u);  // at the end: nothing asked

    ASSERT_TRUE(reader->seek(200000));
    char bytes[16];
    ASSERT_EQ(reader->read(bytes, sizeof bytes), sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), file.substr(200000, 16));
    EXPECT_FALSE(reader->seek(file.size() + 1));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 6u);  // the probe, four reads (the last one short), the read after the seek
    const char* expected[] = {"bytes=0-0",          "bytes=0-39",          "bytes=40-70039",
                              "bytes=70040-170039", "bytes=170040-307199", "bytes=200000-200015"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].header("range"), expected[i]);
        EXPECT_EQ(seen[i].query.find("bitrate")->second, "2");
        EXPECT_EQ(seen[i].header("authorization"), i <= 2 ? "Bearer token-1" : "Bearer token-2") << i;
    }
    EXPECT_EQ(reader->errorState(), kStreamOK);

    // A new reader's first read learns the size with the same request.
    auto fresh = open(2);
    char tail[100];
    ASSERT_EQ(fresh->readAt(file.size() - 50, tail, sizeof tail), 50u);
    EXPECT_TRUE(fresh->isReady());
    EXPECT_EQ(fresh->size(), file.size());
    EXPECT_EQ(fresh->position(), file.size());
    EXPECT_EQ(std::string(tail, 50), file.substr(file.size() - 50));
    ASSERT_EQ(server.requests().size(), seen.size() + 1);
    EXPECT_EQ(server.requests().back().header("range"),
              "bytes=" + std::to_string(file.size() - 50) + "-" + std::to_string(file.size() + 49));
}

// Replies that say "not now": a dropped or stalled reply, a server error, an
// expired token.
TEST_F(TrackFileTest, ATransientFailureAnswersWhatArrivedAndTheNextReadGoesOn) {
    const struct {
        Mode mode;
        std::size_t arrived;
    } cases[] = {{Mode::Dropped, 500}, {Mode::Stalled, 500}, {Mode::Status503, 0}, {Mode::Status401, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mode = Mode::Normal;
        auto reader = open();
        ASSERT_TRUE(reader->isReady());
        mode = c.mode;
        std::string got(1000, '\0');
        const std::size_t n = reader->read(got.data(), got.size());
        EXPECT_EQ(n, c.arrived);
        EXPECT_EQ(reader->position(), c.arrived);
        EXPECT_EQ(reader->errorState(), kStreamOK);
        mode = Mode::Normal;
        ASSERT_EQ(reader->read(got.data() + n, got.size() - n), got.size() - n);
        EXPECT_TRUE(got == file.substr(0, 1000));
    }
}

TEST_F(TrackFileTest, RepliesOtherThanTheRangeAskedForEndTheReaderForGood) {
    const struct {
        Mode mode;
        int error;
    } cases[] = {
        {Mode::Overlong, kStreamBadRange},       {Mode::OtherStart, kStreamBadRange},
        {Mode::WholeFile, kStreamBadStatus},     {Mode::Status404, kStreamBadStatus},
        {Mode::SizeChanges, kStreamSizeChanged},
    };
    for (const auto& c : cases) {
        mode = Mode::Normal;
        auto reader = open();
        ASSERT_TRUE(reader->isReady());
        mode = c.mode;
        std::string got(64 * 1024, '\0');
        EXPECT_EQ(reader->read(got.data(), got.size()), 0u) << static_cast<int>(c.mode);
        EXPECT_EQ(reader->errorState(), c.error) << static_cast<int>(c.mode);
        EXPECT_EQ(reader->position(), 0u);
        mode = Mode::Normal;
        const std::size_t before = server.requests().size();
        EXPECT_EQ(reader->read(got.data(), got.size()), 0u);
        EXPECT_FALSE(reader->isReady());
        EXPECT_EQ(server.requests().size(), before);  // nothing more is asked
    }
}

// Content-Range values from a hostile server, answered to the first read.
TEST_F(TrackFileTest, HostileRangeHeadersAndEndlessBodiesStopTheReaderCleanly) {
    const struct {
        const char* name;
        std::string contentRange;
        bool endless;
        int error;
    } cases[] = {
        {"missing", "", false, kStreamBadRange},
        {"reversed", "bytes 9-0/307200", false, kStreamBadRange},
        {"past the size", "bytes 0-307200/307200", false, kStreamBadRange},
        {"overflowing numbers", "bytes 0-99999999999999999999/99999999999999999999", false, kStreamBadRange},
        {"negative", "bytes -1-9/307200", false, kStreamBadRange},
        {"negative size", "bytes 0-9/-307200", false, kStreamBadRange},
        {"other unit", "items 0-9/307200", false, kStreamBadRange},
        {"NUL inside", std::string("bytes 0-9\0/307200", 18), false, kStreamBadRange},
        {"endless body", "bytes 0-9/307200", true, kStreamBadRange},
        {"size of 2^64 - 1", "bytes 0-9/18446744073709551615", false, kStreamSizeTooLarge},
        {"size just past the maximum", "bytes 0-9/" + std::to_string(kStreamMaximumFileSize + 1), false,
         kStreamSizeTooLarge},
    };
    for (const auto& c : cases) {
        mode = Mode::Normal;
        auto reader = open();
        ASSERT_TRUE(reader->isReady());
        server.route("GET", "/stream/v1/tracks/t1/audio", [&](const RecordedRequest&) {
            CannedReply reply(206, "0123456789", {}, "audio/ogg");
            if (!c.contentRange.empty()) reply.headers.emplace_back("Content-Range", c.contentRange);
            if (c.endless)
                reply.stream = [](std::string& piece) {
                    piece.assign(64 * 1024, 'x');
                    return true;
                };
            return reply;
        });
        char got[10];
        EXPECT_EQ(reader->read(got, sizeof got), 0u) << c.name;
        EXPECT_EQ(reader->errorState(), c.error) << c.name;
        EXPECT_EQ(reader->position(), 0u) << c.name;
        server.route("GET", "/stream/v1/tracks/t1/audio", [this](const RecordedRequest& r) { return answer(r); });
    }
}

// A size past any song in the very first reply never makes the reader ready.
TEST_F(TrackFileTest, AnAbsurdSizeNeverMakesTheReaderReady) {
    for (const char* contentRange : {"bytes 0-0/18446744073709551615", "bytes */18446744073709551615"}) {
        auto reader = open();
        server.route("GET", "/stream/v1/tracks/t1/audio", [&](const RecordedRequest&) {
            return CannedReply(contentRange[6] == '*' ? 416 : 206, "0", {{"Content-Range", contentRange}}, "audio/ogg");
        });
        EXPECT_FALSE(reader->isReady()) << contentRange;
        EXPECT_FALSE(reader->hasSize()) << contentRange;
        EXPECT_EQ(reader->errorState(), kStreamSizeTooLarge) << contentRange;
    }
}

// A server that sends a correct reply at a trickle: a request ends at its
// deadline with what arrived, the reader going on; abort() ends one at once
// and the reader for good.
TEST_F(TrackFileTest, ATrickleEndsAtTheDeadlineAndAbortEndsARequestAtOnce) {
    auto reader = open(2, 1);
    ASSERT_TRUE(reader->isReady());
    mode = Mode::Trickle;
    std::string got(1000, '\0');
    const std::size_t n = reader->read(got.data(), got.size());
    EXPECT_LT(n, got.size());
    EXPECT_TRUE(got.substr(0, n) == file.substr(0, n));
    EXPECT_EQ(reader->errorState(), kStreamOK);
    EXPECT_EQ(reader->position(), n);

    mode = Mode::Normal;
    auto patient = open(2, 600);
    ASSERT_TRUE(patient->isReady());
    mode = Mode::Trickle;
    const std::size_t asked = server.requests().size();
    std::atomic<bool> done{false};
    std::thread reading([&] {
        patient->read(got.data(), got.size());
        done = true;
    });
    // Under way: the request went out and bytes trickle in.
    for (int i = 0; server.requests().size() == asked && i < 1000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    patient->abort();
    // A guard against a hang, far below the deadline: libcurl asks its
    // progress callback about once a second while nothing arrives.
    for (int i = 0; !done && i < 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done);
    reading.join();
    EXPECT_EQ(patient->errorState(), kStreamAborted);
    const std::size_t before = server.requests().size();
    EXPECT_EQ(patient->read(got.data(), got.size()), 0u);
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(TrackFileTest, OnlyTrackIdsOpenAReader) {
    for (const char* id : {"", "a/b", "a b", "../x", "t1?bitrate=9", "\xc3\xa9", "a%2Fb"}) {
        int error = 0;
        EXPECT_FALSE(StreamTrackFileReader::create({server.base(), ""}, id, {}, {}, &error)) << id;
        EXPECT_EQ(error, kStreamNoTrackFileReader);
    }
    int error = 0;
    EXPECT_FALSE(StreamTrackFileReader::create({server.base(), ""}, std::string(65, 'a'), {}, {}, &error));
    EXPECT_TRUE(StreamTrackFileReader::create({server.base(), ""}, std::string(64, 'a'), {}, {}, &error));
}

TEST_F(TrackFileTest, AServerOfAnotherAuthorityIsNeverAsked) {
    LoopbackServer other(TestCertificates::forProgram().other);
    other.route("GET", "/stream/v1/tracks/t1/audio", [this](const RecordedRequest& r) { return answer(r); });
    int error = 0;
    auto reader = StreamTrackFileReader::create(
        {other.base(), TestCertificates::forProgram().trusted.caFile}, "t1", [] { return std::string("secret"); }, {},
        &error);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->isReady());
    EXPECT_EQ(other.requests().size(), 0u);
}

}  // namespace
}  // namespace mixlo::test
