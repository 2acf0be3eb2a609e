// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/HostileMusicFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/support/TempFolder.h"

namespace mixlo::test {

namespace {

namespace fs = std::filesystem;

std::string makeSeed(const std::string& folder, const std::string& name, const std::string& codec) {
    std::string path = folder + "/" + name;
    std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=0.5 -ac 1 " + codec + " '" + path + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    return readTextFile(path);
}

// An ID3v2.4 header of `size` bytes of frames (the size as four 7-bit bytes).
std::string id3Header(std::uint32_t size) {
    std::string header("ID3\x04\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7) header += static_cast<char>((size >> shift) & 0x7F);
    return header;
}

}  // namespace

int makeHostileMusicFolder(const std::string& folder, int entries) {
    fs::create_directories(folder);
    TempFolder seeds;
    const std::string mp3 = makeSeed(seeds.path(), "seed.mp3", "-c:a libmp3lame");
    const std::string wav = makeSeed(seeds.path(), "seed.wav", "");
    const std::string m4a = makeSeed(seeds.path(), "seed.m4a", "-c:a aac");
    const std::string ogg = makeSeed(seeds.path(), "seed.ogg", "-c:a libvorbis");
    const std::string oggFirstPage = ogg.substr(0, ogg.find("OggS", 4));
    // A TIT2 frame that says it is 1 MB long inside a tag of 64 bytes.
    std::string overrun = id3Header(64) + std::string("TIT2\x00\x10\x00\x00\x00\x00\x03", 11);
    overrun += std::string(64 - 11, 'x') + mp3;
    std::mt19937 random(11);
    std::string noise(4096, '\0');
    int good = 0;
    for (int i = 0; i < entries; ++i) {
        const std::string dir = folder + "/" + std::to_string(i / 100);
        if (i % 100 == 0) {
            fs::create_directories(dir);
            fs::create_directory_symlink(".", dir + "/again");
            fs::create_directory_symlink("..", dir + "/up");
        }
        const std::string n = std::to_string(i);
        switch (i % 10) {
        case 0:
            writeTextFile(dir + "/good " + n + ".mp3", mp3);
            ++good;
            break;
        case 1:
            writeTextFile(dir + "/empty " + n + ".mp3", "");
            break;
        case 2:
            for (char& c : noise) c = static_cast<char>(random());
            writeTextFile(dir + "/noise " + n + ".flac", noise);
            break;
        case 3:
            writeTextFile(dir + "/huge tag " + n + ".mp3", id3Header(0x0FFFFFFF) + mp3);
            break;
        case 4:
            writeTextFile(dir + "/caf\xe9 " + n + " \xff.wav", wav);
            ++good;
            break;
        case 5:
            if (::mkfifo((dir + "/pipe " + n + ".mp3").c_str(), 0644) != 0) std::abort();
            break;
        case 6:
            writeTextFile(dir + "/cut " + n + ".m4a", m4a.substr(0, 1024));
            break;
        case 7:
            writeTextFile(dir + "/first page " + n + ".ogg", oggFirstPage + std::string(20000, '\xA5'));
            break;
        case 8:
            fs::create_symlink("self " + n + ".mp3", dir + "/self " + n + ".mp3");
            break;
        default:
            writeTextFile(dir + "/overrun " + n + ".mp3", overrun);
            break;
        }
    }
    return good;
}

}  // namespace mixlo::test
