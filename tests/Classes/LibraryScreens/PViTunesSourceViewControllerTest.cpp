// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cmath>

#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScopedClassRegistration.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// A queued song of the library, as the queue's rows ask for it.
class QueuedSong : public Object {
    MIXLO_OBJECT(QueuedSong)
public:
    Ref<MusicItem> song;
};
MIXLO_DEFINE_CLASS(QueuedSong, Object) {
    builder.property("mediaObject", [](QueuedSong& t) { return Value(t.song); });
}

Ref<Object> queuedSong(std::uint64_t id) {
    MediaItemRecord record;
    record.persistentID = id;
    record.path = "/music/" + std::to_string(id) + ".flac";
    record.info.title = "Song " + std::to_string(id);
    record.info.duration = 100;
    auto track = make<QueuedSong>();
    track->song = make<MusicItem>(record);
    return track;
}

class QueueOfTitles : public Object, public PVMediaQueueDataSource {
    MIXLO_OBJECT(QueueOfTitles)
public:
    void addTrackList(const std::vector<Ref<Object>>&) override {}
    void removeTrackList(const std::vector<Ref<Object>>&) override {}
    bool containsMediaObject(const Object*) const override { return false; }
    std::vector<Ref<Object>> queuedTracks() override { return {queuedSong(1), queuedSong(2)}; }
    void removeObjectFromTracksAtIndex(std::size_t) override {}
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {}
};
MIXLO_DEFINE_CLASS(QueueOfTitles, Object) {}

class PViTunesSourceTest : public UiTest {
protected:
    static constexpr const char* kStateKey = "PViTunesSourceViewController";
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        for (const char* key : {kPVMediaLibraryTabBarItemOrder, kPVMediaLibraryDisplayMode, kStateKey})
            UserDefaults::standard().removeObject(key);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        for (const char* key : {kPVMediaLibraryTabBarItemOrder, kPVMediaLibraryDisplayMode, kStateKey})
            UserDefaults::standard().removeObject(key);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    void open(Size size, bool phone) {
        setScreenIsPhone(phone);
        library_ = make<PVMediaLibraryViewController>();
        library_->setQueueDataSource(make<QueueOfTitles>());
        library_->sourceViewController().setLibrary(library_.get());
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(library_);
        settleFrames(*window_, 2);
    }
    PVMediaTabBarController& tabs() { return library_->sourceViewController().tabController(); }
    std::vector<std::string> barTitles() {
        std::vector<std::string> titles;
        for (const auto& item : tabs().tabBar()->items()) titles.push_back(item->title());
        return titles;
    }
    // The tab bar's run of a title.
    const TextRun* barRun(const std::string& title) {
        window_->renderFrame();
        const double top = tabs().tabBar()->convertPoint({0, 0}, nullptr).y;
        for (const TextRun& run : window_->textRuns())
            if (run.text == title && run.box.minY() >= top) return &run;
        return nullptr;
    }

    Ref<PVMediaLibraryViewController> library_;
    Ref<Window> window_;
    bool wasPhone_ = true;
};

TEST_F(PViTunesSourceTest, ThePhoneLibraryShowsItsSectionsInTabsWithSongsSelected) {
    open({375, 667}, true);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Playlists", "Songs", "Artists", "Queue", "More"}));
    EXPECT_EQ(tabs().selectedIndex(), 1u);
    const TextRun* songs = barRun("Songs");
    const TextRun* queue = barRun("Queue");
    ASSERT_TRUE(songs && queue);
    EXPECT_NEAR(songs->color[0], 252 / 255.0, 2 / 255.0) << "the selected tab in the library's tint";
    EXPECT_NEAR(queue->color[0], 0.502, 2 / 255.0);
    EXPECT_NEAR(songs->box.midX(), 27 + 64 + 32, 1) << "five 64-pt tabs from floor((375 - 320) / 2)";

    // Keys and controllers walk the tabs and the shown tab answers them.
    library_->externalControlPreviousTab();
    library_->externalControlPreviousTab();
    EXPECT_EQ(tabs().selectedIndex(), 0u) << "no wrap at the first tab";
    for (int i = 0; i < 3; ++i) library_->externalControlNextTab();
    EXPECT_EQ(tabs().selectedViewController(),
              library_->sourceViewController().queueViewController().navigationController());
    library_->externalControlDown();
    EXPECT_EQ(library_->sourceViewController().queueViewController().externalControlIndexPathForHighlightedRow(),
              (IndexPath{0, 0}));
    library_->externalControlNextTab();
    library_->externalControlNextTab();
    EXPECT_EQ(tabs().selectedIndex(), 4u) << "no wrap at the last tab, More";

    // A tap on Songs brings its screen back.
    const Point p{songs->box.midX(), songs->box.midY() - 10};
    window_->dispatchTouch(1, TouchPhase::Began, p);
    window_->dispatchTouch(1, TouchPhase::Ended, p);
    EXPECT_EQ(tabs().selectedIndex(), 1u);
}

