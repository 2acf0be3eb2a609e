// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "AudioFixtures.h"
#include "Classes/QOFilePlayer/AVFileReader.h"
#include "Classes/QOFilePlayer/CAFileReader.h"
#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "Classes/QOFilePlayer/OVFileReader.h"
#include "Classes/QOFilePlayer/ZeroFileReader.h"
#include "TestReaders.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

// A file rate the readers convert from.
constexpr double kFileRate = 48000.0;

Ref<MXFileReader> openReader(const std::string& path, Ref<Error>* error, Dictionary options = {}) {
    StreamFormat format = StreamFormat::renderChain();
    return fileReaderForURL(Url::fileURL(path), &format, options, error);
}

struct Decoded {
    std::vector<float> left, right;
};

// Everything the traverser delivers from frame 0 to the end.
Decoded readThrough(const Ref<MXFileReader>& reader) {
    Ref<MXAudioFileTraverser> t = new MXAudioFileTraverser(reader);
    Decoded d;
    StereoBuffer out(4096);
    while (t->framesRemaining() > 0) {
        std::uint32_t n = 4096;
        EXPECT_TRUE(t->readAudioIntoBuffer(&out.list, &n));
        d.left.insert(d.left.end(), out.left.begin(), out.left.begin() + n);
        d.right.insert(d.right.end(), out.right.begin(), out.right.begin() + n);
    }
    return d;
}

class FileReaders : public ::testing::Test {
protected:
    TempFolder folder;
    std::string convert(const std::string& from, const std::string& to, const std::string& args) {
        run("ffmpeg -v error -i '" + (folder / from) + "' " + args + " '" + (folder / to) + "'");
        return (folder / to);
    }
};

}  // namespace

TEST_F(FileReaders, OggVorbisAt48kHzReadsAtTheClientRate) {
    writeSine((folder / "tone48.wav"), 1000, kFileRate, 10.0, 1);
    run("sox '" + (folder / "tone48.wav") + "' '" + (folder / "tone48.ogg") + "'");
    Ref<Error> error;
    Ref<MXFileReader> reader = openReader((folder / "tone48.ogg"), &error);
    ASSERT_TRUE(reader) << (error ? error->localizedDescription() : "");
    ASSERT_TRUE(dynamic_cast<OVFileReader*>(reader.get()));
    EXPECT_EQ(reader->sampleRate(), 48000.0f);
    EXPECT_NEAR(static_cast<double>(reader->fileFrameCount()), framesFromSeconds(10), 1);

    Decoded d = readThrough(reader);
    EXPECT_NEAR(static_cast<double>(d.left.size()), framesFromSeconds(10), 1);
    EXPECT_NEAR(zeroCrossingFrequency(d.left, kSessionSampleRate, 4410, d.left.size() - 4410), 1000.0, 0.5);
    EXPECT_EQ(d.left, d.right);  // mono on both channels

    ASSERT_TRUE(reader->setCurrentFrame(framesFromSeconds(1)));
    EXPECT_EQ(reader->currentFrame(), framesFromSeconds(1));  // the decoder sits at file frame 48000
}

// Seeking must drop what the converter holds from the old position: the
// frames after a seek equal those a continuous read gives there.
TEST_F(FileReaders, OggSeekStartsCleanAtTheNewPosition) {
    writeSine((folder / "t.wav"), 1000, kFileRate, 2.0, 1);
    run("sox '" + (folder / "t.wav") + "' '" + (folder / "t.ogg") + "'");
    Ref<Error> error;
    Ref<MXFileReader> reader = openReader((folder / "t.ogg"), &error);
    ASSERT_TRUE(reader);
    Decoded all = readThrough(reader);
    StereoBuffer out(4096);
    std::uint32_t n = 4096;
    reader->setCurrentFrame(0);
    reader->readAudioIntoBuffer(&out.list, &n);  // leaves input buffered in the converter
    ASSERT_TRUE(reader->setCurrentFrame(framesFromSeconds(1)));
    n = 1024;
    ASSERT_TRUE(reader->readAudioIntoBuffer(&out.list, &n));
    double worst = 0;
    for (int i = 200; i < 1024; ++i)
        worst = std::max(worst, std::fabs(double(out.left[i]) - all.left[framesFromSeconds(1) + i]));
    EXPECT_LT(worst, 0.01);
}

TEST_F(FileReaders, OggAtTheClientRateDeliversTheRestThenNothing) {
    writeSine((folder / "t.wav"), 1000, kSessionSampleRate, 1.0, 2);
    run("sox '" + (folder / "t.wav") + "' '" + (folder / "t.ogg") + "'");
    Ref<Error> error;
    Ref<MXFileReader> reader = openReader((folder / "t.ogg"), &error);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->fileFrameCount(), framesFromSeconds(1));
    ASSERT_TRUE(reader->setCurrentFrame(framesFromSeconds(1) - 1000));
    StereoBuffer out(4096);
    std::uint32_t n = 4096;
    ASSERT_TRUE(reader->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(out.list.buffers[0].dataByteSize, 4000u);
    EXPECT_EQ(out.list.buffers[1].dataByteSize, 4000u);
    n = 4096;
    ASSERT_TRUE(reader->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 0u);
}

