// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "Classes/Tracks/QOAVAssetExporter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

// A track read from an asset URL that takes the exported file as its URL.
class AssetTrack : public QOTrack {
public:
    AssetTrack(const std::string& path, const std::string& id) {
        setAttribute("assetURL", Value(Url::fileURL(path)));
        setAttribute("Persistent ID", Value(id));
    }
    Url URL() const override { return attribute("URL").urlValue(); }
    void setURL(const Url& url) override { setAttribute("URL", Value(url)); }
};

struct Result : TrackAssetExporterDelegate {
    void assetExporterDidExportTrack(TrackAssetExporter&) override { done = true; }
    void assetExporterDidFailWithError(TrackAssetExporter&, const Ref<Error>& e) override {
        done = true;
        error = e;
    }
    bool done = false;
    Ref<Error> error;
};

std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    if (pipe) pclose(pipe);
    return out;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

void ffmpeg(const std::string& arguments) {
    ASSERT_EQ(std::system(("ffmpeg -v error -y " + arguments).c_str()), 0) << arguments;
}

class ExporterTest : public testing::Test {
protected:
    void SetUp() override {
        ffmpeg("-f lavfi -i sine=frequency=1000:duration=1 -c:a aac " + quoted(folder / "song.m4a"));
        ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi -i sine=duration=1 -c:a aac -shortest " +
               quoted(folder / "clip.mp4"));
        ffmpeg("-f lavfi -i sine=duration=1 -c:a pcm_s16be -f aiff " + quoted(folder / "big"));
        ffmpeg("-f lavfi -i sine=duration=1 -c:a pcm_s16le -f wav " + quoted(folder / "little"));
    }
    // Exports and runs the main loop until the one result arrives.
    Ref<Error> exportTrack(const Ref<QOTrack>& track, Ref<QOAVAssetExporter>* kept = nullptr) {
        auto exporter = make<QOAVAssetExporter>(track);
        Result result;
        exporter->setDelegate(&result);
        exporter->start();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.done; }, 20.0));
        if (kept) *kept = exporter;
        return result.error;
    }
    std::string decodedDigest(const std::string& path) {
        return output("ffmpeg -v error -i " + quoted(path) + " -map 0:a -f md5 -");
    }
    test::TestHome home;
    TempFolder folder;
};

TEST_F(ExporterTest, CopiesTheAudioUnchangedIntoTheCacheAndReusesIt) {
    auto track = make<AssetTrack>(folder / "song.m4a", "1A2B");
    ASSERT_FALSE(exportTrack(track));
    const std::string expected = QOAVAssetExporter::cacheFolder() + "/1A2B.m4a";
    EXPECT_EQ(track->URL(), Url::fileURL(expected));
    EXPECT_EQ(decodedDigest(expected), decodedDigest(folder / "song.m4a"));
    EXPECT_NE(output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + quoted(expected)), "");

    // Again in this run: the file is reused, untouched.
    const auto written = std::filesystem::last_write_time(expected);
    auto again = make<AssetTrack>(folder / "song.m4a", "1A2B");
    ASSERT_FALSE(exportTrack(again));
    EXPECT_EQ(again->URL(), Url::fileURL(expected));
    EXPECT_EQ(std::filesystem::last_write_time(expected), written);
}

TEST_F(ExporterTest, ChoosesTheContainerAndLeavesVideoOut) {
    struct Case {
        const char* file;
        const char* format;  // ffprobe's format name
        const char* extension;
    } cases[] = {{"clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "mp4"}, {"big", "aiff", "aif"}, {"little", "wav", "wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto track = make<AssetTrack>(folder / c.file, std::string("T-") + c.file);
        Ref<QOAVAssetExporter> exporter;
        ASSERT_FALSE(exportTrack(track, &exporter));
        const std::string path = track->URL().path();
        EXPECT_EQ(std::filesystem::path(path).extension().string(), std::string(".") + c.extension);
        EXPECT_EQ(output("ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 " + quoted(path)),
                  std::string(c.format) + "\n");
        EXPECT_EQ(output("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 " + quoted(path)), "audio\n");
        EXPECT_EQ(decodedDigest(path), decodedDigest(folder / c.file));
        EXPECT_EQ(exporter->trackHasVideo(), std::string(c.file) == "clip.mp4");
    }
}

TEST_F(ExporterTest, KeepsTheLatestFourAndFailsWithTheDomainsCodes) {
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(exportTrack(make<AssetTrack>(folder / "little", "N" + std::to_string(i))));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QOAVAssetExporter::cacheFolder())) {
        EXPECT_NE(entry.path().filename(), "N0.wav");
        ++files;
    }
    EXPECT_EQ(files, 4u);

    Ref<Error> missing = exportTrack(make<AssetTrack>(folder / "gone.m4a", "G"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->domain(), kQOAVAssetExporterErrorDomain);
    EXPECT_EQ(missing->code(), 1);
    ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 " + quoted(folder / "silent.mp4"));
    Ref<Error> silent = exportTrack(make<AssetTrack>(folder / "silent.mp4", "S"));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->code(), 2);
}

}  // namespace
}  // namespace mixlo