TEST_F(PViTunesSourceTest, AStoredOrderLeadsANarrowBarButNotAWideOne) {
    Array order{Value(std::int64_t{3}), Value(std::int64_t{2})};
    UserDefaults::standard().setObject(Value(order), kPVMediaLibraryTabBarItemOrder);
    open({375, 667}, true);
    const std::vector<std::string> narrow{"Queue", "Songs", "Playlists", "Artists", "More"};
    EXPECT_EQ(barTitles(), narrow);
    EXPECT_EQ(tabs().selectedIndex(), 1u) << "Songs is selected first wherever it sits";
    EXPECT_EQ(tabs().maxNumberOfTabs(), 5);
    open({320, 568}, false);
    EXPECT_EQ(barTitles(), narrow) << "a tablet's popover is narrow";
    EXPECT_EQ(tabs().maxNumberOfTabs(), 5);
}

TEST_F(PViTunesSourceTest, ARebuildInTheSameStateChangesNothingAndAQueueTabRotatedAwayLeavesPlaylists) {
    UserDefaults::standard().setObject(Value(std::int64_t{1}), kPVMediaLibraryDisplayMode);
    open({768, 1024}, false);
    PViTunesSourceViewController& source = library_->sourceViewController();
    int notices = 0;
    Ref<Observation> watch = tabs().observe("viewControllers", ObservingNew, [&](const Change&) { ++notices; });
    source.updateTabBar(window_->interfaceOrientation());
    EXPECT_EQ(notices, 0) << "the same tabs are not set again";

    tabs().setSelectedViewController(source.queueNavController());
    settleFrames(*window_, 2);
    window_->resize({1024, 768});
    settleFrames(*window_, 2);
    EXPECT_GT(notices, 0) << "landscape drops the Queue tab";
    EXPECT_EQ(tabs().selectedViewController(), source.playlistsViewController().navigationController());
    watch->invalidate();
}

TEST_F(PViTunesSourceTest, TheQueueTakesTheFullScreenBackgroundOnlyInTheWideLandscapeLayout) {
    UserDefaults::standard().setObject(Value(std::int64_t{1}), kPVMediaLibraryDisplayMode);
    open({1024, 768}, false);
    PViTunesSourceViewController& source = library_->sourceViewController();
    TableView& queue = source.queueViewController().tableView();
    TempFolder folder;
    // Well below the two rows, and above anything the list runs under.
    auto probe = [&] {
        auto png = renderPng(*window_, folder);
        const Rect list = queue.convertRect(queue.bounds(), window_.get());
        return png->at(int(list.midX()), int(list.minY()) + 400);
    };
    auto rgb = [](double r, double g, double b) {
        return ColorNear(
            std::array<int, 3>{int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))}, 2);
    };
    // The first row's own fill, just under its top edge and clear of its texts.
    auto rowFill = [&] {
        auto png = renderPng(*window_, folder);
        const Rect row = queue.convertRect(queue.rectForRow({0, 0}), window_.get());
        return png->at(int(row.minX() + row.size.width * 0.6), int(row.minY()) + 3);
    };
    source.toggleQueue();
    settleFrames(*window_, 20);
    ASSERT_TRUE(source.isQueueShown());
    EXPECT_THAT(probe(), rgb(0.949, 0.957, 0.969)) << "the drawer's queue";
    ASSERT_GT(queue.numberOfRows(0), 0);
    EXPECT_THAT(rowFill(), rgb(0.949, 0.957, 0.969)) << "the full-screen rows on the queue's colour";

    // As a portrait tab, through a theme change: the theme's own background.
    window_->resize({768, 1024});
    tabs().setSelectedViewController(source.queueNavController());
    settleFrames(*window_, 4);
    EXPECT_THAT(probe(), rgb(1, 1, 1));
    EXPECT_THAT(rowFill(), rgb(1, 1, 1)) << "the rows' usual fill";
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    settleFrames(*window_, 4);
    EXPECT_THAT(probe(), rgb(0.043, 0.047, 0.051)) << "not the full-screen queue's colour";
}

