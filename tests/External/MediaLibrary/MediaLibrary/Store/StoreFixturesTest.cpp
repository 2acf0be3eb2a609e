// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioTypes.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/StoreFixtures.h"

namespace mixlo::test {
namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

TEST(StoreFixtures, TheSetMatchesItsManifestAndHoldsWhatTheStoreServes) {
    const StoreFixtures& set = StoreFixtures::forProgram();
    EXPECT_EQ(StoreFixtures::verify(set.folder()), "");
    for (const auto& name : StoreFixtures::names()) EXPECT_EQ(set.sha256(name).size(), 64u) << name;

    // The tampered copy passes every check but its hash: same length, still an MP4.
    const std::string video = set.bytes("video.mp4"), tampered = set.bytes("tampered.mp4");
    EXPECT_EQ(video.size(), tampered.size());
    EXPECT_EQ(tampered.compare(4, 4, "ftyp"), 0);
    EXPECT_NE(set.sha256("video.mp4"), set.sha256("tampered.mp4"));
    EXPECT_EQ(commandOutput("ffprobe -v error -show_entries stream=codec_type,width,height,r_frame_rate,sample_rate "
                            "-of csv=p=0 '" +
                            set.path("video.mp4") + "'"),
              "video,320,180,25/1\naudio," + std::to_string(static_cast<int>(kSessionSampleRate)) + ",0/0\n");

    for (int height : {55, 60, 100, 170}) {
        const std::string png = set.bytes("art-" + std::to_string(height) + ".png");
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(bigEndian32(png, 16), std::uint32_t(height));  // the IHDR width
        EXPECT_EQ(bigEndian32(png, 20), std::uint32_t(height));
    }
}

TEST(StoreFixtures, AChangedFixtureFailsLoudly) {
    TempFolder folder;
    const StoreFixtures set(folder.path());
    ASSERT_EQ(StoreFixtures::verify(folder.path()), "");
    std::string art = readTextFile(set.path("art-60.png"));
    art[art.size() - 20] ^= 1;
    writeTextFile(set.path("art-60.png"), art);
    writeTextFile(set.path("video.mp4"), readTextFile(set.path("tampered.mp4")));

    const std::string complaints = StoreFixtures::verify(folder.path());
    EXPECT_NE(complaints.find("art-60.png: FAILED"), std::string::npos) << complaints;
    EXPECT_NE(complaints.find("video.mp4: FAILED"), std::string::npos) << complaints;
    EXPECT_EQ(complaints.find("art-55.png"), std::string::npos) << complaints;
    EXPECT_THROW(set.bytes("art-60.png"), std::runtime_error);
    EXPECT_THROW(set.bytes("video.mp4"), std::runtime_error);
    EXPECT_THROW(set.bytes("unlisted.png"), std::runtime_error);
    EXPECT_NO_THROW(set.bytes("art-55.png"));
}

}  // namespace
}  // namespace mixlo::test
