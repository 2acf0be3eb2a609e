// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "AudioFixtures.h"
#include "MixloTestPaths.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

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
    std::size_t n = 0;
    for (const auto& r : server.requests())
        if (r.path == "/stream/v1/tracks/tone1k/audio") ++n;
    return n;
}

// A profile signed in by the sign-in program; MixloApp, given a streamed
// track's address, logs the stream in with the stored session, looks the
// track up and streams it onto a deck, reading on past its headers.
TEST(StreamedTrackLaunch, MixloAppPlaysAStreamedTracksAddressOnASignedInProfile) {
    TempFolder folder;
    LoopbackServer api, tokens, stream;
    api.route("GET", "/authorize", [](const RecordedRequest& r) {
        const std::string location =
            r.query.find("redirect_uri")->second + "?code=the-code&state=" + r.query.find("state")->second;
        return CannedReply(302, "", {{"Location", location}}, "text/html");
    });
    tokens.route("POST", "/api/spotify/v1/swap", [](const RecordedRequest&) {
        return CannedReply(200, R"({"access_token":"access-1","token_type":"Bearer","refresh_token":"refresh-1",)"
                                R"("expires_in":3600})");
    });
    api.route("GET", "/v1/me", [](const RecordedRequest&) {
        return CannedReply(200, R"({"type":"user","id":"u1","uri":"spotify:user:u1","country":"SE"})");
    });
    api.route("GET", "/v1/tracks", [](const RecordedRequest& r) {
        nlohmann::json track = {
            {"type", "track"},      {"id", "tone1k"},      {"uri", "spotify:track:tone1k"},     {"name", "Tone"},
            {"duration_ms", 20000}, {"is_playable", true}, {"artists", nlohmann::json::array()}};
        const bool known = r.query.count("ids") && r.query.find("ids")->second == "tone1k";
        return CannedReply(200, nlohmann::json{{"tracks", {known ? track : nlohmann::json()}}}.dump());
    });
    writeSine(folder / "tone.wav", 1000, kSessionSampleRate, 20.0, 2);
    run("ffmpeg -v error -i '" + (folder / "tone.wav") + "' -c:a libvorbis -q:a 4 '" + (folder / "tone.ogg") + "'");
    auto tracks = std::make_shared<std::map<std::string, StreamedTrackFixture>>();
    (*tracks)["tone1k"] = StreamedTrackFixture{"Tone", "Fixture Artist", readBytes(folder / "tone.ogg"), 1, 20000};
    serveStreamDelivery(stream, tracks);

    const std::string config = folder / "Streaming.json";
    std::ofstream(config) << nlohmann::json{
        {"webApi", api.base()},
        {"accounts", api.base()},
        {"tokenService", tokens.base()},
        {"streamDelivery", stream.base()},
        {"webPlayer", "https://open.example"},
        {"caFile", TestCertificates::forProgram().trusted.caFile},
        {"signingKey",
         "0123456789abcdef"}}.dump();
    ::chmod(config.c_str(), 0600);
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
    // Playing: the deck reads on past the stream's headers.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (audioRequests(stream) < 12 && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(audioRequests(stream), 12u) << readBytes(folder / "app.err");
    const int status = stopProcess(app, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readBytes(folder / "app.err");

    // The stream logged in with the web session's user and token.
    ASSERT_EQ(stream.count("POST", "/stream/v1/login"), 1u);
    for (const auto& r : stream.requests())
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
