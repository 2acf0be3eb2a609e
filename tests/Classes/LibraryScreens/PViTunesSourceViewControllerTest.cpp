// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class QueueOfTitles : public Object, public PVMediaQueueDataSource {
    MIXLO_OBJECT(QueueOfTitles)
public:
    void addTrackList(const std::vector<Ref<Object>>&) override {}
    void removeTrackList(const std::vector<Ref<Object>>&) override {}
    bool containsMediaObject(const Object*) const override { return false; }
    std::vector<Ref<Object>> queuedTracks() override { return {make<Object>(), make<Object>()}; }
    void removeObjectFromTracksAtIndex(std::size_t) override {}
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {}
};
MIXLO_DEFINE_CLASS(QueueOfTitles, Object) {}

class PViTunesSourceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        UserDefaults::standard().removeObject(kPVMediaLibraryTabBarItemOrder);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(kPVMediaLibraryTabBarItemOrder);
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

}  // namespace
}  // namespace mixlo::test
