// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosSource.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroupPresentation.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

bool waitUntilLoaded(QUCMediaGroup& group) {
    group.mediaObjects();
    return RunLoop::main().runUntil([&] { return group.isLoaded() && !group.isLoading(); }, 30);
}

// Resources with two folders of demo videos, one file named with "videos:" inside.
struct DemoResources {
    DemoResources() {
        const std::string demo = folder / "Demo Content.localized";
        test::makeMediaFile(demo + "/Set A/my videos:clip.mp4", 1);
        test::makeMediaFile(demo + "/Set A/second.mp4", 1);
        test::makeMediaFile(demo + "/Set B/last.mp4", 1);
        const char* saved = std::getenv("MIXLO_RESOURCES");
        previous = saved ? saved : "";
        hadPrevious = saved != nullptr;
        ::setenv("MIXLO_RESOURCES", folder.path().c_str(), 1);
    }
    ~DemoResources() {
        if (hadPrevious)
            ::setenv("MIXLO_RESOURCES", previous.c_str(), 1);
        else
            ::unsetenv("MIXLO_RESOURCES");
    }
    TempFolder folder;
    std::string previous;
    bool hadPrevious = false;
};

TEST(QUTVideosSource, FeaturedVideosResolveAndFallIntoSections) {
    DemoResources resources;
    auto source = make<QUTVideosSource>();
    auto featured = source->featuredGroup();
    EXPECT_EQ(source->mediaObjectForIdentifier("videos:bundle:/x.mp4"), nullptr) << "not loaded yet";
    ASSERT_TRUE(waitUntilLoaded(*featured));
    auto objects = featured->mediaObjects().value();
    ASSERT_EQ(objects.size(), 3u);
    const std::string id = objects[0]->identifier();
    ASSERT_TRUE(id.starts_with("bundle:/")) << id;
    EXPECT_EQ(source->mediaObjectForIdentifier(id), objects[0]);
    EXPECT_EQ(source->mediaObjectForIdentifier("videos:" + id), objects[0]);
    // Only the leading prefix goes: "videos:" further in is part of the name.
    const std::string second = objects[1]->identifier();
    const std::string inside =
        second.substr(0, second.rfind('/') + 1) + "videos:" + second.substr(second.rfind('/') + 1);
    EXPECT_EQ(source->mediaObjectForIdentifier("videos:" + inside), nullptr) << inside;
    EXPECT_EQ(source->mediaObjectForIdentifier(objects[0]->mediaLibraryURI().string), objects[0]);
    EXPECT_EQ(source->mediaObjectForIdentifier("elsewhere:1"), nullptr);

    auto presentation = featured->presentation();
    ASSERT_TRUE(presentation->sections());
    const Array& sections = *presentation->sections();
    ASSERT_EQ(sections.size(), 2u);
    auto section = [&](std::size_t i) { return sections[i].objectAs<QUCMediaGroupPresentationSection>(); };
    EXPECT_EQ(section(0)->name(), "Set A");
    EXPECT_EQ(section(0)->range(), (QUCMediaGroupPresentationSection::Range{0, 2}));
    EXPECT_EQ(section(1)->name(), "Set B");
    EXPECT_EQ(section(1)->range(), (QUCMediaGroupPresentationSection::Range{2, 1})) << "the last file included";
    auto* status = dynamic_cast<QUCUserInterfaceOptionsMediaGroupPresentation*>(presentation.get());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->userInterfaceStatusString(), "3 Videos");
    EXPECT_EQ(status->enabledUserInterfaceOptions(), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(QUTVideosSource, StatusTexts) {
    EXPECT_EQ(videosStatusString(0), "");
    EXPECT_EQ(videosStatusString(1), "1 Video");
    EXPECT_EQ(videosStatusString(2), "2 Videos");
}

// Keys by title, for the key sort.
class KeyProvider : public PVMediaObjectExtendedInfoDataSource {
public:
    Value keyForMediaObject(Object& object) override {
        auto* media = dynamic_cast<QUCMediaObject*>(&object);
        if (!media) return Value();
        if (media->name() == "D major") return Value(std::int64_t{4});
        if (media->name() == "G major") return Value(std::int64_t{14});
        return Value(std::int64_t{0});
    }
};

TEST(QUTVideosSource, MusicLibraryVideosResolveAndSortByKey) {
    test::TestHome home;
    TempFolder folder;
    test::makeMediaFile(folder / "Music/d.mp4", 1, {"D major"});
    test::makeMediaFile(folder / "Music/g.mp4", 1, {"G major"});
    test::makeMediaFile(folder / "Music/c.mp4", 1, {"C major"});
    test::makeMediaFile(folder / "Music/song.mp3", 1, {"Song"});
    Ref<Error> error;
    auto library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{folder / "Music", MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library);
    library->index().rescanAll();
    ASSERT_TRUE(library->index().waitUntilIdle(60));
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<KeyProvider>());

    auto source = make<QUTVideosSource>(library, folder / "Videos");
    auto group = source->iTunesGroup();
    EXPECT_EQ(group->name(), "iTunes");
    ASSERT_TRUE(waitUntilLoaded(*group));
    ASSERT_EQ(group->mediaObjects()->size(), 3u) << "videos only";
    const std::string id = group->mediaObjects().value()[0]->identifier();
    EXPECT_EQ(source->mediaObjectForIdentifier(id), group->mediaObjects().value()[0]);
    EXPECT_EQ(source->mediaObjectForIdentifier("videos:" + id), group->mediaObjects().value()[0]);

    auto presentation = group->presentation();
    auto* sortable = dynamic_cast<QUTVideosiTunesVideosGroupPresentation*>(presentation.get());
    ASSERT_TRUE(sortable);
    auto options = sortable->availableSortOptions();
    std::vector<std::string> attributes;
    for (const auto& o : options) attributes.push_back(o->mediaObjectAttributeName());
    EXPECT_EQ(attributes, (std::vector<std::string>{"bpm", "name", "artist", "duration", "key"}));
    auto names = [&] {
        std::vector<std::string> out;
        for (const Value& v : presentation->content().value_or(Array{}))
            out.push_back(v.objectAs<QUCMediaObject>()->name());
        return out;
    };
    Ref<QUCMediaGroupPresentationSortOption> key = options[4];
    key->setAscending(true);
    sortable->setSortOption(key);
    EXPECT_EQ(names(), (std::vector<std::string>{"C major", "D major", "G major"}));
    EXPECT_FALSE(sortable->isSorting());
    EXPECT_FALSE(presentation->isLoading()) << "a sorted list is not a loading one";
    key->setAscending(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"G major", "D major", "C major"})) << "re-sorted at once";
    sortable->setSortOption(nullptr);
    EXPECT_EQ(names().size(), 3u);

    // Hiding cloud items re-runs a loaded group; nothing here lives only in a cloud.
    UserDefaults::standard().setObject(Value(true), kPVMediaHideiTunesMatchItems);
    EXPECT_TRUE(group->isLoading());
    ASSERT_TRUE(waitUntilLoaded(*group));
    EXPECT_EQ(group->mediaObjects()->size(), 3u);
    UserDefaults::standard().setObject(Value(false), kPVMediaHideiTunesMatchItems);
    ASSERT_TRUE(waitUntilLoaded(*group));
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
}

TEST(PVTMediaLibrary, HoldsTheVideosSource) {
    auto library = make<PVTMediaLibrary>();
    Dictionary sources = library->mediaSources();
    EXPECT_EQ(sources.size(), 1u) << "no streaming source in this build";
    auto videos = library->mediaSourceForIdentifier("videos");
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->mediaLibrary().get(), library.get());
    EXPECT_EQ(videos->groups().size(), 3u);
    EXPECT_EQ(videos->groups().get("com.apple.photos.videos").objectAs<QUCMediaGroup>()->name(), "My Videos");
}

}  // namespace
}  // namespace mixlo
