// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cmath>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVTHistorySourceViewController.h"
#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScopedClassRegistration.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class SourceSwitcherTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        setScreenIsPhone(true);
        forgetSourceState();
        UserDefaults::standard().setObject(Value(true), kPVMediaLibraryHasUserSeenSourceSwitcher);
        UserDefaults::standard().setObject(Value(true), kPVMediaLibraryMultipleSourcesEnabled);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    }
    void TearDown() override {
        // A cross-fade still running when its window goes never ends, and its completion would
        // hold the outgoing source, with its screens, for the rest of the process.
        if (window_) settleFrames(*window_, 10);
        close();
        forgetSourceState();
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    // Each source keeps its tab order and chosen tab for the next run; every case is a first run.
    static void forgetSourceState() {
        for (const char* key :
             {kPVMediaLibraryCurrentSource, kPVMediaLibraryHasUserSeenSourceSwitcher,
              kPVMediaLibraryMultipleSourcesEnabled, kPVMediaLibraryTabBarItemOrder, "PViTunesSourceViewController",
              "PVHistoryTabBarItemOrder", "PVTHistorySourceViewController", "PVTVideosSourceViewController"})
            UserDefaults::standard().removeObject(key);
    }
    void registerTestSources() {
        classes_.add(mixlo::PVTHistorySourceViewController::staticClassInfo());
        classes_.add(mixlo::PVTVideosSourceViewController::staticClassInfo());
    }
    // Active sources are set before the library shows, as the application does.
    void open(std::vector<std::int64_t> active = {}, Size size = {375, 667}) {
        close();
        library_ = make<PVMediaLibraryViewController>();
        library_->setActiveSources(std::move(active));
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(library_);
        settleFrames(*window_, 2);
    }
    void close() {
        if (window_) window_->setRootViewController(nullptr);
        window_ = nullptr;
        library_ = nullptr;
    }
    std::int64_t storedSource() {
        return UserDefaults::standard().objectForKey(kPVMediaLibraryCurrentSource).int64Value();
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        for (const TextRun& run : window_->textRuns())
            if (run.text == text) return true;
        return false;
    }
    Button* sourceButton(ViewController& screen) {
        for (const Ref<View>& view : screen.navigationItem().leftItemViews())
            if (view->tag() == kPVMediaSourceButtonTag) return dynamic_cast<Button*>(view.get());
        return nullptr;
    }

    bool switcherShown() const {
        return PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_) ||
               PVMediaLibrarySourceSwitchViewController::droppedMenu(*library_);
    }

    ScopedClassRegistration classes_;
    Ref<PVMediaLibraryViewController> library_;
    Ref<Window> window_;
    bool wasPhone_ = true;
};