TEST_F(FileReaders, EveryFileFormatReadsAsStereoAt44100) {
    writeSine((folder / "s.wav"), 1000, kSessionSampleRate, 1.0, 2);
    writeSine((folder / "s.aif"), 1000, kSessionSampleRate, 1.0, 2);
    writeSine((folder / "s.caf"), 1000, kSessionSampleRate, 1.0, 2);
    writeSine((folder / "mono48.flac"), 1000, kFileRate, 1.0, 1);
    convert("s.wav", "s.mp3", "-c:a libmp3lame -b:a 192k");
    convert("s.wav", "s.m4a", "-c:a aac -b:a 192k");
    convert("s.wav", "alac.m4a", "-c:a alac");
    convert("s.wav", "s.mov", "-c:a pcm_s16le");

    struct Case {
        const char* name;
        bool mono;
        bool asset;
    };
    for (const Case& c : {Case{"s.wav", false, false}, Case{"s.aif", false, false}, Case{"s.caf", false, false},
                          Case{"mono48.flac", true, false}, Case{"s.mp3", false, false}, Case{"s.m4a", false, false},
                          Case{"alac.m4a", false, false}, Case{"s.mov", false, true}}) {
        SCOPED_TRACE(c.name);
        Ref<Error> error;
        Ref<MXFileReader> reader = openReader((folder / c.name), &error);
        ASSERT_TRUE(reader) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(dynamic_cast<AVFileReader*>(reader.get()) != nullptr, c.asset);
        EXPECT_EQ(dynamic_cast<CAFileReader*>(reader.get()) != nullptr, !c.asset);
        EXPECT_EQ(reader->format(), StreamFormat::renderChain());
        Decoded d = readThrough(reader);
        EXPECT_NEAR(static_cast<double>(d.left.size()), kSessionSampleRate, 1200);
        EXPECT_NEAR(zeroCrossingFrequency(d.left, kSessionSampleRate, 2000, d.left.size() - 2000), 1000.0, 0.5);
        double ratio = 0;
        for (std::size_t i = 2000; i < 3000; ++i) ratio += std::fabs(d.right[i]) / (std::fabs(d.left[i]) + 1e-9) / 1000;
        EXPECT_NEAR(ratio, c.mono ? 1.0 : 0.5, 0.05);  // fixtures carry the right channel at half level
    }
}

TEST_F(FileReaders, BrokenSourcesFailWithAnError) {
    writeSine((folder / "s.wav"), 1000, kSessionSampleRate, 1.0, 2);
    std::filesystem::copy_file((folder / "s.wav"), (folder / "cut.wav"));
    std::filesystem::resize_file((folder / "cut.wav"), 30);
    std::filesystem::copy_file((folder / "s.wav"), (folder / "cut.ogg"));
    std::filesystem::resize_file((folder / "cut.ogg"), 30);
    std::filesystem::create_directory((folder / "Album"));

    for (const std::string& path : {(folder / "cut.wav"), (folder / "cut.ogg"), (folder / "Album"),
                                    (folder / "Album") + "/", (folder / "none.ogg"), (folder / "none.mov")}) {
        Ref<Error> error;
        EXPECT_FALSE(openReader(path, &error)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_FALSE(error->domain().empty());
    }
    Ref<Error> error;
    StreamFormat format;
    EXPECT_FALSE(fileReaderForURL(Url{"spotify:track:abc"}, &format, {}, &error));
    ASSERT_TRUE(error);
}

// Short steps back over an asset come from one decoded window; each position
// must still give exactly the frames a continuous read gives there.
TEST_F(FileReaders, AssetReaderStepsBackwardsExactly) {
    writeSine((folder / "s.wav"), 441, kSessionSampleRate, 3.0, 2);
    convert("s.wav", "s.mov", "-c:a pcm_s16le");
    Ref<Error> error;
    Ref<MXFileReader> reader = openReader((folder / "s.mov"), &error);
    ASSERT_TRUE(reader);
    Decoded all = readThrough(reader);
    StereoBuffer out(4096);
    for (std::int64_t p : {100000, 95904, 91808, 87712, 83616, 79520, 75424, 71328, 10000, 14096, 10000, 110000}) {
        ASSERT_TRUE(reader->setCurrentFrame(p)) << p;
        std::uint32_t n = 4096;
        ASSERT_TRUE(reader->readAudioIntoBuffer(&out.list, &n)) << p;
        ASSERT_GT(n, 0u) << p;
        for (std::uint32_t i = 0; i < n; i += 97) ASSERT_EQ(out.left[i], all.left[p + i]) << p << " + " << i;
        EXPECT_EQ(reader->currentFrame(), p + n);
    }
}

TEST(ZeroFileReader, DeliversSilenceOfTheCachedLength) {
    Ref<Error> error;
    StreamFormat format;
    Ref<ZeroFileReader> reader = ZeroFileReader::make(
        Url{}, &format, {{MXFileReaderOptionCachedFileFrameCount, Value(std::int64_t{88200})}}, &error);
    EXPECT_EQ(reader->fileFrameCount(), 88200);
    StereoBuffer out(512);
    std::uint32_t n = 512;
    EXPECT_TRUE(reader->readAudioIntoBuffer(&out.list, &n));
    EXPECT_EQ(n, 512u);
    EXPECT_EQ(out.left[511], 0.0f);
    EXPECT_EQ(reader->currentFrame(), 512);
    EXPECT_TRUE(reader->setFormat(StreamFormat::renderChain()));
}
