// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/Streaming/QOSPSession.h"
#include "TestReaders.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

namespace mixlo::test {

// A stream-delivery server with a 1 kHz tone as track "tone1k" (and copies
// of it under other availabilities), and the shared streaming session
// logged in to it.
class StreamedTrackTest : public ::testing::Test {
protected:
    StreamedTrackTest() {
        writeSine(folder / "tone.wav", 1000, kSessionSampleRate, 8.0, 2);
        run("ffmpeg -v error -i '" + (folder / "tone.wav") + "' -c:a libvorbis -q:a 4 '" + localPath() + "'");
        std::ifstream in(localPath(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto tracks = std::make_shared<std::map<std::string, StreamedTrackFixture>>();
        for (auto [id, availability] : {std::pair{"tone1k", 1}, {"gone", 0}, {"nostream", 2}, {"banned", 3}})
            (*tracks)[id] = StreamedTrackFixture{"Tone", "Fixture Artist", bytes.str(), availability, 8000};
        serveStreamDelivery(server, tracks);
    }
    ~StreamedTrackTest() override { QOSPSession::setSharedSession(nullptr); }

    std::string localPath() const { return folder / "tone.ogg"; }

    // A session on the server, logged in unless told otherwise, shared.
    Ref<QOSPSession> signIn(bool login = true) {
        auto session = make<QOSPSession>(StreamDelivery{server.base(), TestCertificates::forProgram().trusted.caFile},
                                         std::make_shared<HttpClient>());
        QOSPSession::setSharedSession(session);
        if (login) {
            session->attemptLoginWithUserName("u1", "stream-token");
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return session->isLoaded(); }, 60));
        }
        return session;
    }

    // Runs `open` off the main thread (opening waits on the main run loop) until it returns.
    template <class F>
    auto offMain(F open) {
        using Result = decltype(open());
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto result = std::make_shared<Result>();
        std::thread worker([&open, done, result] {
            *result = open();
            *done = true;
            RunLoop::main().dispatchAsync([] {});  // wakes the main loop to see it
        });
        RunLoop::main().runUntil([&] { return done->load(); }, 120);
        worker.join();
        return *result;
    }

    TempFolder folder;
    LoopbackServer server;
};

// A deck's reader's options: real time.
inline Dictionary deckOptions() {
    Dictionary options;
    options.set(MXFileReaderOptionIsRealTime, Value(true));
    return options;
}

// The left channel from the reader's current frame until it ends or fails.
inline std::vector<float> decodeAll(MXFileReader& reader) {
    std::vector<float> samples;
    StereoBuffer out(4096);
    for (;;) {
        std::uint32_t n = 4096;
        out.list.buffers[0].dataByteSize = out.list.buffers[1].dataByteSize = 4096 * 4;
        if (!reader.readAudioIntoBuffer(&out.list, &n) || n == 0) break;
        samples.insert(samples.end(), out.left.begin(), out.left.begin() + n);
    }
    return samples;
}

}  // namespace mixlo::test