TEST_F(SourceSwitcherTest, ThePickerSwitchesSourcesWithACrossFadeAndTheChoiceSurvivesARestart) {
    registerTestSources();
    classes_.add(PVMediaNavigationBar::staticClassInfo());
    setScreenIsPhone(false);
    open({1, 4}, {768, 1024});
    EXPECT_EQ(library_->currentSource(), 1);
    Button* button = sourceButton(library_->songsViewController());
    ASSERT_NE(button, nullptr) << "two active sources put the source button in the bar";
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 4);
    PopoverController* popover = PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_);
    ASSERT_NE(popover, nullptr);
    auto& stack = dynamic_cast<NavigationController&>(*popover->contentViewController());
    auto& picker = dynamic_cast<PVMediaLibrarySourceSwitchViewController&>(*stack.topViewController());
    EXPECT_EQ(picker.preferredContentSize(), (Size{250, 119}));
    {
        // The picker's bar is the library's, in the current source's switcher style: drawn light with its line.
        auto* bar = dynamic_cast<PVMediaNavigationBar*>(stack.navigationBar());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->themeStyleName(), "itunesSourceSwitcherNavigationBarStyles");
        const Ref<Color> line = PVMediaLibraryThemeManager::sharedManager()
                                    .theme()
                                    ->styleNamed("itunesSourceSwitcherNavigationBarStyles")
                                    .dictionaryValue()
                                    .get("borderColor")
                                    .objectAs<Color>();
        ASSERT_TRUE(line);
        const Rect frame = bar->convertRect(bar->bounds(), nullptr);
        TempFolder folder;
        auto png = renderPng(*window_, folder);
        auto rgb = [](const Color& c) {
            return std::array<int, 3>{int(std::lround(c.red() * 255)), int(std::lround(c.green() * 255)),
                                      int(std::lround(c.blue() * 255))};
        };
        EXPECT_THAT(png->rgb(int(frame.minX() + 20), int(frame.minY() + 4)),
                    ColorNear(rgb(*PVMediaNavigationBar::barColor(0)), 2));
        EXPECT_THAT(png->rgb(int(frame.midX()), int(frame.maxY())), ColorNear(rgb(*line), 2)) << "not black";
    }
    ASSERT_EQ(picker.items().size(), 2u);
    EXPECT_EQ(picker.tableView().cellForRow({0, 0})->accessoryType(), TableViewCellAccessory::Checkmark);
    EXPECT_EQ(picker.tableView().cellForRow({0, 1})->accessoryType(), TableViewCellAccessory::None);
    EXPECT_TRUE(drawn("My Music") && drawn("History") && drawn("Choose Library"));
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_), popover) << "no second picker";

    PVMediaSourceViewController* itunes = library_->currentSourceViewController();
    picker.didSelectRow(picker.tableView(), {0, 1});
    PVMediaSourceViewController* history = library_->viewControllerForSource(4);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(library_->currentSourceViewController(), history);
    EXPECT_EQ(storedSource(), 4);
    window_->renderFrame();
    advance(0.25);
    EXPECT_NEAR(history->view()->layer().presentationState(now()).opacity, 0.5, 0.02);
    EXPECT_NEAR(itunes->view()->layer().presentationState(now()).opacity, 0.5, 0.02);
    settleFrames(*window_, 4);
    EXPECT_EQ(itunes->parentViewController(), nullptr) << "the outgoing source leaves when the fade ends";
    EXPECT_EQ(itunes->view()->superview(), nullptr);
    EXPECT_EQ(history->parentViewController(), library_.get());
    EXPECT_EQ(PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_), nullptr);
    EXPECT_TRUE(drawn("Sessions") && drawn("Queue") && drawn("History"));
    EXPECT_FALSE(drawn("Playlists")) << "the music folder's tabs are gone";

    // Another run shows the stored source, and the choice wraps through the keys' rule.
    open();
    EXPECT_EQ(library_->currentSource(), 4);
    EXPECT_EQ(library_->currentSourceViewController(), library_->viewControllerForSource(4));
    EXPECT_EQ(library_->childViewControllers().size(), 1u);
}

