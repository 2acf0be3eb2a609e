// SPDX-License-Identifier: GPL-3.0-or-later
// The group screen as a user scrolls it: a fling that comes to rest at the
// end asks for the next page once, the page being loaded shows as a
// "Loading" row, and a pull reloads what can reload.
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/lists/RefreshControl.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// Forty named rows and, while a page is due, the page placeholder; it counts the pages asked for.
class ScriptedPageable : public QUCMediaGroupPresentation, public QUCPageableMediaGroupPresentation {
    MIXLO_OBJECT(ScriptedPageable)
public:
    ScriptedPageable() {
        Array rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(Value(QUCMediaGroupPresentationPlaceholder::presentationPlaceholderWithName(
                "Row " + std::to_string(i), nullptr)));
        rows.push_back(Value(make<QUCMediaGroupPresentationPagePlaceholder>()));
        setContent(std::move(rows));
    }
    void loadNextPage() override { ++pages; }
    bool isLoadingPage() const override { return pages > 0; }
    bool usePagePlaceholder() const override { return true; }
    void setUsePagePlaceholder(bool) override {}
    int pages = 0;
};
MIXLO_DEFINE_CLASS(ScriptedPageable, QUCMediaGroupPresentation) {}

// A presentation that reloads on request, counting the requests.
class ScriptedReloadable : public QUCMediaGroupPresentation, public QUCReloadableMediaGroupPresentation {
    MIXLO_OBJECT(ScriptedReloadable)
public:
    // A list long enough to scroll, so a finger can pull it.
    ScriptedReloadable() { setContent(make<ScriptedPageable>()->content()); }
    void reloadContent() override {
        ++reloads;
        setLoading(true);
    }
    int reloads = 0;
};
MIXLO_DEFINE_CLASS(ScriptedReloadable, QUCMediaGroupPresentation) {}

constexpr const char* kLayoutKey = "itunesMediaContentLayout";

class GroupScreenPagingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);  // the list
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(kLayoutKey);
        UiTest::TearDown();
    }
    // A flick up the list of `distance` points over 6 frames, lifted while moving.
    void fling(double distance) {
        const double x = 180, from = 600;
        window_->dispatchTouch(1, TouchPhase::Began, {x, from});
        for (int i = 1; i <= 6; ++i) {
            advance(1.0 / 60);
            window_->dispatchTouch(1, TouchPhase::Moved, {x, from - distance * i / 6});
        }
        window_->dispatchTouch(1, TouchPhase::Ended, {x, from - distance});
    }

    FakeLibraryController library_;
    Ref<Window> window_ = makeWindow({375, 667}, 1);
};

TEST_F(GroupScreenPagingTest, AListComingToRestAtItsEndAsksForTheNextPageOnce) {
    auto presentation = make<ScriptedPageable>();
    auto screen = make<PVTMediaGroupViewController>();
    screen->setLibrary(&library_);
    screen->setMediaGroupPresentation(presentation);
    window_->setRootViewController(screen);
    settleFrames(*window_, 3);
    TableView& table = screen->tableView();
    ASSERT_FALSE(table.isHidden());

    // A short fling comes to rest in the middle: no page.
    fling(60);
    settleFrames(*window_, 40);
    ASSERT_FALSE(table.isDecelerating());
    EXPECT_GT(table.contentOffset().y, 0);
    EXPECT_EQ(presentation->pages, 0);

    // A long one carries the list to its end, where it rests with the "Loading" row in sight.
    fling(500);
    settleFrames(*window_, 60);
    ASSERT_FALSE(table.isDecelerating());
    EXPECT_EQ(presentation->pages, 1);
    window_->setCollectsTextRuns(true);
    window_->renderFrame();
    const TextRun* loading = findTextRun(window_->textRuns(), "Loading");
    ASSERT_TRUE(loading) << "the page placeholder's row";
    EXPECT_GT(loading->box.minY(), findTextRun(window_->textRuns(), "Row 39")->box.minY());

    // Moved by the program it does not page again.
    table.setContentOffset({0, 0}, true);
    settleFrames(*window_, 10);
    table.scrollRectToVisible(table.rectForRow({0, 40}), false);
    settleFrames(*window_, 3);
    EXPECT_EQ(presentation->pages, 1);
}

TEST_F(GroupScreenPagingTest, APullReloadsAPresentationThatReloadsAndOnlySuch) {
    auto screen = make<PVTMediaGroupViewController>();
    screen->setLibrary(&library_);
    screen->setMediaGroupPresentation(make<ScriptedPageable>());
    window_->setRootViewController(screen);
    settleFrames(*window_, 3);
    auto controls = [&] {
        int n = 0;
        for (const Ref<View>& v : screen->tableView().subviews())
            n += dynamic_cast<RefreshControl*>(v.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(controls(), 0) << "no pull without reloading";

    auto presentation = make<ScriptedReloadable>();
    screen->setMediaGroupPresentation(presentation);
    screen->updatePullToReload();
    EXPECT_EQ(controls(), 1) << "set twice, one control";

    // Pulled 100 pt down and let go: one reload, under the pull's spinner alone.
    window_->dispatchTouch(1, TouchPhase::Began, {180, 200});
    for (int i = 1; i <= 10; ++i) {
        advance(1.0 / 60);
        window_->dispatchTouch(1, TouchPhase::Moved, {180, 200.0 + 20 * i});
    }
    advance(0.2);
    window_->dispatchTouch(1, TouchPhase::Ended, {180, 400});
    settleFrames(*window_, 5);
    EXPECT_EQ(presentation->reloads, 1);
    EXPECT_TRUE(screen->tableRefreshControl().isRefreshing());
    EXPECT_FALSE(screen->loadingView().isAnimating());
    // The load's end ends the pull.
    presentation->setLoading(false);
    EXPECT_FALSE(screen->tableRefreshControl().isRefreshing());
}

}  // namespace
}  // namespace mixlo::test
