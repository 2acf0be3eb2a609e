// SPDX-License-Identifier: GPL-3.0-or-later
// The Videos source over real clips: the build's demo videos, and a videos
// folder indexed by the media library whose listing a test refuses.
#include <filesystem>

#include "Classes/LibraryScreens/PVMediaTabBar.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"
#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaVideosTabs.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosSource.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScopedClassRegistration.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// A store screen standing in for the one another part of the program builds,
// registered under its class name for the case that wants it.
class PViTunesStoreViewController : public ViewController {
    MIXLO_OBJECT(PViTunesStoreViewController)
};
MIXLO_DEFINE_CLASS(PViTunesStoreViewController, ViewController) {}

class VideosScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        for (const char* key : {kPVVideosTabBarItemOrder, "PVTVideosSourceViewController", "videosMediaContentLayout"})
            UserDefaults::standard().removeObject(key);
        // The build's demo videos are the featured ones; a videos folder of two clips.
        fs::create_directories(videos);
        makeMediaFile(videos + "/one.mp4", 2);
        makeMediaFile(videos + "/two.mp4", 2);
        Ref<Error> error;
        music = MusicLibrary::open(home / "MediaIndex.sqlite", {{videos, MediaRootKind::Videos}}, &error);
        ASSERT_TRUE(music);
        music->index().rescanAll();
        ASSERT_TRUE(music->index().waitUntilIdle(60));
        source = make<QUTVideosSource>(music, videos);
        auto shared = make<PVTMediaLibrary>();
        shared->setMediaSources(Dictionary{{"videos", Value(source)}});
        QUCMediaLibrary::setSharedMediaLibrary(shared);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        QUCMediaLibrary::setSharedMediaLibrary(nullptr);
        for (const char* key : {kPVVideosTabBarItemOrder, "PVTVideosSourceViewController", "videosMediaContentLayout"})
            UserDefaults::standard().removeObject(key);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    void show(Ref<ViewController> root, Size size, bool phone) {
        if (window_) window_->setRootViewController(nullptr);
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(std::move(root));
        settleFrames(*window_, 3);
    }
    // Runs the main loop (real time, for the background loads) until the drawn frame shows `text`.
    bool waitForText(const std::string& text) {
        return RunLoop::main().runUntil(
            [&] {
                advance(0.05);
                return runOf(text).has_value();
            },
            30);
    }
    std::optional<TextRun> runOf(const std::string& text) {
        window_->renderFrame();
        for (const TextRun& run : window_->textRuns())
            if (run.text == text) return run;
        return std::nullopt;
    }
    static std::vector<std::string> tabTitles(PVMediaSourceViewController& container) {
        std::vector<std::string> titles;
        for (const Ref<ViewController>& c : container.tabController().viewControllers())
            titles.push_back(tabBarItemOf(*c).title());
        return titles;
    }

    bool wasPhone_ = false;
    TempFolder home;
    std::string videos = home / "Videos";
    Ref<MusicLibrary> music;
    Ref<QUTVideosSource> source;
    FakeLibraryController recorder_;
    Ref<Window> window_;
};

TEST_F(VideosScreensTest, InAWideLandscapeTheQueueGoesIntoTheDrawerOfTheTabBarsButton) {
    using Titles = std::vector<std::string>;
    recorder_.mode = 1;  // full screen
    auto container = make<PVTVideosSourceViewController>();
    container->setLibrary(&recorder_);
    show(container, {1024, 768}, false);
    EXPECT_EQ(tabTitles(*container), (Titles{"Featured", "iTunes", "My Videos"}));
    Button* button = container->queueButton();
    ASSERT_NE(button, nullptr);
    PVMediaTabBar* bar = container->tabController().tabBar();
    ASSERT_EQ(button->superview(), bar);
    EXPECT_NEAR(button->frame().maxX(), bar->bounds().size.width - 10, 1);

    tapAt(*window_, *button, {button->bounds().midX(), button->bounds().midY()});
    settleFrames(*window_, 4);
    EXPECT_TRUE(container->isQueueShown());
    EXPECT_EQ(container->queueNavController()->view()->superview(), container->queueContainerView());

    // Portrait closes the drawer at once and the Queue tab is back.
    window_->resize({768, 1024});
    settleFrames(*window_, 1);
    EXPECT_FALSE(container->isQueueShown());
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_FALSE(container->queueContainerView()->layer().hasRunningAnimations()) << "unanimated";
    EXPECT_EQ(tabTitles(*container), (Titles{"Featured", "iTunes", "My Videos", "Queue"}));
    recorder_.mode = 0;
}