TEST_F(PViTunesSourceTest, TheSelectedTabComesBackAsTheSameTabInTheSameLayout) {
    // The stored index counts places in the tab list the user saw; the
    // source's view first loads at a default size and must not apply it
    // to the narrow list it builds then.
    struct Case {
        const char* name;
        Size size;
        bool phone;
        std::int64_t displayMode;
        const char* tab;
    };
    const Case cases[] = {
        {"full-screen landscape tablet", {1024, 768}, false, 1, "My Files"},
        {"full-screen landscape tablet", {1024, 768}, false, 1, "Genres"},
        {"full-screen portrait tablet", {768, 1024}, false, 1, "My Files"},
        {"phone", {375, 667}, true, 0, "Artists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.tab);
        UserDefaults::standard().removeObject(kStateKey);
        UserDefaults::standard().setObject(Value(c.displayMode), kPVMediaLibraryDisplayMode);
        open(c.size, c.phone);
        ViewController* chosen = nullptr;
        for (const Ref<ViewController>& screen : tabs().viewControllers())
            if (tabBarItemOf(*screen).title() == c.tab) chosen = screen.get();
        ASSERT_NE(chosen, nullptr);
        tabs().setSelectedViewController(chosen);
        library_->sourceViewController().initiateSaveState();
        open(c.size, c.phone);
        ASSERT_NE(tabs().selectedViewController(), nullptr);
        EXPECT_EQ(tabBarItemOf(*tabs().selectedViewController()).title(), c.tab);
        const TextRun* selected = barRun(c.tab);
        ASSERT_NE(selected, nullptr);
        EXPECT_NEAR(selected->color[0], 252 / 255.0, 2 / 255.0) << "drawn as the selected tab";
    }
}

TEST_F(PViTunesSourceTest, TheQueueButtonSlidesTheDrawerInAndOutAndTheChoiceSurvives) {
    UserDefaults::standard().setObject(Value(std::int64_t{1}), kPVMediaLibraryDisplayMode);
    open({1024, 768}, false);
    PViTunesSourceViewController& source = library_->sourceViewController();
    Button* button = source.queueButton();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->superview(), tabs().tabBar());
    EXPECT_NEAR(button->frame().maxX(), tabs().tabBar()->bounds().size.width - 10, 1);
    EXPECT_NEAR(button->frame().midY(), tabs().tabBar()->bounds().midY(), 1);
    EXPECT_FALSE(source.isQueueShown()) << "a first start keeps the drawer closed";

    tapAt(*window_, *button, {button->bounds().midX(), button->bounds().midY()});
    EXPECT_TRUE(source.isQueueDrawOpen());
    EXPECT_TRUE(button->isSelected());
    View& drawer = *source.queueContainerView();
    auto drawerX = [&] { return drawer.layer().presentationState(now()).position.x - drawer.bounds().size.width / 2; };
    advance(0.125);
    const double halfway = drawerX();
    EXPECT_GT(halfway, 1024 - 125 + 1) << "ease-in: less than half the way at half the time";
    EXPECT_LT(halfway, 1024 - 1);
    advance(0.13);
    EXPECT_NEAR(drawerX(), 774, 1);
    EXPECT_EQ(drawer.frame().size.width, 250);
    EXPECT_EQ(tabs().view()->frame().size.width, 774);
    View* queueView = source.queueNavController()->view();
    EXPECT_EQ(queueView->superview(), &drawer);
    EXPECT_EQ(queueView->frame().origin.x, 1) << "the queue starts 1 point inside the drawer";
    EXPECT_EQ(source.queueViewController().numberOfRows(source.queueViewController().tableView(), 0), 2);
    // In the drawer the tabs' bars have the library's buttons and Cancel.
    const NavigationItem& queueItem = source.queueViewController().navigationItem();
    EXPECT_EQ(queueItem.leftBarButtonItem(), nullptr);
    EXPECT_TRUE(queueItem.leftItemViews().empty() && queueItem.rightItemViews().empty());

    // A second press slides it out over 0.3 s and gives the tabs the width back.
    // A view that widens with the tabs and leaves them half-way, kept alive
    // (as a list keeps a row for reuse), does not hold up the slide-out's end.
    auto reused = make<View>(Rect{0, 0, tabs().view()->bounds().size.width, 10});
    reused->setAutoresizingMask(AutoresizingFlexibleWidth);
    tabs().view()->addSubview(reused);
    tapAt(*window_, *button, {button->bounds().midX(), button->bounds().midY()});
    EXPECT_FALSE(source.isQueueDrawOpen());
    advance(0.15);
    ASSERT_TRUE(reused->layer().hasRunningAnimations());
    reused->removeFromSuperview();
    advance(0.16);
    settleFrames(*window_, 2);
    EXPECT_NEAR(drawerX(), 1024, 1);
    EXPECT_EQ(tabs().view()->frame().size.width, 1024);
    EXPECT_EQ(queueView->superview(), nullptr);

    // Portrait takes drawer and button away at once and keeps the choice;
    // landscape brings them back without animation.
    tapAt(*window_, *button, {button->bounds().midX(), button->bounds().midY()});
    settleFrames(*window_, 4);
    window_->resize({768, 1024});
    settleFrames(*window_, 1);
    EXPECT_FALSE(source.isQueueShown());
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_TRUE(source.isQueueDrawOpen());
    EXPECT_EQ(tabs().view()->frame().size.width, 768);
    tabs().setSelectedViewController(source.queueNavController());
    settleFrames(*window_, 2);
    EXPECT_EQ(source.selectedScreen(), &source.queueViewController()) << "the Queue tab holds the queue again";
    EXPECT_NE(queueItem.leftBarButtonItem(), nullptr) << "a full-screen tab has Cancel";
    EXPECT_EQ(queueItem.leftItemViews().size(), 2u) << "the display mode's and the theme's buttons";
    window_->resize({1024, 768});
    EXPECT_TRUE(source.isQueueShown());
    EXPECT_FALSE(drawer.layer().hasRunningAnimations()) << "shown without animation";
    settleFrames(*window_, 1);
    EXPECT_NE(source.selectedScreen(), &source.queueViewController());
    EXPECT_EQ(button->superview(), tabs().tabBar());

    // The choice is saved with the selected tab and opens the drawer in the next run.
    source.initiateSaveState();
    const Value saved = UserDefaults::standard().objectForKey(kStateKey);
    ASSERT_EQ(saved.kind(), Value::Kind::Dictionary);
    EXPECT_TRUE(saved.dictionaryValue().get("PVMediaSourceQueueDrawOpen").boolValue());
    open({1024, 768}, false);
    EXPECT_TRUE(library_->sourceViewController().isQueueShown());

    // Wherever the layout cannot show it, the saved choice opens nothing.
    UserDefaults::standard().setObject(Value(std::int64_t{0}), kPVMediaLibraryDisplayMode);
    open({1024, 768}, false);
    EXPECT_FALSE(library_->sourceViewController().isQueueShown());
    EXPECT_EQ(library_->sourceViewController().queueButton()->superview(), nullptr);
}

