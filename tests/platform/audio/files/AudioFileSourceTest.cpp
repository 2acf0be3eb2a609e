// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "AudioFixtures.h"
#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/MediaFileSource.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

std::vector<float> readAll(AudioFileSource& s) {
    std::vector<float> all;
    std::vector<float> chunk(4096 * s.channels());
    for (;;) {
        std::int64_t got = s.read(chunk.data(), 4096);
        if (got <= 0) break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * s.channels());
    }
    return all;
}

}  // namespace

TEST(AudioFileSource, OpensLibsndfileAndFFmpegFormats) {
    TempFolder folder;
    writeSine((folder / "s.wav"), 1000, kSessionSampleRate, 1.0, 2);
    run("ffmpeg -v error -i '" + (folder / "s.wav") + "' -c:a aac -b:a 192k '" + (folder / "s.m4a") + "'");
    run("ffmpeg -v error -i '" + (folder / "s.wav") + "' -c:a libmp3lame -b:a 192k '" + (folder / "s.mp3") + "'");
    for (const char* name : {"s.wav", "s.m4a", "s.mp3"}) {
        SCOPED_TRACE(name);
        Ref<Error> error;
        auto source = AudioFileSource::open((folder / name), &error);
        ASSERT_TRUE(source) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(source->sampleRate(), kSessionSampleRate);
        ASSERT_EQ(source->channels(), 2u);
        EXPECT_NEAR(static_cast<double>(source->frameCount()), kSessionSampleRate, 1200);
        auto all = readAll(*source);
        EXPECT_NEAR(static_cast<double>(all.size() / 2), kSessionSampleRate, 1200);
        std::vector<float> left;
        for (std::size_t i = 0; i < all.size(); i += 2) left.push_back(all[i]);
        EXPECT_NEAR(zeroCrossingFrequency(left, kSessionSampleRate, 2000, left.size() - 2000), 1000.0, 0.5);
    }
}

// A seek must land on the exact frame, also in a compressed stream whose
// packets do not start at that frame. One frame off at 441 Hz differs by
// about 0.03; the decoder's own warm-up differs by far less.
TEST(AudioFileSource, SeeksToTheExactFrameInCompressedFiles) {
    TempFolder folder;
    writeSine((folder / "s.wav"), 441, kSessionSampleRate, 2.0, 1);
    run("ffmpeg -v error -i '" + (folder / "s.wav") + "' -c:a aac -b:a 256k '" + (folder / "s.m4a") + "'");
    Ref<Error> error;
    auto source = AudioFileSource::open((folder / "s.m4a"), &error);
    ASSERT_TRUE(source);
    auto all = readAll(*source);
    for (std::int64_t target : {0, 1, 30000, 60001}) {
        ASSERT_TRUE(source->seek(target));
        std::vector<float> part(512);
        ASSERT_EQ(source->read(part.data(), 512), 512);
        for (int i = 0; i < 512; ++i) ASSERT_NEAR(part[i], all[static_cast<std::size_t>(target) + i], 2e-3) << target;
    }
}

// An Ogg stream is read whatever the file is called, and one cut after its
// first page fails with an error and leaks nothing (the leak checker at exit
// would fail this program).
TEST(AudioFileSource, ReadsOggUnderAnyNameAndRefusesACutOneCleanly) {
    TempFolder folder;
    writeSine((folder / "s.wav"), 1000, kSessionSampleRate, 1.0, 2);
    run("sox '" + (folder / "s.wav") + "' '" + (folder / "s.ogg") + "'");
    std::filesystem::copy_file((folder / "s.ogg"), (folder / "named.wav"));
    std::filesystem::copy_file((folder / "s.ogg"), (folder / "cut.wav"));
    std::filesystem::resize_file((folder / "cut.wav"), 58);  // the identification page alone

    Ref<Error> error;
    auto source = AudioFileSource::open((folder / "named.wav"), &error);
    ASSERT_TRUE(source) << (error ? error->localizedDescription() : "");
    auto all = readAll(*source);
    std::vector<float> left;
    for (std::size_t i = 0; i < all.size(); i += 2) left.push_back(all[i]);
    ASSERT_GT(left.size(), 40000u);
    EXPECT_NEAR(zeroCrossingFrequency(left, kSessionSampleRate, 2000, left.size() - 2000), 1000.0, 0.5);

    EXPECT_FALSE(AudioFileSource::open((folder / "cut.wav"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), AudioFileErrorUnreadable) << error->localizedDescription();
}

// An MPEG stream whose frames change from stereo to mono part-way (plain
// concatenation of two files) is read on through the change, not converted
// as if it were still stereo.
TEST(AudioFileSource, FollowsAStreamThatChangesChannelsMidway) {
    TempFolder folder;
    writeSine((folder / "mono.wav"), 1000, kSessionSampleRate, 0.5, 1);
    writeSine((folder / "stereo.wav"), 1000, kSessionSampleRate, 0.5, 2);
    for (const char* name : {"mono", "stereo"})
        run("ffmpeg -v error -i '" + (folder / name) + ".wav' -c:a libmp3lame -write_xing 0 -id3v2_version 0 '" +
            (folder / name) + ".mp3'");
    run("cat '" + (folder / "stereo.mp3") + "' '" + (folder / "mono.mp3") + "' > '" + (folder / "spliced.mp3") + "'");

    Ref<Error> error;
    const std::string path = (folder / "spliced.mp3");
    auto source = MediaFileSource::open(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, &error);
    ASSERT_TRUE(source) << (error ? error->localizedDescription() : "");
    ASSERT_EQ(source->channels(), 2u);
    auto all = readAll(*source);
    EXPECT_GT(all.size() / 2, static_cast<std::size_t>(kSessionSampleRate * 0.9));
}

TEST(AudioFileSource, FailsCleanlyOnFoldersMissingAndDamagedFiles) {
    TempFolder folder;
    writeSine((folder / "s.wav"), 1000, kSessionSampleRate, 1.0, 2);
    run("ffmpeg -v error -i '" + (folder / "s.wav") + "' -c:a aac '" + (folder / "s.m4a") + "'");
    std::filesystem::copy_file((folder / "s.wav"), (folder / "cut.wav"));
    std::filesystem::resize_file((folder / "cut.wav"), 20);
    std::filesystem::copy_file((folder / "s.m4a"), (folder / "cut.m4a"));
    std::filesystem::resize_file((folder / "cut.m4a"), std::filesystem::file_size((folder / "s.m4a")) / 2);
    std::ofstream((folder / "text.mp3")) << "not audio at all\n";
    std::filesystem::create_directory((folder / "folder.wav"));

    struct Case {
        std::string path;
        std::int64_t code;
    };
    const Case cases[] = {
        {(folder / "folder.wav"), AudioFileErrorIsFolder}, {(folder / "folder.wav") + "/", AudioFileErrorIsFolder},
        {(folder / "none.wav"), AudioFileErrorNotFound},   {(folder / "cut.wav"), AudioFileErrorUnreadable},
        {(folder / "cut.m4a"), AudioFileErrorUnreadable},  {(folder / "text.mp3"), AudioFileErrorUnreadable},
    };
    for (const Case& c : cases) {
        Ref<Error> error;
        EXPECT_FALSE(AudioFileSource::open(c.path, &error)) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->domain(), kAudioFileErrorDomain);
        EXPECT_EQ(error->code(), c.code) << c.path << ": " << error->localizedDescription();
    }
}
