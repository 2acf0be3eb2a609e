// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/runtime/Log.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {
class QOAppUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = setLogSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override { setLogSink(previous_); }
    std::string touch(const std::string& name) {
        std::string path = (dir_ / name).string();
        std::ofstream(path) << "x";
        return path;
    }
    TempFolder folder_;
    fs::path dir_ = folder_.path();
    std::vector<std::string> logged_;
    LogSink previous_;
};
}  // namespace

TEST_F(QOAppUtilitiesTest, SuffixIsAddedBeforeTheExtensionUntilTheNameIsFree) {
    std::string sample = (dir_ / "Sample.aif").string();
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(""), "");
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists("", true), "");
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(sample), sample);
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(sample, true),
              (dir_ / "Sample 1.aif").string());
    touch("Sample.aif");
    touch("Sample 1.aif");
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(sample), (dir_ / "Sample 2.aif").string());
    // Folders count as taken names too, and a name without extension gets the number at its end.
    fs::create_directories(dir_ / "Mix");
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists((dir_ / "Mix").string()),
              (dir_ / "Mix 1").string());
}

TEST_F(QOAppUtilitiesTest, PastTheLastNumberTheFailureIsReported) {
    touch("Take.wav");
    for (int n = 1; n <= 9999; ++n) touch("Take " + std::to_string(n) + ".wav");
    EXPECT_EQ(QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists((dir_ / "Take.wav").string()), std::nullopt);
    ASSERT_FALSE(logged_.empty());
    EXPECT_EQ(logged_.back().rfind("Error: ", 0), 0u);
}

TEST_F(QOAppUtilitiesTest, FileNameFromStringMakesNamesSafe) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"AC/DC: Live", "AC-DC. Live"},
        {"two\nlines\r\tand\x7f", "twolinesand"},
        {"", ""},
        {"caf\xc3\xa9 \xc2\x85mix", "caf\xc3\xa9 mix"},  // a C1 control character goes, é stays
    };
    for (const Case& c : cases) EXPECT_EQ(QOAppUtilities::fileNameFromString(std::string_view(c.in)), c.out) << c.in;
    EXPECT_EQ(QOAppUtilities::fileNameFromString(std::nullopt), std::nullopt);

    std::string dated = QOAppUtilities::fileNameWithDateInFolder(dir_.string(), "Mix", "m4a");
    fs::path name = fs::path(dated).filename();
    EXPECT_EQ(fs::path(dated).parent_path(), dir_);
    EXPECT_EQ(name.string().rfind("Mix ", 0), 0u);
    EXPECT_EQ(name.extension(), ".m4a");
    EXPECT_EQ(name.string().find_first_of("/:"), std::string::npos);
}

TEST_F(QOAppUtilitiesTest, FoldersAreCreatedAndItemsRemoved) {
    std::string nested = (dir_ / "a" / "b" / "c").string();
    EXPECT_TRUE(QOAppUtilities::createFolderIfItDoesNotExist(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(QOAppUtilities::createFolderIfItDoesNotExist(touch("file")));  // something exists: done
    EXPECT_FALSE(QOAppUtilities::createFolderIfItDoesNotExist(""));
    EXPECT_FALSE(QOAppUtilities::createFolderIfItDoesNotExist((dir_ / "file" / "below").string()));
    EXPECT_EQ(logged_.back().rfind("Error: ", 0), 0u);

    EXPECT_TRUE(QOAppUtilities::moveFileToTrash((dir_ / "a").string()));
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    logged_.clear();
    EXPECT_FALSE(QOAppUtilities::moveFileToTrash((dir_ / "a").string()));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_EQ(logged_[0].rfind("Error: ", 0), 0u);
    EXPECT_FALSE(QOAppUtilities::markFileAsExcludedFromBackup(touch("kept")));
}

TEST_F(QOAppUtilitiesTest, OnlyWebAddressesAreHandedToTheBrowser) {
    for (const char* ok : {"http://example.org", "https://example.org/a?b=c&d=e", "HTTPS://EXAMPLE.ORG"})
        EXPECT_TRUE(QOAppUtilities::isOpenableWebAddress(ok)) << ok;
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "--help",
                                "https://", "http:///path", "https://a.org/x y", "https://a.org/\n;rm -rf ~"}) {
        EXPECT_FALSE(QOAppUtilities::isOpenableWebAddress(refused)) << refused;
        EXPECT_FALSE(QOAppUtilities::openWebSite(refused)) << refused;
    }
}