TEST_F(PViTunesSourceTest, ATabRestoredWhileTheLibrarySlidesInIsToldItAppears) {
    // Full screen, Artists puts Cancel in its bar when it appears.
    UserDefaults::standard().setObject(Value(std::int64_t{1}), kPVMediaLibraryDisplayMode);
    UserDefaults::standard().setObject(Value(Dictionary{{"PViTunesSourceSelectedSection", Value(std::int64_t{2})}}),
                                       kStateKey);
    setScreenIsPhone(false);
    window_ = makeWindow({1024, 768}, 1);
    window_->setCollectsTextRuns(true);
    auto presenter = make<ViewController>();
    window_->setRootViewController(presenter);
    library_ = make<PVMediaLibraryViewController>();
    library_->setQueueDataSource(make<QueueOfTitles>());
    library_->sourceViewController().setLibrary(library_.get());
    presenter->presentViewController(library_, true);
    settleFrames(*window_, 8);
    ASSERT_NE(tabs().selectedViewController(), nullptr);
    EXPECT_EQ(tabBarItemOf(*tabs().selectedViewController()).title(), "Artists");
    EXPECT_TRUE(library_->sourceViewController().artistsViewController().isVisible());
    EXPECT_NE(findTextRun(window_->textRuns(), "Cancel"), nullptr);
}

