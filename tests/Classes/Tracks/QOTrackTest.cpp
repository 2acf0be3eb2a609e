// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Observation.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// The base class alone, with a URL from its attributes.
class PlainTrack : public QOTrack {
public:
    Url URL() const override { return attribute("URL").urlValue(); }
};

Ref<PlainTrack> plainTrack(std::initializer_list<std::pair<std::string, Value>> attributes) {
    auto track = make<PlainTrack>();
    for (const auto& [key, value] : attributes) track->setAttribute(key, value);
    return track;
}

std::string md5sum(const std::string& text) {
    TempFolder folder;
    std::ofstream(folder / "id", std::ios::binary) << text;
    FILE* pipe = popen(("md5sum " + (folder / "id")).c_str(), "r");
    char digest[33] = {};
    if (!pipe || std::fread(digest, 1, 32, pipe) != 32) digest[0] = 0;
    if (pipe) pclose(pipe);
    return digest;
}

TEST(QOTrack, TitleIdentifiersAndTheirHashes) {
    struct Case {
        const char* name;
        const char* artist;
        const char* url;
        double duration;
        const char* titleID;
        const char* alternate;
    } cases[] = {
        {" Night Drive ", "Alpha Crew", "file:///m/a.mp3", 201.6, "night drive\talpha crew\t202",
         "night drive\talpha crew\t201"},
        {"", "", "file:///music/My Mix.m4a", 59.5, "my mix\t\t60", "my mix\t\t59"},
        {"  Line Ends\n", "ALPHA CREW ", "", 10.0, "line ends\talpha crew\t10", "line ends\talpha crew\t10"},
        {"ÄRGER", "Band", "", 100.49, "ärger\tband\t100", "ärger\tband\t100"},
        {"Ärger", "band", "", 100.2, "ärger\tband\t100", "ärger\tband\t100"},
        {"", "", "", 3.5, "\t\t4", "\t\t3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleID);
        auto track = plainTrack({{"Duration", Value(c.duration)}});
        if (*c.name) track->setAttribute("Name", Value(c.name));
        if (*c.artist) track->setAttribute("Artist", Value(c.artist));
        if (*c.url) track->setAttribute("URL", Value(Url{c.url}));
        EXPECT_EQ(track->titleID(), c.titleID);
        EXPECT_EQ(track->alternateTitleID(), c.alternate);
        ASSERT_TRUE(track->titleIDHash());
        EXPECT_EQ(*track->titleIDHash(), md5sum(c.titleID));
        EXPECT_EQ(*track->alternateTitleIDHash(), md5sum(c.alternate));
        EXPECT_EQ(track->valueForKey("titleIDHash").stringValue(), md5sum(c.titleID));
    }
}

TEST(QOTrack, MediaTypeToLoad) {
    struct Case {
        std::int64_t stored;     // 0: none stored
        std::int64_t requested;  // 0: none requested
        std::uint32_t mediaType, toLoad;
        bool replaceAudio, replaceVideo;
    } cases[] = {
        {0, 0, 0xFF, 0xFFFF, false, false},
        {0x00FF, 0xFF00, 0xFF, 0, false, false},
        {0x00FF, 0x00FF, 0xFF, 0xFF, true, false},
        {0xFF00, 0, 0xFF00, 0xFFFF, false, false},
        {0xFFFF, 0xFF00, 0xFFFF, 0xFF00, false, true},
        {0xFFFF, 0x00FF, 0xFFFF, 0xFF, true, false},
        {0x20FF, 0, 0x20FF, 0x20FF, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.stored << " requested " << c.requested);
        auto track = plainTrack({});
        if (c.stored) track->setAttribute("mediaType", Value(c.stored));
        if (c.requested) track->setMediaTypeRequested(static_cast<std::uint32_t>(c.requested));
        EXPECT_EQ(track->mediaType(), c.mediaType);
        EXPECT_EQ(track->mediaTypeToLoad(), c.toLoad);
        EXPECT_EQ(track->shouldReplaceAudio(), c.replaceAudio);
        EXPECT_EQ(track->shouldReplaceVideo(), c.replaceVideo);
    }
    auto track = plainTrack({});
    track->setMediaTypeRequested(0xFFFFFFFFu);
    EXPECT_EQ(track->mediaTypeRequested(), 0xFFFFFFFFu);
}

TEST(QOTrack, KeyedAccessGoesThroughTheAccessorsThenTheAttributes) {
    auto track = plainTrack({{"Name", Value("Stored")}, {"Duration", Value(12.5)}, {"Custom", Value(7)}});
    EXPECT_EQ(track->objectForKey("Name").stringValue(), "Stored");
    EXPECT_FLOAT_EQ(track->objectForKey("duration").floatValue(), 12.5f);
    EXPECT_EQ(track->objectForKey("Custom").intValue(), 7);
    EXPECT_TRUE(track->objectForKey("Missing").isNil());

    // Settable properties go through their setters; anything else is stored, nil removes.
    track->setObject(Value(true), "showLoadingError");
    EXPECT_TRUE(track->showLoadingError());
    track->setObject(Value(Url{"file:///v.mp4"}), "videoURL");
    EXPECT_EQ(track->attribute("videoURL").urlValue().string, "file:///v.mp4");
    track->setObject(Value(std::int32_t(2)), "_Marked_");
    EXPECT_EQ(track->attribute("_Marked_").intValue(), 2);
    track->setObject(Value(), "_Marked_");
    EXPECT_FALSE(track->attributes().contains("_Marked_"));
    track->setObject(Value::null(), "Custom");
    EXPECT_FALSE(track->attributes().contains("Custom"));
    track->removeObjectForKey("Name");
    EXPECT_TRUE(track->objectForKey("Name").isNil());

    // A video URL comes from the URL while the load asks for video.
    auto video = plainTrack({{"URL", Value(Url{"file:///a.mp4"})}, {"mediaType", Value(std::int64_t(0xFFFF))}});
    EXPECT_EQ(video->videoURL().string, "file:///a.mp4");
    video->setMediaTypeRequested(0x00FF);
    EXPECT_EQ(video->videoURL().string, "");
    video->setVideoURL(Url{"file:///b.mp4"});
    EXPECT_EQ(video->videoURL().string, "file:///b.mp4");
    video->setVideoURL(std::nullopt);
    EXPECT_FALSE(video->attributes().contains("videoURL"));

    // Stored keys announce themselves to observers.
    int changes = 0;
    auto token = track->observe("showLoadingError", ObservingNew, [&](const Change&) { ++changes; });
    track->setShowLoadingError(false);
    EXPECT_EQ(changes, 1);
}

TEST(QOTrack, EqualityHashAndCopy) {
    auto a = plainTrack({{"Name", Value("A")}, {"Duration", Value(3.0)}});
    auto b = plainTrack({{"Duration", Value(3.0)}, {"Name", Value("A")}});
    auto c = plainTrack({{"Name", Value("C")}});
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_FALSE(a->isSpotifyTrack());
    EXPECT_TRUE(plainTrack({{"URL", Value(Url{"spotify:track:1"})}})->isSpotifyTrack());
    EXPECT_EQ(a->historySessionEntryTurntableNumber(), 0);
    EXPECT_FALSE(a->historySessionEntryStartTime());

    // A copy keeps everything but the transient loading-error flag.
    TempFolder folder;
    auto asset = make<FileAsset>(Url::fileURL(folder / "Loop.wav"), MediaFileInfo{});
    auto file = MXTFileTrack::trackWithURLAsset(asset);
    file->setShowLoadingError(true);
    file->setObject(Value("x"), "Extra");
    Ref<QOTrack> copy = file->copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), "MXTFileTrack");
    EXPECT_FALSE(copy->showLoadingError());
    EXPECT_EQ(copy->attribute("Extra").stringValue(), "x");
    EXPECT_TRUE(copy->isEqual(*file));
    EXPECT_NE(copy.get(), file.get());
    EXPECT_EQ(copy->hash(), file->hash());
}

}  // namespace
}  // namespace mixlo
