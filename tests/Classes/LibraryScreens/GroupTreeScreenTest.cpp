// SPDX-License-Identifier: GPL-3.0-or-later
// A source's groups as a tree beside the chosen group, as a user sees it:
// the tree's width, the group chosen on a first visit and after a restart,
// folders that open at a regular width and rows that push at a compact one,
// a closed folder scrolled back into view, the rows' colours, and external
// control's Back (which leaves a More list to that list).
#include <optional>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/entry/SearchBar.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class Track : public QUCMediaObject {
    MIXLO_OBJECT(Track)
public:
    explicit Track(std::string name = "") {
        setIdentifier(name);
        setName(std::move(name));
        setAttributes(Dictionary{});
    }
};
MIXLO_DEFINE_CLASS(Track, QUCMediaObject) {}

// A source whose groups the library finds by identifier, anywhere in its tree:
// "Vinyl", then the folder "Crates" ("House" and "Techno"), then "Edits";
// every group but the folder holds one song. Ten more groups make the tree
// taller than a phone.
class TreeSource : public QUCMediaSource {
    MIXLO_OBJECT(TreeSource)
public:
    TreeSource() : QUCMediaSource("treetest", "Tree") {
        root = group("Root");
        root->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
        auto crates = group("Crates");
        crates->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
        crates->setChildGroups(std::vector<Ref<QUCMediaGroup>>{leaf("House"), leaf("Techno")});
        std::vector<Ref<QUCMediaGroup>> top{leaf("Vinyl"), crates, leaf("Edits")};
        for (int i = 1; i <= 10; ++i) top.push_back(leaf("Extra " + std::to_string(i)));
        root->setChildGroups(top);
    }
    Ref<QUCMediaGroup> mediaGroupForIdentifier(std::string_view identifier) override { return find(root, identifier); }
    Ref<QUCMutableMediaGroup> root;

private:
    Ref<QUCMutableMediaGroup> group(const std::string& name) {
        auto g = make<QUCMutableMediaGroup>(this);
        g->setIdentifier(name);
        g->setName(name);
        g->setLoaded(true);
        return g;
    }
    Ref<QUCMutableMediaGroup> leaf(const std::string& name) {
        auto g = group(name);
        g->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<Track>(name + " song")});
        return g;
    }
    static Ref<QUCMediaGroup> find(const Ref<QUCMediaGroup>& in, std::string_view identifier) {
        if (in->identifier() == identifier) return in;
        for (const Ref<QUCMediaGroup>& child : in->childGroups().value_or(QUCMediaGroup::GroupList{}))
            if (Ref<QUCMediaGroup> found = find(child, identifier)) return found;
        return nullptr;
    }
};
MIXLO_DEFINE_CLASS(TreeSource, QUCMediaSource) {}

class TreeLibrary : public QUCMediaLibrary {
    MIXLO_OBJECT(TreeLibrary)
public:
    Ref<TreeSource> source = make<TreeSource>();
    Dictionary mediaSources() const override { return Dictionary{{"treetest", Value(source)}}; }
};
MIXLO_DEFINE_CLASS(TreeLibrary, QUCMediaLibrary) {}

constexpr const char* kStateKey = "treetestGroups";

class GroupTreeScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        QUCMediaLibrary::setSharedMediaLibrary(library_);
        for (const char* key : {kStateKey, "itunesMediaContentLayout"}) UserDefaults::standard().removeObject(key);
        UserDefaults::standard().setObject(Value(std::int64_t(0)), "itunesMediaContentLayout");
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        QUCMediaLibrary::setSharedMediaLibrary(nullptr);
        for (const char* key : {kStateKey, "treetestGroupsMediaGroup", "itunesMediaContentLayout"})
            UserDefaults::standard().removeObject(key);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    PVTMediaGroupsViewController& open(Size size, bool phone, bool restore = false) {
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        screen_ = make<PVTMediaGroupsViewController>();
        screen_->setLibrary(&recorder_);
        screen_->setStatePersistenceKey(kStateKey);
        screen_->setDoRestoreStateAfterInitialisation(restore);
        screen_->setRootMediaGroup(library_->source->root);
        navigation_ = make<NavigationController>(screen_);
        window_->setRootViewController(navigation_);
        settleFrames(*window_, 4);
        return *screen_;
    }
    std::vector<TextRun> runs() {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    }
    bool drawnRightOf(const std::string& text, double x) {
        for (const TextRun& run : runs())
            if (run.text == text && run.box.minX() >= x) return true;
        return false;
    }
    void tapRow(const std::string& name) {
        const std::vector<TextRun> drawn = runs();
        const TextRun* run = findTextRun(drawn, name);
        ASSERT_TRUE(run) << name;
        window_->dispatchTouch(1, TouchPhase::Began, run->box.center());
        window_->dispatchTouch(1, TouchPhase::Ended, run->box.center());
        settleFrames(*window_, 30);
    }
    std::string shownGroup() {
        QUCMediaGroup* group = screen_->mediaGroupViewController().mediaGroup();
        return group ? group->name() : std::string();
    }

    bool wasPhone_ = false;
    Ref<TreeLibrary> library_ = make<TreeLibrary>();
    FakeLibraryController recorder_;
    Ref<Window> window_;
    Ref<PVTMediaGroupsViewController> screen_;
    Ref<NavigationController> navigation_;
};

