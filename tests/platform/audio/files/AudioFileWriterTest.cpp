// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "AudioFixtures.h"
#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/AudioFileWriter.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

std::string firstBytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
}

}  // namespace

TEST(AudioFileWriter, WritesEveryTypeWithItsDuration) {
    struct Case {
        std::int32_t type;
        const char* name;
        std::size_t magicAt;
        const char* magic;
    };
    const Case cases[] = {
        {0, "r0.caf", 0, "caff"}, {1, "r1.caf", 0, "caff"}, {2, "r2.aif", 8, "AIFF"},
        {3, "r3.aif", 8, "AIFC"}, {4, "r4.m4a", 4, "ftyp"}, {5, "r5.wav", 0, "RIFF"},
    };
    TempFolder folder;
    std::vector<float> left(4410), right(4410);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Error> error;
        auto writer = AudioFileWriter::create((folder / c.name), c.type, &error);
        ASSERT_TRUE(writer) << (error ? error->localizedDescription() : "");
        // 5 s of a 440 Hz sine in 0.1 s blocks.
        for (int block = 0; block < 50; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                double t = secondsFromFrames(block * 4410 + static_cast<int>(i));
                left[i] = right[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
            }
            ASSERT_TRUE(writer->write(left.data(), right.data(), left.size()));
        }
        EXPECT_TRUE(writer->finish());
        EXPECT_FALSE(writer->write(left.data(), right.data(), 1));
        EXPECT_EQ(writer->framesWritten(), 220500);
        EXPECT_NEAR(measuredDuration((folder / c.name)), 5.0, 0.05);
        std::string head = firstBytes((folder / c.name), 12);
        EXPECT_EQ(head.substr(c.magicAt, 4), c.magic);
    }
}

TEST(AudioFileWriter, RefusesUnknownTypesAndUncreatableFiles) {
    TempFolder folder;
    Ref<Error> error;
    EXPECT_FALSE(AudioFileWriter::create((folder / "x.caf"), 6, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), AudioFileErrorBadType);
    for (std::int32_t type : {0, 4}) {
        error = nullptr;
        EXPECT_FALSE(AudioFileWriter::create((folder / "missing/folder/x"), type, &error)) << type;
        ASSERT_TRUE(error) << type;
        EXPECT_EQ(error->domain(), kAudioFileErrorDomain);
        EXPECT_EQ(error->code(), AudioFileErrorCannotCreate);
    }
}