TEST_F(QOAppUtilitiesTest, TaggedAddressesCarryTheCampaign) {
    EXPECT_EQ(QOAppUtilities::taggedURLForURL("https://example.org/help", "info panel").string,
              "https://example.org/help?utm_source=mixlo-ipad&utm_medium=app&utm_content=" +
                  QOAppUtilities::appVersion() + "&utm_campaign=info%20panel&lang=English");
    EXPECT_NE(QOAppUtilities::taggedURLForURL("https://example.org/?a=1", "x").string.find("?a=1&utm_source="),
              std::string::npos);
}

TEST(QOAppUtilities, RandomNumbersStayBelowTheBound) {
    EXPECT_EQ(QOAppUtilities::randomUnsignedInt(0), 0u);
    EXPECT_EQ(QOAppUtilities::randomUnsignedInt(1), 0u);
    for (int i = 0; i < 200; ++i) EXPECT_LT(QOAppUtilities::randomUnsignedInt(3), 3u);
}

// A handler named in a mimeapps.list counts, in the configuration or data
// folders, but only in the sections that associate one; special files and
// oversized lists are not read.
TEST_F(QOAppUtilitiesTest, AMimeAppsListNamingASchemeHandlerMakesItOpenable) {
    EnvironmentGuard env;
    const fs::path config = dir_ / "config", data = dir_ / "data";
    fs::create_directories(config);
    fs::create_directories(data / "applications");
    for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_HOME"}) env.set(name, (dir_ / "none").string());
    env.set("XDG_CONFIG_HOME", config.string());
    env.set("XDG_DATA_DIRS", data.string());
    const std::string list = (config / "mimeapps.list").string();
    const struct {
        const char* text;
        bool handled;
    } cases[] = {
        {"[Default Applications]\nx-scheme-handler/spotify=client.desktop\n", true},
        {"[Added Associations]\r\nx-scheme-handler/spotify = client.desktop;\r\n", true},
        {"[Removed Associations]\nx-scheme-handler/spotify=client.desktop\n", false},
        {"[Default Applications]\nx-scheme-handler/spotify=\n", false},
        {"[Default Applications]\nx-scheme-handler/spotifyx=client.desktop\n", false},
        {"x-scheme-handler/spotify=client.desktop\n", false},
    };
    for (const auto& c : cases) {
        std::ofstream(list, std::ios::trunc) << c.text;
        EXPECT_EQ(QOAppUtilities::canOpenURLScheme("spotify"), c.handled) << c.text;
    }
    fs::remove(list);
    EXPECT_FALSE(QOAppUtilities::canOpenURLScheme("spotify"));
    // The data folders' applications/mimeapps.list counts too.
    std::ofstream((data / "applications/mimeapps.list").string())
        << "[Default Applications]\nx-scheme-handler/spotify=client.desktop\n";
    EXPECT_TRUE(QOAppUtilities::canOpenURLScheme("spotify"));
    fs::remove(data / "applications/mimeapps.list");
    // A folder in the list's place, and a list past the size bound.
    fs::create_directory(list);
    EXPECT_FALSE(QOAppUtilities::canOpenURLScheme("spotify"));
    fs::remove(list);
    std::ofstream(list) << "[Default Applications]\n"
                        << std::string(2 << 20, '#') << "\nx-scheme-handler/spotify=client.desktop\n";
    EXPECT_FALSE(QOAppUtilities::canOpenURLScheme("spotify"));
}
