// SPDX-License-Identifier: GPL-3.0-or-later
// The group screen's saved scroll position as a user sees it: a screen
// with a key that the user scrolled and left comes back, asked to restore,
// showing the same rows, and keeps them through a reload.
#include <cmath>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

Array fortyRows() {
    Array rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Value(QUCMediaGroupPresentationPlaceholder::presentationPlaceholderWithName(
            "Row " + std::to_string(i), nullptr)));
    return rows;
}

// A loaded group whose presentation lists forty rows.
class LoadedGroup : public QUCMediaGroup {
    MIXLO_OBJECT(LoadedGroup)
public:
    LoadedGroup() {
        name_ = "Warmup";
        loaded_ = true;
    }
    Ref<QUCMediaGroupPresentation> presentation() override {
        auto p = make<QUCMediaGroupPresentation>();
        p->setContent(fortyRows());
        return p;
    }
};
MIXLO_DEFINE_CLASS(LoadedGroup, QUCMediaGroup) {}

constexpr const char* kLayoutKey = "itunesMediaContentLayout";
constexpr const char* kStateKey = "itunesPlaylistsMediaGroup";

class GroupScreenStateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);  // the list
        UserDefaults::standard().removeObject(kStateKey);
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(kLayoutKey);
        UserDefaults::standard().removeObject(kStateKey);
        UiTest::TearDown();
    }
    Ref<PVTMediaGroupViewController> screen(bool restore) {
        auto s = make<PVTMediaGroupViewController>();
        s->setLibrary(&library_);
        s->setStatePersistenceKey(kStateKey);
        s->setDoRestoreStateAfterInitialisation(restore);
        s->setMediaGroup(make<LoadedGroup>());
        return s;
    }
    void show(const Ref<PVTMediaGroupViewController>& s) {
        window_->setRootViewController(s);
        settleFrames(*window_, 3);
    }
    // The first row drawn wholly below the window's top edge.
    std::string topRowDrawn() {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        std::string top;
        double topY = 1e9;
        for (const TextRun& run : window_->textRuns())
            if (run.text.rfind("Row ", 0) == 0 && run.box.minY() >= 0 && run.box.minY() < topY) {
                topY = run.box.minY();
                top = run.text;
            }
        return top;
    }
    // A flick up the list over 6 frames, lifted while moving, left to come to rest.
    void fling(double distance) {
        const double x = 180, from = 600;
        window_->dispatchTouch(1, TouchPhase::Began, {x, from});
        for (int i = 1; i <= 6; ++i) {
            advance(1.0 / 60);
            window_->dispatchTouch(1, TouchPhase::Moved, {x, from - distance * i / 6});
        }
        window_->dispatchTouch(1, TouchPhase::Ended, {x, from - distance});
        settleFrames(*window_, 40);
    }

    FakeLibraryController library_;
    Ref<Window> window_ = makeWindow({375, 667}, 1);
};

TEST_F(GroupScreenStateTest, AScreenLeftScrolledComesBackAtTheSameRowsWhenAskedToRestore) {
    auto first = screen(false);
    show(first);
    fling(300);
    const double y = first->tableView().contentOffset().y;
    ASSERT_GT(y, 100);
    const std::string top = topRowDrawn();
    ASSERT_NE(top, "Row 0");

    // Leaving stores the position: offset and the list's size.
    show(make<PVTMediaGroupViewController>());
    const Value stored = UserDefaults::standard().objectForKey(kStateKey);
    ASSERT_EQ(stored.kind(), Value::Kind::Dictionary);
    EXPECT_EQ(stored.dictionaryValue().get("scrollPosition"),
              Value(Array{Value(0.0), Value(y), Value(375.0), Value(667.0)}));

    auto second = screen(true);
    show(second);
    EXPECT_EQ(second->tableView().contentOffset().y, y);
    EXPECT_EQ(topRowDrawn(), top);

    // A reload empties the list; the position returns with the content.
    QUCMediaGroupPresentation* presentation = second->mediaGroupPresentation();
    presentation->setLoading(true);
    presentation->setContent(Array{});
    settleFrames(*window_, 2);
    ASSERT_LT(second->tableView().contentOffset().y, y) << "an empty list rests at its top";
    presentation->setContent(fortyRows());
    presentation->setLoading(false);
    settleFrames(*window_, 2);
    EXPECT_EQ(second->tableView().contentOffset().y, y);
    EXPECT_EQ(topRowDrawn(), top);
    EXPECT_EQ(second->restoreContentOffset(), (Point{0, 0})) << "once";

    // Not asked to restore: the top, whatever is stored.
    show(screen(false));
    EXPECT_EQ(topRowDrawn(), "Row 0");
}

TEST_F(GroupScreenStateTest, AStoredPositionThatIsNoRectangleIsIgnored) {
    const struct {
        const char* what;
        Value stored;
    } cases[] = {
        {"no dictionary", Value("scrollPosition")},
        {"three numbers", Value(Dictionary{{"scrollPosition", Value(Array{Value(0.0), Value(600.0), Value(1.0)})}})},
        {"not a number", Value(Dictionary{{"scrollPosition", Value(Array{Value(0.0), Value(std::nan("")), Value(375.0),
                                                                         Value(667.0)})}})},
        {"text",
         Value(Dictionary{{"scrollPosition", Value(Array{Value("0"), Value("600"), Value("375"), Value("667")})}})},
    };
    for (const auto& c : cases) {
        window_->setRootViewController(nullptr);  // the screen before stores its own state as it goes
        UserDefaults::standard().setObject(c.stored, kStateKey);
        auto s = screen(true);
        show(s);
        EXPECT_EQ(s->tableView().contentOffset().y, -s->tableView().contentInset().top) << c.what;
        EXPECT_EQ(topRowDrawn(), "Row 0") << c.what;
    }
}

TEST_F(GroupScreenStateTest, GoingToTheBackgroundStoresThePositionOfTheShownScreenOnly) {
    auto shown = screen(false);
    show(shown);
    fling(300);
    const double y = shown->tableView().contentOffset().y;
    ASSERT_GT(y, 100);
    auto hidden = make<PVTMediaGroupViewController>();  // loaded, in no window
    hidden->setStatePersistenceKey("itunesHiddenMediaGroup");
    hidden->view();
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    const Value stored = UserDefaults::standard().objectForKey(kStateKey);
    ASSERT_EQ(stored.kind(), Value::Kind::Dictionary) << "the program may be killed in the background";
    EXPECT_EQ(stored.dictionaryValue().get("scrollPosition").arrayValue().at(1), Value(y));
    EXPECT_TRUE(UserDefaults::standard().objectForKey("itunesHiddenMediaGroup").isNilOrNull());
}

}  // namespace
}  // namespace mixlo::test
