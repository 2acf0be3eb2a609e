// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/media/MediaTypes.h"
#include "platform/runtime/StringTable.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// The featured demo videos the build synthesises into the resources folder.
TEST(DemoContent, TwoNamedFoldersOfThreeShortClips) {
    fs::path demo = fs::path(resourcesFolder()) / "Demo Content.localized";
    const std::string table = readTextFile(resourcesFolder() + "/Localizable.strings");
    ASSERT_TRUE(fs::is_directory(demo)) << demo;
    EXPECT_EQ(localizedFolderName(demo.string()), "Demo Content");
    std::set<std::string> folders;
    std::uintmax_t bytes = 0;
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
        if (entry.is_directory()) {
            std::string name = entry.path().filename().string();
            folders.insert(name);
            EXPECT_NE(table.find("\"" + name + "\" ="), std::string::npos) << name << " is not in the string table";
            continue;
        }
        ++clips;
        bytes += entry.file_size();
        std::string path = entry.path().string();
        EXPECT_EQ(typeIdentifierForFileName(path).identifier, "public.mpeg-4");
        EXPECT_NEAR(test::ffprobeDuration(path), 6.0, 0.1) << path;
        std::string streams = test::commandOutput(
            "ffprobe -v error -show_entries stream=codec_type,codec_name,width,height -of csv=p=0 " +
            test::shellQuoted(path));
        EXPECT_NE(streams.find("mpeg4,video,320,180"), std::string::npos) << streams;
        EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
    }
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_EQ(clips, 3);
    EXPECT_LT(bytes, 1u << 20);
    for (const char* key : {"Featured", "iTunes", "My Videos", "%d Video", "%d Videos", "BPM", "Title", "Key"})
        EXPECT_NE(table.find("\"" + std::string(key) + "\" ="), std::string::npos) << key;
}

}  // namespace
}  // namespace mixlo
