// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/store/StoreFixtures.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/audio/AudioTypes.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo::test {

namespace {

constexpr const char* kManifest = "SHA256SUMS";

struct Artwork {
    int height;
    const char* colour;
};
constexpr Artwork kArtwork[] = {{55, "0xC03020"}, {60, "0x20A040"}, {100, "0x2050C0"}, {170, "0xE0B020"}};

std::string inQuotes(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("store fixtures: failed: " + command);
}

}  // namespace

const std::vector<std::string>& StoreFixtures::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n{"video.mp4", "tampered.mp4"};
        for (const auto& a : kArtwork) n.push_back("art-" + std::to_string(a.height) + ".png");
        return n;
    }();
    return all;
}

StoreFixtures::StoreFixtures(std::string folder) : folder_(std::move(folder)) {
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y ";
    run(ffmpeg + "-f lavfi -i testsrc2=s=320x180:r=25:d=3 -f lavfi -i sine=frequency=660:sample_rate=" +
        std::to_string(static_cast<int>(kSessionSampleRate)) +
        ":duration=3 "
        "-c:v mpeg4 -q:v 4 -c:a aac -b:a 128k -shortest " +
        inQuotes(path("video.mp4")));
    std::string video = readTextFile(path("video.mp4"));
    if (video.size() < 4096 || video.compare(4, 4, "ftyp") != 0)
        throw std::runtime_error("store fixtures: ffmpeg made no MP4");
    // A byte of the media data, far from the boxes a reader checks first.
    video[video.size() / 2] = static_cast<char>(video[video.size() / 2] ^ 0x5a);
    writeTextFile(path("tampered.mp4"), video);
    for (const auto& a : kArtwork) {
        const std::string side = std::to_string(a.height);
        run(ffmpeg + "-f lavfi -i color=c=" + a.colour + ":s=" + side + "x" + side + ",format=rgb24 -frames:v 1 " +
            inQuotes(path("art-" + side + ".png")));
    }
    std::string list;
    for (const auto& name : names()) list += " " + inQuotes(name);
    run("cd " + inQuotes(folder_) + " && sha256sum" + list + " > " + kManifest);
}

const StoreFixtures& StoreFixtures::forProgram() {
    static const StoreFixtures fixtures = [] {
        const std::string folder = TempFolder::forProgram() / "store-fixtures";
        run("mkdir -p " + inQuotes(folder));
        return StoreFixtures(folder);
    }();
    return fixtures;
}

std::string StoreFixtures::sha256(const std::string& name) const {
    std::istringstream manifest(readTextFile(path(kManifest)));
    std::string sum, listed;
    while (manifest >> sum >> listed)
        if (listed == name || listed == "*" + name) return sum;
    return {};
}

std::string StoreFixtures::verify(const std::string& folder) {
    return commandOutput("cd " + inQuotes(folder) + " && sha256sum --quiet -c " + kManifest + " 2>&1");
}

std::string StoreFixtures::bytes(const std::string& name) const {
    const std::string sum = sha256(name);
    if (sum.empty()) throw std::runtime_error("store fixtures: " + name + " is not in the manifest");
    const std::string now = commandOutput("sha256sum < " + inQuotes(path(name)));
    if (now.compare(0, sum.size(), sum) != 0)
        throw std::runtime_error("store fixtures: " + path(name) + " no longer matches its SHA-256 " + sum);
    return readTextFile(path(name));
}

void StoreFixtures::serveFrom(StoreServer& server) const {
    for (const auto& a : kArtwork) {
        const std::string side = std::to_string(a.height);
        server.setReply("/art/" + side + ".png", {200, bytes("art-" + side + ".png"), "image/png"});
    }
    const std::string video = bytes("video.mp4");
    server.setReply("/preview/", {200, video, "video/mp4"});
    server.setDownloadBytes(video);
}

}  // namespace mixlo::test