// The More list's stack has the library's bar in the source's style, again
// on a theme change; its title reads on either fill and its buttons take
// the source's tint.
TEST_F(PViTunesSourceTest, TheMoreListsBarTakesTheSourcesStyleAndTintInEachTheme) {
    ScopedClassRegistration classes;
    classes.add(PVMediaNavigationBar::staticClassInfo());
    open({375, 667}, true);
    const TextRun* more = barRun("More");
    ASSERT_TRUE(more);
    const Point p{more->box.midX(), more->box.midY() - 10};
    window_->dispatchTouch(1, TouchPhase::Began, p);
    window_->dispatchTouch(1, TouchPhase::Ended, p);
    settleFrames(*window_, 4);
    ASSERT_TRUE(tabs().isMoreViewControllerVisible());
    auto* bar = dynamic_cast<PVMediaNavigationBar*>(tabs().moreNavController().navigationBar());
    ASSERT_TRUE(bar) << "the library's bar";
    EXPECT_EQ(bar->themeStyleName(), "itunesNavigationBarStyles");
    EXPECT_EQ(tabs().moreViewController().tableCellViewThemeStyleName(), "itunesTableCellViewStyles");
    EXPECT_EQ(tabs().moreViewController().tableCellDetailsViewThemeStyleName(), "itunesTableCellDetailsViewStyles");

    TempFolder folder;
    // Between Cancel and the title.
    auto fill = [&] {
        const Rect b = bar->convertRect(bar->bounds(), nullptr);
        return renderPng(*window_, folder)->rgb(int(b.minX()) + 100, int(b.minY()) + 2);
    };
    // The bar's runs: the title and the Edit button.
    auto barRunColour = [&](const std::string& text) {
        window_->renderFrame();
        const Rect b = bar->convertRect(bar->bounds(), nullptr);
        for (const TextRun& run : window_->textRuns())
            if (run.text == text && run.box.midY() < b.maxY())
                return std::array<int, 3>{int(std::lround(run.color[0] * 255)), int(std::lround(run.color[1] * 255)),
                                          int(std::lround(run.color[2] * 255))};
        return std::array<int, 3>{-1, -1, -1};
    };
    const std::array<int, 3> tint{252, 49, 89};
    EXPECT_THAT(fill(), ColorNear(std::array<int, 3>{247, 247, 247}, 2)) << "the light theme's bar";
    EXPECT_EQ(barRunColour("More"), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(barRunColour("Edit"), tint);

    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    settleFrames(*window_, 2);
    EXPECT_THAT(fill(), ColorNear(std::array<int, 3>{29, 31, 31}, 2)) << "the dark theme's black bar";
    EXPECT_EQ(barRunColour("More"), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(barRunColour("Edit"), tint);
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
}

}  // namespace
}  // namespace mixlo::test
