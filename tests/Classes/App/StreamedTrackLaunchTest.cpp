// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MixloTestPaths.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/LoopbackStreamingService.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::size_t audioRequests(const LoopbackServer& server) {
    return server.count("GET", LoopbackStreamingService::kToneAudioPath);
}

// The first byte past the furthest audio range asked for: the whole file once
// it reaches the file's size. Counting requests would say less, since their
// size depends on how far the readers fetch ahead.
std::uint64_t audioReadUpTo(const LoopbackServer& server, std::uint64_t fileSize) {
    std::uint64_t end = 0;
    for (const auto& r : server.requests()) {
        if (r.path != LoopbackStreamingService::kToneAudioPath) continue;
        const std::string range = r.header("range");
        const auto dash = range.find('-');
        if (range.rfind("bytes=", 0) != 0 || dash == std::string::npos || dash + 1 == range.size()) continue;
        end = std::max<std::uint64_t>(end, std::stoull(range.substr(dash + 1)) + 1);
    }
    return std::min(end, fileSize);
}

// A profile signed in by the sign-in program; MixloApp, given a streamed
// track's address, logs the stream in with the stored session, looks the
// track up and streams it onto a deck, reading on past its headers.
TEST(StreamedTrackLaunch, MixloAppPlaysAStreamedTracksAddressOnASignedInProfile) {
    TempFolder folder;
    LoopbackStreamingService service(folder.path());
    const std::string config = service.writeConfiguration(folder.path());
    fs::create_directories(folder / "home");
    const auto environment = environmentWith({{"MIXLO_HOME", folder / "home"},
                                              {"MIXLO_STREAMING_CONFIG", config},
                                              {"MIXLO_AUDIO_DEVICE", "null"},
                                              {"DBUS_SESSION_BUS_ADDRESS", ""},
                                              {"XDG_RUNTIME_DIR", folder.path()}});
    const std::string signIn = std::string(MIXLO_TEST_BINARY_DIR) + "/tests/support/streaming/streaming_sign_in";
    const pid_t signing =
        spawnProcess({signIn, "sign-in"}, {folder / "sign-in.txt", folder / "sign-in.err"}, environment);
    auto signed_ = waitForExit(signing, 120);
    if (!signed_) stopProcess(signing, SIGKILL);
    ASSERT_TRUE(signed_ && WIFEXITED(*signed_) && WEXITSTATUS(*signed_) == 0) << readBytes(folder / "sign-in.err");

    const pid_t app = spawnProcess({MIXLO_APP_PATH, "--headless", "spotify:track:tone1k"},
                                   {folder / "app.out", folder / "app.err"}, environment);
    ASSERT_GT(app, 0);
    // Playing: the readers fetch the whole file, past the stream's headers.
    const std::uint64_t fileSize = fs::file_size(folder / "tone.ogg");
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (audioReadUpTo(service.stream, fileSize) < fileSize && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audioReadUpTo(service.stream, fileSize), fileSize) << readBytes(folder / "app.err");
    EXPECT_GE(audioRequests(service.stream), 2u);
    const int status = stopProcess(app, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readBytes(folder / "app.err");

    // The stream logged in with the web session's user and token.
    ASSERT_EQ(service.stream.count("POST", "/stream/v1/login"), 1u);
    for (const auto& r : service.stream.requests())
        if (r.path == "/stream/v1/login") {
            EXPECT_EQ(r.form.at("user"), "u1");
            EXPECT_EQ(r.header("authorization"), "Bearer access-1");
        }
    // Nothing secret reached the program's output.
    const std::string errors = readBytes(folder / "app.err") + readBytes(folder / "app.out");
    for (const char* secret : {"access-1", "refresh-1", "the-code"}) EXPECT_EQ(errors.find(secret), std::string::npos);
}

}  // namespace
}  // namespace mixlo::test
