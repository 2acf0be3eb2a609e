// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two real programs, each test on its own profile: a watch whose dump is
// read as it comes and whose commands go through a pipe, and a tagged tone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/ui/Image.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test::watchprograms {

namespace fs = std::filesystem;
using nlohmann::json;

// Bounded waits only: these programs start under the sanitizers on a busy machine.
constexpr double kStartSeconds = 180.0;
constexpr double kStepSeconds = 60.0;

inline bool exitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A running MixloWatchExtension --headless --dump-model: its dump lines parsed
// as they come, and a pipe to its commands.
class WatchProgram {
public:
    // `options` replace "--headless" (a window on the test's display, say).
    WatchProgram(const std::vector<std::string>& env, const fs::path& dir,
                 const std::vector<std::string>& options = {"--headless"})
        : dumpPath_(dir / "watch.jsonl") {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        input_ = fds[1];
        std::vector<std::string> args{MIXLO_WATCH_PATH, "--dump-model"};
        args.insert(args.end(), options.begin(), options.end());
        pid_ = spawnProcess(args, {dumpPath_.string(), (dir / "watch.log").string(), false, fds[0]}, env);
        ::close(fds[0]);
    }
    ~WatchProgram() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0) stopProcess(pid_, SIGKILL);
    }
    pid_t pid() const { return pid_; }
    void send(const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(::write(input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    int stop(int signal) {
        const int status = stopProcess(pid_, signal);
        pid_ = -1;
        return status;
    }
    // The complete lines so far; every one must parse.
    const std::vector<json>& lines() {
        const std::string text = readTextFile(dumpPath_.string());
        std::size_t start = 0, parsed = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++parsed) {
            if (parsed < lines_.size()) continue;
            json line = json::parse(text.substr(start, end - start), nullptr, false);
            EXPECT_FALSE(line.is_discarded()) << text.substr(start, end - start);
            lines_.push_back(std::move(line));
        }
        return lines_;
    }
    // Waits until a line from `from` on satisfies `match`; its index, or -1.
    long waitForLine(const std::function<bool(const json&)>& match, std::size_t from = 0,
                     double seconds = kStepSeconds) {
        long found = -1;
        waitFor(
            [&] {
                const std::vector<json>& all = lines();
                for (std::size_t i = from; i < all.size(); ++i)
                    if (match(all[i])) {
                        found = static_cast<long>(i);
                        return true;
                    }
                return false;
            },
            seconds, 0.05);
        return found;
    }

private:
    fs::path dumpPath_;
    int input_ = -1;
    pid_t pid_ = -1;
    std::vector<json> lines_;
};

// Gives a FLAC file a solid red PNG front cover of `side` pixels.
inline void addRedCover(const fs::path& flac, int side) {
    Ref<Image> cover = Image::draw(Size{double(side), double(side)}, 1.0, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    });
    TagLib::ByteVector png;
    cairo_surface_write_to_png_stream(
        cover->surface(),
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<TagLib::ByteVector*>(out)->append(
                TagLib::ByteVector(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    TagLib::FLAC::File file(flac.c_str());
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType("image/png");
    picture->setWidth(side);
    picture->setHeight(side);
    picture->setData(png);
    file.addPicture(picture);
    EXPECT_TRUE(file.save());
}

// The profile's music folder: art.flac ("Art Tone", a 300 px red cover) and
// 24 short tones, with 23 playlists ("list00" … "list22"), the first listing
// all 25 songs, art.flac first. Returns art.flac's path.
inline fs::path makeMusicFolder(const fs::path& music) {
    fs::create_directories(music);
    AudioFileFormat format;
    format.samples = AudioFileFormat::Samples::Pcm16;
    const fs::path art = music / "art.flac";
    EXPECT_TRUE(writeSineFile(art.string(), format, 440.0, 3.0, 0.5f));
    {
        TagLib::FileRef file(art.c_str());
        file.tag()->setTitle("Art Tone");
        file.tag()->setArtist("Fixture Artist");
        EXPECT_TRUE(file.save());
    }
    addRedCover(art, 300);
    std::string all = "art.flac\n";
    for (int i = 0; i < 24; ++i) {
        const std::string name = "tone" + std::to_string(10 + i) + ".wav";
        EXPECT_TRUE(writeSineFile((music / name).string(), format, 220.0 + 10 * i, 0.5, 0.5f));
        all += name + "\n";
    }
    for (int i = 0; i < 23; ++i) {
        const std::string name = (i < 10 ? "list0" : "list") + std::to_string(i) + ".m3u8";
        writeTextFile((music / name).string(), i == 0 ? all : "tone10.wav\n");
    }
    return art;
}

// Waits until the app's index holds the music folder's 25 songs and 23 playlists.
inline bool waitForScannedIndex(const fs::path& home) {
    const std::string db = (home / "caches/MediaIndex.sqlite").string();
    return waitFor(
        [&] {
            return commandOutput(
                       "sqlite3 -readonly '" + db +
                       "' 'SELECT (SELECT count(*) FROM playlists), (SELECT count(*) FROM items)' 2>/dev/null") ==
                   "23|25\n";
        },
        kStartSeconds, 0.2);
}

// The index's persistent ID of a file, as the "%llX" text the watch sends.
inline std::string indexedIDText(const fs::path& home, const fs::path& file) {
    const std::string out =
        commandOutput("sqlite3 -readonly '" + (home / "caches/MediaIndex.sqlite").string() +
                      "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) = '" + file.string() + "'\"");
    return out.substr(0, out.find('\n'));
}

inline auto screen(const std::string& name, const std::string& key) {
    return [name, key](const json& line) { return line.value("screen", "") == name && line.value("key", "") == key; };
}

inline auto mirror(const std::string& object, const std::string& key) {
    return
        [object, key](const json& line) { return line.value("object", "") == object && line.value("key", "") == key; };
}

inline std::string plistValue(const fs::path& plist, const std::string& xpath) {
    return commandOutput("plistutil -i '" + plist.string() +
                         "' -f xml | python3 -c \"import plistlib,sys; d=plistlib.loads(sys.stdin.buffer.read()); " +
                         xpath + "\"");
}

class WatchAndApp : public ::testing::Test {
protected:
    void SetUp() override {
        AudioFileFormat format;
        format.samples = AudioFileFormat::Samples::Pcm16;
        ASSERT_TRUE(writeSineFile(tone.string(), format, 440.0, 20.0, 0.5f));  // -6 dBFS
        TagLib::FileRef file(tone.c_str());
        ASSERT_FALSE(file.isNull());
        file.tag()->setTitle("Watch Tone");
        file.tag()->setArtist("Fixture Artist");
        ASSERT_TRUE(file.save());
    }
    pid_t startApp(const std::string& log = "app.log") {
        return spawnProcess({MIXLO_APP_PATH, "--headless", tone.string()}, {(dir / log).string(), "", true}, env);
    }

    TempFolder folder;
    fs::path dir = folder.path();
    fs::path tone = dir / "tone.wav";
    std::vector<std::string> env =
        environmentWith({{"MIXLO_HOME", dir.string()}, {"MIXLO_AUDIO_DEVICE", "null"}, {"MIXLO_RUNTIME_DIR", ""}});
};

}  // namespace mixlo::test::watchprograms