TEST_F(GroupTreeScreenTest, TheTreeStandsAtItsWidthBesideTheFirstGroupOnAFirstVisit) {
    const struct {
        Size window;
        bool phone;
        double width;
    } cases[] = {{{736, 414}, true, 200}, {{768, 1024}, false, 250}, {{1280, 800}, false, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        UserDefaults::standard().removeObject(kStateKey);
        PVTMediaGroupsViewController& screen = open(c.window, c.phone);
        EXPECT_EQ(screen.treeView().frame().size.width, c.width);
        EXPECT_EQ(screen.mediaGroupViewController().view()->convertPoint({0, 0}, nullptr).x, c.width + 1)
            << "the content starts 1 point right of the divider";
        EXPECT_EQ(shownGroup(), "Vinyl") << "the first top-level group";
        EXPECT_TRUE(drawnRightOf("Vinyl song", c.width + 1)) << "its songs in the pane";
        window_->setRootViewController(nullptr);
    }
}

TEST_F(GroupTreeScreenTest, AtARegularWidthAFolderOnlyOpensAndAGroupShowsInThePane) {
    PVTMediaGroupsViewController& screen = open({1024, 768}, false);
    tapRow("Edits");
    EXPECT_EQ(shownGroup(), "Edits");
    EXPECT_TRUE(drawnRightOf("Edits song", 251));
    tapRow("Crates");
    EXPECT_TRUE(screen.treeView().isExpanded(screen.treeView().itemAtRow(1))) << "the folder opened";
    EXPECT_EQ(shownGroup(), "Edits") << "and nothing else changed";
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    tapRow("Techno");
    EXPECT_EQ(shownGroup(), "Techno");
    EXPECT_EQ(screen.treeView().levelOfRow(screen.treeView().rowForItem(screen.lastSelectedItem())), 1);
}

// A folder's groups are drawn 30 points right of the top level's, in the tree.
TEST_F(GroupTreeScreenTest, AnOpenedFoldersGroupsAreDrawnThirtyPointsFurtherRight) {
    open({1024, 768}, false);
    tapRow("Crates");
    const std::vector<TextRun> drawn = runs();
    auto treeX = [&](const std::string& name) {
        for (const TextRun& run : drawn)
            if (run.text == name && run.box.minX() < 250) return run.box.minX();
        ADD_FAILURE() << name << " not drawn in the tree";
        return 0.0;
    };
    EXPECT_NEAR(treeX("House") - treeX("Vinyl"), 30, 0.5);
    EXPECT_NEAR(treeX("Techno") - treeX("Crates"), 30, 0.5);
    EXPECT_NEAR(treeX("Edits") - treeX("Vinyl"), 0, 0.5) << "back at the top level after the folder";
}

TEST_F(GroupTreeScreenTest, ExternalControlWalksTheTreeAndBackReturnsToItBeforeClosingTheLibrary) {
    PVTMediaGroupsViewController& screen = open({1024, 768}, false);
    TreeView& tree = screen.treeView();
    ASSERT_TRUE(tree.indexPathForSelectedRow()) << "the first group is chosen";
    screen.externalControlBack();
    EXPECT_FALSE(tree.indexPathForSelectedRow()) << "control returns to the tree";
    EXPECT_EQ(recorder_.cancels, 0);

    screen.externalControlUp();
    EXPECT_EQ(screen.externalControlHighlightedItem(), tree.itemAtRow(0)) << "the first move takes the first row";
    screen.externalControlUp();
    EXPECT_EQ(screen.externalControlHighlightedItem(), tree.itemAtRow(0)) << "no row above it: it stays";
    screen.externalControlDown();
    ASSERT_EQ(screen.externalControlHighlightedItem(), tree.itemAtRow(1));
    EXPECT_TRUE(tree.cellForRow({0, 1})->isHighlighted());
    screen.externalControlSelect();
    EXPECT_TRUE(tree.isExpanded(tree.itemAtRow(1))) << "Select opens the highlighted folder";
    screen.externalControlDown();
    screen.externalControlSelect();
    settleFrames(*window_, 2);
    EXPECT_EQ(shownGroup(), "House");
    screen.externalControlBack();
    screen.externalControlBack();
    EXPECT_EQ(recorder_.cancels, 1) << "Back from the tree with nothing chosen closes the library";
}

TEST_F(GroupTreeScreenTest, AtACompactWidthEveryRowPushesAndBackTwiceClosesTheLibrary) {
    PVTMediaGroupsViewController& screen = open({375, 667}, true);
    EXPECT_FALSE(screen.contentContainerView().superview()) << "no pane";
    tapRow("Crates");
    ASSERT_EQ(navigation_->viewControllers().size(), 2u) << "a folder pushes too";
    auto* pushed = dynamic_cast<PVTMediaGroupViewController*>(navigation_->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->mediaGroup()->name(), "Crates");
    EXPECT_EQ(pushed->statePersistenceKey(), "treetestGroupsMediaGroup");
    EXPECT_TRUE(findTextRun(runs(), "Techno")) << "its groups on the pushed screen";

    screen.externalControlBack();
    settleFrames(*window_, 30);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(recorder_.cancels, 0);
    screen.externalControlBack();
    EXPECT_EQ(recorder_.cancels, 1) << "the second Back closes the library";
}

TEST_F(GroupTreeScreenTest, BackFromATreeInTheMoreListLeavesTheLibraryOpen) {
    setScreenIsPhone(true);
    window_ = makeWindow({375, 667}, 1);
    screen_ = make<PVTMediaGroupsViewController>();
    screen_->setLibrary(&recorder_);
    screen_->setRootMediaGroup(library_->source->root);
    navigation_ = make<NavigationController>(make<ViewController>());
    window_->setRootViewController(navigation_);
    navigation_->pushViewController(screen_, false);
    settleFrames(*window_, 4);
    ASSERT_EQ(navigation_->topViewController(), screen_.get());
    screen_->externalControlDown();
    ASSERT_TRUE(screen_->externalControlHighlightedItem());
    screen_->externalControlBack();
    EXPECT_EQ(recorder_.cancels, 0) << "the More list answers Back, not the library";
    EXPECT_FALSE(screen_->externalControlHighlightedItem()) << "the highlight still goes";
}

TEST_F(GroupTreeScreenTest, AFolderClosedOutOfViewScrollsBackToTheBottom) {
    PVTMediaGroupsViewController& screen = open({1024, 300}, false);
    TreeView& tree = screen.treeView();
    Object* crates = tree.itemAtRow(1);
    tree.expand(crates, false);
    settleFrames(*window_, 2);
    tree.setContentOffset({0, 400});
    settleFrames(*window_, 2);
    ASSERT_FALSE(tree.cellForRow({0, 1})) << "the folder's row is above the view";
    tree.collapse(crates, true);
    settleFrames(*window_, 60);
    ASSERT_TRUE(tree.cellForRow({0, 1})) << "its row came back into view";
    const Rect row = tree.rectForRow({0, 1});
    EXPECT_GE(row.minY(), tree.contentOffset().y + tree.contentInset().top - 1) << "whole";
    EXPECT_LE(row.maxY(), tree.contentOffset().y + tree.bounds().size.height + 1);

    const double offset = tree.contentOffset().y;
    tree.expand(crates, false);
    tree.collapse(crates, true);
    settleFrames(*window_, 60);
    EXPECT_EQ(tree.contentOffset().y, offset) << "a visible row does not move the tree";
}

// Dragged to its end, the tree's last row stops clear of the library's tab
// bar drawn over the bottom (55 pt on a tablet, 48 on a phone); the first row
// starts right under the navigation bar, which is never drawn over the tree.
TEST_F(GroupTreeScreenTest, TheLastRowsStopAboveTheTabBarAndTheFirstRightUnderTheNavigationBar) {
    const struct {
        Size window;
        bool phone;
        std::int32_t mode;
        bool adjust;
        double bottom;
    } cases[] = {{{1024, 400}, false, 0, true, 55},
                 {{1024, 400}, false, 1, true, 55},
                 {{375, 667}, true, 1, true, 48},
                 {{1024, 400}, false, 1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " mode " << c.mode << " adjust " << c.adjust);
        recorder_.mode = c.mode;
        PVTMediaGroupsViewController& screen = open(c.window, c.phone);
        screen.setShouldAdjustScrollInsets(c.adjust);
        TreeView& tree = screen.treeView();
        // A row's title as the tree draws it, not the pane's.
        auto inTree = [&](const std::string& text) -> std::optional<TextRun> {
            const double right = tree.convertPoint({tree.bounds().size.width, 0}, nullptr).x;
            for (const TextRun& run : runs())
                if (run.text == text && run.box.maxX() <= right) return run;
            return std::nullopt;
        };
        const double top = tree.convertPoint({0, tree.contentOffset().y}, nullptr).y;
        const std::optional<TextRun> first = inTree("Vinyl");
        ASSERT_TRUE(first);
        // Where a title sits in its row: the first row starts at the tree's top.
        const double inRow = first->box.midY() - top;
        EXPECT_GT(inRow, 0);
        EXPECT_LT(inRow, PVTMediaGroupsViewController::kRowHeight);

        const Point from = tree.convertPoint({60, tree.contentOffset().y + tree.bounds().size.height - 20}, nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, from);
        for (int step = 1; step <= 20; ++step)
            window_->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y - 80.0 * step});
        window_->dispatchTouch(1, TouchPhase::Ended, {from.x, from.y - 1600});
        settleFrames(*window_, 60);
        const double bottom = tree.convertPoint({0, tree.contentOffset().y + tree.bounds().size.height}, nullptr).y;
        const std::optional<TextRun> last = inTree("Extra 10");
        ASSERT_TRUE(last) << "the last row is in view";
        EXPECT_NEAR(last->box.midY(), bottom - c.bottom - PVTMediaGroupsViewController::kRowHeight + inRow, 1.5);
        window_->setRootViewController(nullptr);
    }
}

