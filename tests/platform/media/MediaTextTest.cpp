// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/MediaFolders.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/PlaylistFile.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(MediaText, FoldingAndDisplay) {
    struct Case {
        std::string in, folded, shown;
    };
    const Case cases[] = {
        {"Beyoncé", "beyonce", "Beyoncé"},
        {"BJÖRK", "bjork", "BJÖRK"},
        {"Straße", "strasse", "Straße"},
        {"ﬁne", "fine", "ﬁne"},  // a ligature decomposes
        {"bad\xff\xfe", "bad\xEF\xBF\xBD\xEF\xBF\xBD", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xC3", "cut \xEF\xBF\xBD", "cut \xEF\xBF\xBD"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(foldText(c.in), c.folded);
        EXPECT_EQ(displayText(c.in), c.shown);
    }
    EXPECT_EQ(escapeForLog("a\xff\nb"), "a\\xFF\\x0Ab");
}

TEST(MediaTypes, IdentifiersByName) {
    struct Case {
        std::string name, identifier;
        bool movie, media;
    };
    const Case cases[] = {
        {"a.mp3", "public.mp3", false, true},         {"A.M4A", "com.apple.m4a-audio", false, true},
        {"v.m4v", "com.apple.m4v-video", true, true}, {"v.mp4", "public.mpeg-4", true, true},
        {"x.txt", "public.data", false, false},       {".mp3", "public.data", false, false},
        {"noext", "public.data", false, false},       {"s.WMA", "com.microsoft.windows-media-wma", false, true},
        {"c.avi", "public.avi", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeIdentifier type = typeIdentifierForFileName(c.name);
        EXPECT_EQ(type.identifier, c.identifier);
        EXPECT_EQ(type.conformsToMovie, c.movie);
        EXPECT_EQ(type.isMedia, c.media);
    }
    TempFolder folder;
    EXPECT_EQ(typeIdentifierAtPath(folder.path())->identifier, "public.folder");
    EXPECT_FALSE(typeIdentifierAtPath(folder / "gone.mp3"));
    EXPECT_EQ(localizedFolderName("/x/Music.localized/"), "Music");
    EXPECT_EQ(localizedFolderName("/x/.localized"), ".localized");
}

TEST(MediaFolders, MusicAndVideosFolderOrder) {
    TempFolder folder;
    std::string home = folder / "home", config = folder / "config";
    writeTextFile(folder / "config/user-dirs.dirs", "");
    std::filesystem::create_directories(config);
    writeTextFile(
        config + "/user-dirs.dirs",
        "# comment\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n  XDG_VIDEOS_DIR=\"/media/films\"\nXDG_DESKTOP_DIR=\"x\"\n");
    struct Case {
        std::string label;
        std::map<std::string, std::string> env;  // empty value: unset
        std::string music, videos;
    };
    const Case cases[] = {
        {"own variables", {{"MIXLO_MUSIC_DIR", "/m"}, {"MIXLO_VIDEOS_DIR", "/v"}, {"MIXLO_HOME", "/h"}}, "/m", "/v"},
        {"profile", {{"MIXLO_MUSIC_DIR", ""}, {"MIXLO_VIDEOS_DIR", ""}, {"MIXLO_HOME", "/h"}}, "/h/Music", "/h/Videos"},
        {"user dirs", {{"MIXLO_HOME", ""}, {"XDG_CONFIG_HOME", config}}, home + "/Tunes", "/media/films"},
        {"home", {{"XDG_CONFIG_HOME", folder / "none"}}, home + "/Music", home + "/Videos"},
    };
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"MIXLO_MUSIC_DIR", "MIXLO_VIDEOS_DIR", "MIXLO_HOME", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    ::setenv("HOME", home.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& [name, value] : c.env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        EXPECT_EQ(MediaFolders::music(), c.music);
        EXPECT_EQ(MediaFolders::videos(), c.videos);
    }
    for (const auto& [name, value] : saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

TEST(PlaylistFile, HostileText) {
    const std::string root = "/music", list = "/music/lists/a.m3u8";
    struct Case {
        std::string label, text, name;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"relative, absolute and URL entries",
         "#EXTM3U\r\n#EXTINF:1,x\r\none.mp3\r\n/music/two.mp3\r\nfile:///music/thr%C3%A9e%20x.mp3\r\n",
         "a",
         {"/music/lists/one.mp3", "/music/two.mp3",
          "/music/thr\xC3\xA9"
          "e x.mp3"}},
        {"outside the folder", "../../etc/passwd\n/etc/shadow\n../../music2/x.mp3\nfile:///tmp/x.mp3\n", "a", {}},
        {"dot segments stay inside", "./x/../y.mp3\n../z.mp3\n", "a", {"/music/lists/y.mp3", "/music/z.mp3"}},
        {"remote and other hosts", "http://h/x.mp3\nsmb://h/x.mp3\nfile://host/music/x.mp3\n", "a", {}},
        {"NUL bytes", std::string("a\0b.mp3\n#PLAYLIST:x\0y\nok.mp3", 28), "a", {"/music/lists/ok.mp3"}},
        {"bad escapes kept", "file:///music/100%zz%2\n", "a", {"/music/100%zz%2"}},
        {"name line, BOM, no final newline",
         "\xEF\xBB\xBF#PLAYLIST: Night \xff\nx.mp3",
         "Night \xEF\xBF\xBD",
         {"/music/lists/x.mp3"}},
        {"empty", "", "a", {}},
        {"only slashes", "////\n/\n", "a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PlaylistContents contents = parsePlaylist(c.text, list, root);
        EXPECT_EQ(contents.name, c.name);
        EXPECT_EQ(contents.paths, c.paths);
    }
    // A huge file is read up to the limit, and a huge line costs no more than its bytes.
    std::string huge(kMaxPlaylistBytes + 1000, 'a');
    EXPECT_EQ(parsePlaylist(huge, list, root).paths.size(), 1u);
}

}  // namespace
}  // namespace mixlo