TEST_F(VideosScreensTest, TheTabsFollowTheLayoutTheStoredOrderAndTheStoreScreen) {
    using Titles = std::vector<std::string>;
    auto container = make<PVTVideosSourceViewController>();
    container->setLibrary(&recorder_);
    show(container, {375, 667}, true);
    EXPECT_EQ(tabTitles(*container), (Titles{"Featured", "iTunes", "My Videos", "Queue"}))
        << "no store screen in this build, no Store tab";
    EXPECT_TRUE(runOf("My Videos") && runOf("Queue"));

    ScopedClassRegistration classes;
    classes.add(PViTunesStoreViewController::staticClassInfo());
    UserDefaults::standard().setObject(
        Value(Array{Value(std::int64_t{23}), Value(std::int64_t{24}), Value(std::int64_t{0}), Value(std::int64_t{20})}),
        kPVVideosTabBarItemOrder);
    container = make<PVTVideosSourceViewController>();
    container->setLibrary(&recorder_);
    show(container, {375, 667}, true);
    EXPECT_EQ(tabTitles(*container), (Titles{"Queue", "Featured", "iTunes", "My Videos", "Store"}));
    ASSERT_TRUE(container->itunesStoreViewController());
    EXPECT_TRUE(dynamic_cast<PViTunesStoreViewController*>(container->itunesStoreViewController()));
    EXPECT_TRUE(container->tabController().moreItem().tag() == PVVideosTabTagMore);

    // A repeated layout pass keeps the tabs and the selection.
    container->tabController().setSelectedIndex(3);
    container->updateTabBar(1);
    EXPECT_EQ(container->tabController().selectedIndex(), 3u);
    EXPECT_EQ(container->selectedScreen(), &container->photosVideosViewController());

    // The selected tab comes back in the next run.
    container->initiateSaveState();
    container = make<PVTVideosSourceViewController>();
    container->setLibrary(&recorder_);
    show(container, {375, 667}, true);
    EXPECT_EQ(container->selectedScreen(), &container->photosVideosViewController());
}