TEST_F(GroupTreeScreenTest, TreeRowsDrawInTheStreamingRowStyleWhateverTheSourcesPrefix) {
    open({1024, 768}, false);
    ASSERT_EQ(shownGroup(), "Vinyl");
    const TextRun* vinyl = nullptr;
    const std::vector<TextRun> drawn = runs();
    for (const TextRun& run : drawn)
        if (run.text == "Vinyl" && run.box.minX() < 250) vinyl = &run;
    ASSERT_TRUE(vinyl);
    TempFolder folder;
    auto png = renderPng(*window_, folder);
    const Ref<Color> green = PVTTheme::spotifyTintColor();
    const std::array<int, 3> expected{int(std::lround(green->red() * 255)), int(std::lround(green->green() * 255)),
                                      int(std::lround(green->blue() * 255))};
    EXPECT_THAT(png->rgb(240, int(vinyl->box.midY())), ColorNear(expected, 4))
        << "the chosen group's row in the streaming tint";
}

TEST_F(GroupTreeScreenTest, DraggingTheTreeFullScreenPutsTheKeyboardAway) {
    const struct {
        std::int32_t mode;
        bool ends;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        recorder_.mode = c.mode;
        PVTMediaGroupsViewController& screen = open({1024, 500}, false);
        auto search = make<SearchBar>(Rect{300, 0, 400, SearchBar::kHeight});
        screen.view()->addSubview(search);
        ASSERT_TRUE(search->textField().becomeFirstResponder());
        const Point from = screen.treeView().convertPoint({100, 300}, nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, from);
        for (int step = 1; step <= 10; ++step)
            window_->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y - 20.0 * step});
        window_->dispatchTouch(1, TouchPhase::Ended, {from.x, from.y - 200});
        settleFrames(*window_, 30);
        EXPECT_EQ(search->textField().isFirstResponder(), !c.ends);
        window_->setRootViewController(nullptr);
    }
}