TEST_F(SourceSwitcherTest, TheHistorySourceOrdersItsTabsAsStoredAndKeepsTheChosenOne) {
    registerTestSources();
    UserDefaults::standard().removeObject("PVTHistorySourceViewController");
    UserDefaults::standard().setObject(Value(std::int64_t(4)), kPVMediaLibraryCurrentSource);
    const struct {
        const char* label;
        Value stored;
        std::vector<std::string> titles;
    } cases[] = {
        {"nothing stored", Value(), {"Sessions", "Queue"}},
        {"41 alone", Value(Array{Value(std::int64_t(41))}), {"Queue", "Sessions"}},
        {"7, 40", Value(Array{Value(std::int64_t(7)), Value(std::int64_t(40))}), {"Sessions", "Queue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.stored.isNil() ? UserDefaults::standard().removeObject("PVHistoryTabBarItemOrder")
                         : UserDefaults::standard().setObject(c.stored, "PVHistoryTabBarItemOrder");
        open();
        auto* history = dynamic_cast<mixlo::PVTHistorySourceViewController*>(library_->currentSourceViewController());
        ASSERT_NE(history, nullptr);
        std::vector<std::string> titles;
        for (const Ref<ViewController>& tab : history->tabController().viewControllers())
            titles.push_back(tabBarItemOf(*tab).title());
        EXPECT_EQ(titles, c.titles);
        // The same layout again re-assigns nothing.
        const std::vector<Ref<ViewController>> before = history->tabController().viewControllers();
        history->updateTabBar(1);
        EXPECT_EQ(history->tabController().viewControllers(), before);
    }
    // A re-order in the More list is stored as tags; the chosen tab comes back in the next run.
    auto* history = dynamic_cast<mixlo::PVTHistorySourceViewController*>(library_->currentSourceViewController());
    history->tabBarControllerDidReOrderTabBarItems(history->tabController());
    const Value order = UserDefaults::standard().objectForKey("PVHistoryTabBarItemOrder");
    ASSERT_EQ(order.kind(), Value::Kind::Array);
    EXPECT_EQ(order.arrayValue().front().int64Value(), 40);
    history->tabController().setSelectedIndex(1);
    close();  // which saves
    open();
    history = dynamic_cast<mixlo::PVTHistorySourceViewController*>(library_->currentSourceViewController());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->tabController().selectedIndex(), 1u);
    EXPECT_EQ(history->selectedScreen(), &history->queueViewController());
    UserDefaults::standard().removeObject("PVHistoryTabBarItemOrder");
    UserDefaults::standard().removeObject("PVTHistorySourceViewController");
}

TEST_F(SourceSwitcherTest, TheStoredSourceRestoresOnlyAsASourceTheBuildHas) {
    struct Case {
        const char* name;
        Value stored;
        bool registered;
        std::int64_t shown;
    };
    const Case cases[] = {
        {"4 without its container", Value(std::int64_t(4)), false, 1},
        {"7", Value(std::int64_t(7)), true, 1},
        {"0", Value(std::int64_t(0)), true, 1},
        {"-1", Value(std::int64_t(-1)), true, 1},
        {"a string", Value("4"), true, 1},
        {"nothing", Value(), true, 1},
        {"4", Value(std::int64_t(4)), true, 4},
        {"3", Value(std::int64_t(3)), true, 3},
    };
    bool registered = false;
    for (const Case& c : cases) {
        if (c.registered && !registered) {
            // Registered, a class stays until the case ends; the unregistered case runs first.
            registerTestSources();
            registered = true;
        }
        c.stored.isNil() ? UserDefaults::standard().removeObject(kPVMediaLibraryCurrentSource)
                         : UserDefaults::standard().setObject(c.stored, kPVMediaLibraryCurrentSource);
        open();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(library_->currentSource(), c.shown);
        EXPECT_EQ(library_->currentSourceViewController(), library_->viewControllerForSource(c.shown));
        EXPECT_EQ(storedSource(), c.shown) << "written back";
        EXPECT_EQ(drawn("Playlists"), c.shown == 1);
    }
}

TEST_F(SourceSwitcherTest, NarrowedActiveSourcesKeepTheStoredChoiceForWhenTheyWidenAgain) {
    registerTestSources();
    UserDefaults::standard().setObject(Value(std::int64_t(4)), kPVMediaLibraryCurrentSource);
    open();
    EXPECT_EQ(library_->activeSources(), (std::vector<std::int64_t>{1, 3, 4})) << "the sources built";
    library_->setActiveSources({3});
    EXPECT_EQ(library_->currentSource(), 3);
    EXPECT_EQ(library_->currentSourceViewController(), library_->viewControllerForSource(3));
    EXPECT_EQ(storedSource(), 4);
    library_->setActiveSources({3});  // the same list changes nothing
    library_->setActiveSources({});
    EXPECT_EQ(library_->activeSources(), (std::vector<std::int64_t>{3}));
    library_->setActiveSources({1, 4});
    EXPECT_EQ(library_->currentSource(), 4);
    library_->setActiveSources({2, 1});
    EXPECT_EQ(library_->currentSource(), 1) << "the first active source that is built";
    EXPECT_EQ(library_->currentSourceViewController(), &library_->sourceViewController());
}

TEST_F(SourceSwitcherTest, TheFirstAppearanceWithTwoSourcesOpensThePickerOnce) {
    UserDefaults::standard().setObject(Value(false), kPVMediaLibraryHasUserSeenSourceSwitcher);
    open();
    EXPECT_EQ(sourceButton(library_->songsViewController()), nullptr) << "one source, no button";
    EXPECT_FALSE(UserDefaults::standard().boolForKey(kPVMediaLibraryHasUserSeenSourceSwitcher))
        << "kept for the build that has a second source";
    EXPECT_EQ(PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_), nullptr);

    registerTestSources();
    open();
    EXPECT_TRUE(switcherShown());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kPVMediaLibraryHasUserSeenSourceSwitcher));
    open();
    EXPECT_FALSE(switcherShown());
}