TEST_F(VideosScreensTest, FeaturedShowsTheDemoClipsAsTilesAndAChosenClipGoesToTheDeckWithTheRest) {
    auto screen = make<PVTVideosFeaturedVideosViewController>();
    screen->setLibrary(&recorder_);
    show(make<NavigationController>(screen), {1024, 768}, false);
    ASSERT_TRUE(waitForText("Colour Wheel")) << "the demo clips load and show by name";
    EXPECT_EQ(screen->contentLayout(), 1) << "a regular width shows the grid unless the list was chosen";
    PVMediaCollectionView& grid = screen->collectionView();
    EXPECT_FALSE(grid.isHidden());
    std::vector<Rect> frames;
    for (int row = 0; row < 3; ++row) {
        // Both folders' clips: Club Visuals' two, then Light Show's one.
        const IndexPath path = row < 2 ? IndexPath{0, row} : IndexPath{1, 0};
        CollectionViewCell* cell = grid.cellForItem(path);
        ASSERT_TRUE(cell) << row;
        frames.push_back(cell->frame());
        EXPECT_EQ(cell->frame().size, (Size{321, 244}));
    }
    // 1024 points hold three 321-point tiles: 16 points at each side, a
    // folder's two tiles spread across its line, the next folder below.
    EXPECT_NEAR(frames[0].minX(), 16, 1);
    EXPECT_NEAR(frames[1].maxX(), 1024 - 16, 1);
    EXPECT_NEAR(frames[2].minX(), 16, 1);
    EXPECT_GT(frames[2].minY(), frames[0].maxY());

    const std::optional<TextRun> pattern = runOf("Test Pattern");
    ASSERT_TRUE(pattern);
    tapAt(*window_, *window_->rootViewController()->view(), {pattern->box.midX(), pattern->box.midY()});
    settleFrames(*window_, 2);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].index, 1u);
    EXPECT_EQ(recorder_.choices[0].listSize, 3u);
    EXPECT_EQ(recorder_.choices[0].grouping, 4);

    // The bar's status line, and More...'s analysis of every clip in content order.
    EXPECT_TRUE(runOf("3 Videos"));
    const std::optional<TextRun> more = runOf("More...");
    ASSERT_TRUE(more);
    tapAt(*window_, *window_->rootViewController()->view(), {more->box.midX(), more->box.midY()});
    settleFrames(*window_, 5);
    ASSERT_TRUE(screen->moreActionSheet());
    std::vector<std::string> titles;
    for (const Ref<AlertAction>& action : screen->moreActionSheet()->actions()) titles.push_back(action->title());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Analyze Songs", "Add all to Queue", "Remove all from Queue", "Cancel"}));
    const std::optional<TextRun> analyse = runOf("Analyze Songs");
    ASSERT_TRUE(analyse);
    tapAt(*window_, *window_->rootViewController()->view(), {analyse->box.midX(), analyse->box.midY()});
    settleFrames(*window_, 5);
    ASSERT_EQ(recorder_.analyses.size(), 1u);
    ASSERT_EQ(recorder_.analyses[0].size(), 3u);
    EXPECT_EQ(recorder_.analyses[0][1]->valueForKey("name").stringValue(), "Test Pattern");

    // External control walks the tiles folder by folder, without wrapping,
    // and chooses the highlighted one; a layout change clears the highlight.
    const std::pair<char, std::optional<IndexPath>> steps[] = {
        {'D', IndexPath{0, 0}}, {'D', IndexPath{0, 1}}, {'D', IndexPath{1, 0}}, {'D', IndexPath{1, 0}},
        {'U', IndexPath{0, 1}}, {'S', IndexPath{0, 1}}, {'B', std::nullopt},    {'D', IndexPath{0, 0}},
    };
    for (const auto& [command, highlighted] : steps) {
        switch (command) {
        case 'D':
            screen->externalControlDown();
            break;
        case 'U':
            screen->externalControlUp();
            break;
        case 'S':
            screen->externalControlSelect();
            break;
        default:
            screen->externalControlBack();
            break;
        }
        EXPECT_EQ(screen->externalControlIndexPathForHighlightedRow(), highlighted) << command;
    }
    ASSERT_EQ(recorder_.choices.size(), 2u);
    EXPECT_EQ(recorder_.choices[1].index, 1u) << "Select chooses as a tap does";
    EXPECT_TRUE(screen->collectionView().cellForItem({0, 0})->isHighlighted());

    // The list button of one screen switches every screen of the source.
    auto other = make<PVTVideosiTunesVideosViewController>();
    other->setLibrary(&recorder_);
    other->view();
    screen->toggleContentLayout(0);
    EXPECT_EQ(screen->contentLayout(), 0);
    EXPECT_TRUE(screen->collectionView().isHidden());
    EXPECT_EQ(UserDefaults::standard().integerForKey("videosMediaContentLayout"), 0);
    EXPECT_FALSE(screen->externalControlIndexPathForHighlightedRow());
    EXPECT_EQ(other->contentLayout(), 0);
}