TEST_F(GroupTreeScreenTest, TheShownGroupComesBackAfterARestartUnlessItIsAFolderOrGone) {
    const struct {
        const char* what;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"a group", "treetest:Edits", "Edits"},
        {"a folder gives way to the first group", "treetest:Crates", "Vinyl"},
        {"a nested group", "treetest:Techno", "Techno"},
        {"an address that no longer resolves", "treetest:Gone", "Vinyl"},
    };
    auto store = [](const char* uri) {
        UserDefaults::standard().setObject(
            Value(Dictionary{{"scrollPosition", Value(Array{Value(0.0), Value(40.0), Value(375.0), Value(667.0)})},
                             {"selectedMediaGroupURI", Value(uri)}}),
            kStateKey);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.stored);
        open({1024, 768}, false, true);
        EXPECT_EQ(shownGroup(), c.shown);
        window_->setRootViewController(nullptr);
    }

    // At a compact width the stored group's screen is pushed; a dead address keeps only the offset.
    store("treetest:Edits");
    open({375, 667}, true, true);
    auto* pushed = dynamic_cast<PVTMediaGroupViewController*>(navigation_->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->mediaGroup()->name(), "Edits");
    window_->setRootViewController(nullptr);
    store("treetest:Gone");
    PVTMediaGroupsViewController& compact = open({375, 667}, true, true);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(compact.treeView().contentOffset().y, 40);
    window_->setRootViewController(nullptr);

    // Resigning active stores what shows.
    PVTMediaGroupsViewController& screen = open({1024, 768}, false);
    tapRow("Edits");
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    const Value stored = UserDefaults::standard().objectForKey(kStateKey);
    ASSERT_EQ(stored.kind(), Value::Kind::Dictionary);
    EXPECT_EQ(stored.dictionaryValue().get("selectedMediaGroupURI"), Value("treetest:Edits"));
    (void)screen;
}

}  // namespace
}  // namespace mixlo::test