// On a phone the picker drops down under the bar of the screen whose source
// button opened it; a choice (or a touch beside it) takes it away first.
TEST_F(SourceSwitcherTest, OnAPhoneThePickerDropsDownUnderTheBar) {
    registerTestSources();
    open({1, 4});
    auto& songs = library_->songsViewController();
    Button* button = sourceButton(songs);
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(PVMediaLibrarySourceSwitchViewController::presentedPopover(*library_), nullptr) << "no popover";
    PVMediaLibrarySourceSwitchViewController* picker = PVMediaLibrarySourceSwitchViewController::droppedMenu(*library_);
    ASSERT_NE(picker, nullptr);
    NavigationController* nav = songs.navigationController();
    ASSERT_NE(nav, nullptr);
    View* overlay = nav->droppedMenuOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->subviews().front().get(), picker->view()) << "the rows are the menu";
    settleFrames(*window_, 4);
    const Rect menu = picker->view()->convertRect(picker->view()->bounds(), nullptr);
    const Rect bar = nav->navigationBar()->convertRect(nav->navigationBar()->bounds(), nullptr);
    EXPECT_NEAR(menu.minY(), bar.maxY(), 1) << "right under the bar";
    EXPECT_NEAR(menu.size.width, 375, 1);
    EXPECT_NEAR(menu.size.height, 119, 1);
    EXPECT_TRUE(drawn("My Music") && drawn("History"));
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(PVMediaLibrarySourceSwitchViewController::droppedMenu(*library_), picker) << "no second picker";

    // A touch below the rows takes the menu away without a choice.
    const Point below{menu.midX(), menu.maxY() + 100};
    window_->dispatchTouch(1, TouchPhase::Began, below);
    window_->dispatchTouch(1, TouchPhase::Ended, below);
    settleFrames(*window_, 4);
    advance(0.35);
    EXPECT_EQ(nav->droppedMenuOverlay(), nullptr);
    EXPECT_EQ(library_->currentSource(), 1);
    EXPECT_FALSE(switcherShown());

    // A choice hides the menu, then switches.
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    picker = PVMediaLibrarySourceSwitchViewController::droppedMenu(*library_);
    ASSERT_NE(picker, nullptr);
    settleFrames(*window_, 4);
    picker->didSelectRow(picker->tableView(), {0, 1});
    EXPECT_EQ(library_->currentSource(), 1) << "the menu goes first";
    advance(0.35);
    window_->renderFrame();
    EXPECT_EQ(nav->droppedMenuOverlay(), nullptr);
    EXPECT_EQ(library_->currentSource(), 4);
    EXPECT_EQ(storedSource(), 4);
}

TEST_F(SourceSwitcherTest, TheSelectedTabAndItsSelectionComeBackInTheNextRun) {
    open();
    PViTunesSourceViewController& source = library_->sourceViewController();
    source.tabController().setSelectedIndex(2);
    ASSERT_EQ(source.selectedScreen(), &source.artistsViewController());
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    const Value saved = UserDefaults::standard().objectForKey("PViTunesSourceViewController");
    ASSERT_EQ(saved.kind(), Value::Kind::Dictionary);
    EXPECT_EQ(saved.dictionaryValue().get("PViTunesSourceSelectedSection").int64Value(), 2);
    open();
    EXPECT_EQ(library_->sourceViewController().tabController().selectedIndex(), 2u);
    EXPECT_EQ(library_->sourceViewController().selectedScreen(),
              &library_->sourceViewController().artistsViewController());

    // A value of the wrong type counts as absent: Songs, as on a first start.
    close();  // which saves
    UserDefaults::standard().setObject(Value(Dictionary{{"PViTunesSourceSelectedSection", Value("2")}}),
                                       "PViTunesSourceViewController");
    open();
    EXPECT_EQ(library_->sourceViewController().tabController().selectedIndex(), 1u);
}

}  // namespace
}  // namespace mixlo::test
