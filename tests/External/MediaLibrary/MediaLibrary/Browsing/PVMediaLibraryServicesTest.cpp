// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

// Tracks for objects named "has track".
class Provider : public PVMediaObjectExtendedInfoDataSource {
public:
    Ref<Object> trackForMediaObject(Object& object) override {
        return object.associatedValue("track").objectAs<Object>();
    }
};

class Queue : public Object, public PVMediaQueueDataSource {
public:
    std::vector<std::vector<Ref<Object>>> added, removed;
    void addTrackList(const std::vector<Ref<Object>>& tracks) override { added.push_back(tracks); }
    void removeTrackList(const std::vector<Ref<Object>>& tracks) override { removed.push_back(tracks); }
    bool containsMediaObject(const Object*) const override { return false; }
    std::vector<Ref<Object>> queuedTracks() override { return {}; }
    void removeObjectFromTracksAtIndex(std::size_t) override {}
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {}
};

class Player : public PVMediaAudioPlayer {
public:
    int unloads = 0;
    void unloadCurrentItem() override { ++unloads; }
};

class Library : public PVMediaLibraryController {
public:
    std::int64_t style = 0;
    void externalControlUp() override {}
    void externalControlDown() override {}
    void externalControlBack() override {}
    void externalControlSelect() override {}
    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override { return style; }
    void setThemeStyle(std::int64_t s) override { style = s; }
    std::int32_t displayMode() const override { return 0; }
    void toggleDisplayMode() override {}
    void initiateRestoreState() override {}
    void cancel() override {}
};

class Delegate : public PVMediaLibraryViewControllerDelegate {
public:
    std::vector<std::size_t> analysed;
    void libraryDidChangedDisplayMode(PVMediaLibraryController&) override {}
    void libraryDidClose(PVMediaLibraryController&) override {}
    void libraryViewController(PVMediaLibraryController&, const Ref<Object>&, std::uint64_t,
                               const std::vector<Ref<Object>>&, const Ref<Object>&, std::int32_t) override {}
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController&,
                                                        const std::vector<Ref<Object>>& objects) override {
        analysed.push_back(objects.size());
    }
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController&) override { return "-1:05"; }
};

TEST(PVMediaLibraryServices, QueueTakesTheTracksOfObjectsThatHaveOne) {
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<Provider>());
    std::vector<Ref<Object>> objects, tracks;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(make<Object>());
        tracks.push_back(make<Object>());
        if (i != 1) objects.back()->setAssociatedValue(Value(tracks.back()), "track");
    }
    Library library;
    library.addMediaObjectsToQueue(objects);  // no queue yet: nothing happens
    auto queue = make<Queue>();
    library.setQueueDataSource(queue);
    library.addMediaObjectsToQueue(objects);
    library.removeMediaObjectFromQueue(objects[1]);  // no track: the queue is not called
    library.removeMediaObjectFromQueue(objects[2]);
    library.addMediaObjectToQueue(nullptr);
    ASSERT_EQ(queue->added.size(), 1u);
    EXPECT_EQ(queue->added[0], (std::vector<Ref<Object>>{tracks[0], tracks[2]}));
    ASSERT_EQ(queue->removed.size(), 1u);
    EXPECT_EQ(queue->removed[0], (std::vector<Ref<Object>>{tracks[2]}));
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
}

TEST(PVMediaLibraryServices, DelegatePreviewModeAndTheme) {
    test::TestHome home;
    Library library;
    library.analyseMediaObjects({make<Object>()});  // no delegate: nothing
    EXPECT_FALSE(library.remainingTimeToDisplay());
    Delegate delegate;
    library.setDelegate(&delegate);
    library.analyseMediaObjects({make<Object>(), make<Object>()});
    EXPECT_EQ(delegate.analysed, (std::vector<std::size_t>{2}));
    EXPECT_EQ(library.remainingTimeToDisplay(), "-1:05");

    auto player = make<Player>();
    PVMediaAudioPlayer::setSharedPlayer(player);
    library.togglePreviewMode();  // off to on leaves the player alone
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kPVMediaPreviewModeEnabled));
    EXPECT_EQ(player->unloads, 0);
    library.togglePreviewMode();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(kPVMediaPreviewModeEnabled));
    EXPECT_EQ(player->unloads, 1);
    PVMediaAudioPlayer::setSharedPlayer(nullptr);

    for (auto [from, to] : {std::pair{0, 1}, {1, 0}, {5, 0}}) {
        library.style = from;
        library.toggleTheme();
        EXPECT_EQ(library.style, to);
    }
    using C = PVMediaExternalControlCommand;
    EXPECT_TRUE(library.answersExternalControl(C::NextTab));
    EXPECT_FALSE(library.answersExternalControl(C::FocusGrid));
}

}  // namespace
}  // namespace mixlo