TEST_F(VideosScreensTest, ARefusedVideosFolderOffersTryAgainWhichListsTheClipsOnceAllowed) {
    bool allowed = false;
    source->photosGroup()->videoLibrary()->setListingCheck([&](const std::string&) { return allowed; });
    auto screen = make<PVTVideosPhotosVideosViewController>();
    screen->setLibrary(&recorder_);
    show(make<NavigationController>(screen), {1024, 768}, false);
    ASSERT_TRUE(waitForText("No Access to Your Videos"));
    EXPECT_TRUE(runOf("Try Again"));
    EXPECT_EQ(screen->placeholderView().subLabel().text(),
              "Mixlo may not read your videos folder. Allow it to list the folder, then try again.");

    allowed = true;
    const std::optional<TextRun> again = runOf("Try Again");
    ASSERT_TRUE(again);
    tapAt(*window_, *window_->rootViewController()->view(), {again->box.midX(), again->box.midY()});
    ASSERT_TRUE(waitForText("00:02")) << "the clips show with their length";
    EXPECT_TRUE(screen->placeholderView().isHidden());
    auto* tile = dynamic_cast<PVTPhotosVideoCollectionViewCell*>(screen->collectionView().cellForItem({0, 0}));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->frame().size, (Size{321, 187}));
    EXPECT_EQ(tile->strip().frame(), (Rect{0, 187 - 25, 321, 25}));
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

// The preview player as far as the screens see it: what it was given.
class LoadingPlayer : public PVMediaAudioPlayer {
public:
    std::vector<std::string> calls;
    void loadItem(Ref<PVMediaAudioPlayerItem> item) override {
        calls.push_back(item->playWhenLoaded() ? "load+play" : "load");
        setCurrentItem(std::move(item));
        setState(Loading);
    }
    void unloadCurrentItem() override {
        calls.push_back("unload");
        setCurrentItem(nullptr);
        setState(Unloaded);
    }
};

TEST_F(VideosScreensTest, AClipsTileButtonAndExternalControlPreviewTheClip) {
    auto player = make<LoadingPlayer>();
    PVMediaAudioPlayer::setSharedPlayer(player);
    auto screen = make<PVTVideosFeaturedVideosViewController>();
    screen->setLibrary(&recorder_);
    show(make<NavigationController>(screen), {1024, 768}, false);
    ASSERT_TRUE(waitForText("Test Pattern"));
    auto* tile = dynamic_cast<PVTMediaObjectCollectionViewCell*>(screen->collectionView().cellForItem({0, 1}));
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->mediaObject()->name(), "Test Pattern");
    ASSERT_FALSE(tile->contextMenuButton().isHidden());

    // The tile's button loads the clip's file into the preview player and shows the panel.
    Button& button = tile->contextMenuButton();
    tapAt(*window_, button, {button.bounds().midX(), button.bounds().midY()});
    settleFrames(*window_, 5);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"load"})) << "plays at once only in preview mode";
    auto* item = dynamic_cast<PVCMediaObjectAudioPlayerItem*>(player->currentItem().get());
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->audioFileURL());
    EXPECT_EQ(fs::path(item->audioFileURL()->path()).filename(), "Test Pattern.mp4");
    EXPECT_EQ(item->source(), screen.get());
    EXPECT_TRUE(screen->previews().isShowing());
    EXPECT_TRUE(runOf("00:00")) << "the panel is drawn";
    screen->previews().previewPlayerViewController()->popover()->dismissPopoverAnimated(false);
    settleFrames(*window_, 3);

    // External control: the highlighted tile's preview opens, a second toggle closes it.
    player->calls.clear();
    screen->externalControlDown();
    screen->externalControlDown();
    ASSERT_EQ(screen->externalControlIndexPathForHighlightedRow(), (std::optional<IndexPath>(IndexPath{0, 1})));
    ASSERT_TRUE(sendExternalControl(*screen, PVMediaExternalControlCommand::TogglePreview));
    settleFrames(*window_, 5);
    EXPECT_TRUE(screen->previews().isShowing());
    sendExternalControl(*screen, PVMediaExternalControlCommand::TogglePreview);
    settleFrames(*window_, 5);
    EXPECT_FALSE(screen->previews().isShowing());
    EXPECT_EQ(player->calls, (std::vector<std::string>{"load", "unload"}));

    window_->setRootViewController(nullptr);
    PVMediaAudioPlayer::setSharedPlayer(nullptr);
}

}  // namespace
}  // namespace mixlo::test
