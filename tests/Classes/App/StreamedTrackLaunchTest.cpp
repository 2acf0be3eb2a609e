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
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/Value.h"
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
// track up and streams it onto a deck, reading on past its headers, and the
// running set it leaves holds the streamed track as played on that deck.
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

    // With debug lines on, the program says when the running set takes a played
    // track, which is when it may be stopped; it says nothing secret meanwhile.
    const auto appEnvironment = environmentWith({{"MIXLO_HOME", folder / "home"},
                                                 {"MIXLO_STREAMING_CONFIG", config},
                                                 {"MIXLO_AUDIO_DEVICE", "null"},
                                                 {"MIXLO_DEBUG_LOG", "1"},
                                                 {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                 {"XDG_RUNTIME_DIR", folder.path()}});
    const pid_t app = spawnProcess({MIXLO_APP_PATH, "--headless", "spotify:track:tone1k"},
                                   {folder / "app.out", folder / "app.err"}, appEnvironment);
    ASSERT_GT(app, 0);
    // Playing: the readers fetch the whole file, past the stream's headers,
    // and the running set takes the track.
    const std::uint64_t fileSize = fs::file_size(folder / "tone.ogg");
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    auto played = [&] { return readBytes(folder / "app.err").find("History: 'Tone' was played") != std::string::npos; };
    while ((audioReadUpTo(service.stream, fileSize) < fileSize || !played()) &&
           std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audioReadUpTo(service.stream, fileSize), fileSize) << readBytes(folder / "app.err");
    EXPECT_TRUE(played()) << readBytes(folder / "app.err");
    // The running set reaches the disk while the program runs, not only when it quits.
    const fs::path sets = folder / "home/Documents/.quendra/Sets";
    auto setWritten = [&] {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(sets, ec))
            if (entry.path().extension() == ".plist" && entry.path().filename() != "Index.plist" &&
                readBytes(entry.path()).find("spotify:track:tone1k") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(setWritten, 10.0)) << "no set file while the program runs";
    const int status = stopProcess(app, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readBytes(folder / "app.err");

    // The stream logged in with the web session's user and token.
    ASSERT_EQ(service.stream.count("POST", "/stream/v1/login"), 1u);
    for (const auto& r : service.stream.requests())
        if (r.path == "/stream/v1/login") {
            EXPECT_EQ(r.form.at("user"), "u1");
            EXPECT_EQ(r.header("authorization"), "Bearer access-1");
        }
    // The running set it left: the streamed track played on deck 2 (the
    // inactive deck at launch), its stored form read back by another program.
    std::vector<Dictionary> entries;
    std::error_code unlisted;
    for (const auto& entry : fs::directory_iterator(folder / "home/Documents/.quendra/Sets", unlisted))
        if (entry.path().filename() != "Index.plist") {
            const Value tracks = PropertyList::readFile(entry.path().string()).dictionaryValue().get("tracks");
            for (const Value& track : tracks.arrayValue()) entries.push_back(track.dictionaryValue());
        }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("Persistent ID").stringValue(), "spotify:track:tone1k");
    EXPECT_EQ(entries[0].get("Playback Deck Number").int64Value(), 2);
    const Value archivedObject = entries[0].get("Archived Object");
    const Data& archived = archivedObject.dataValue();
    const std::string archivePath = folder / "archive.plist";
    std::ofstream(archivePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(archived.data()), static_cast<std::streamsize>(archived.size()));
    const std::string archive = commandOutput("plistutil -i '" + archivePath + "' -o - -f xml");
    EXPECT_NE(archive.find("<key>class</key>\n\t<string>MXSpotifyMediaObjectTrack</string>"), std::string::npos)
        << archive;
    EXPECT_NE(archive.find("<key>spotifyTrack</key>"), std::string::npos) << archive;
    EXPECT_NE(archive.find("<string>spotify:track:tone1k</string>"), std::string::npos) << archive;

    // Nothing secret reached the program's output.
    const std::string errors = readBytes(folder / "app.err") + readBytes(folder / "app.out");
    for (const char* secret : {"access-1", "refresh-1", "the-code"}) EXPECT_EQ(errors.find(secret), std::string::npos);
}

}  // namespace
}  // namespace mixlo::test
