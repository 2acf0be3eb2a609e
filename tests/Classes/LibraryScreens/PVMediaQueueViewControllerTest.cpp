// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaFileSizeText.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class QueuedTrack : public Object {
    MIXLO_OBJECT(QueuedTrack)
public:
    std::string title;
    Ref<Object> mediaObject;
};
MIXLO_DEFINE_CLASS(QueuedTrack, Object) {
    builder.property("title", [](QueuedTrack& t) { return Value(t.title); })
        .property("artist", [](QueuedTrack&) { return Value("Artist"); })
        .property("mediaObject", [](QueuedTrack& t) { return t.mediaObject ? Value(t.mediaObject) : Value(); });
}

// A queue that announces its changes as the application's does: indexed
// insertions and removals, a move as one replacement from the lower index.
class FakeQueue : public Object, public PVMediaQueueDataSource {
    MIXLO_OBJECT(FakeQueue)
public:
    std::vector<Ref<Object>> list;
    std::vector<std::pair<std::size_t, std::size_t>> moves;

    void insert(std::size_t at, const std::string& title) {
        auto track = make<QueuedTrack>();
        track->title = title;
        willChange(ChangeKind::Insertion, {at}, "tracks");
        list.insert(list.begin() + std::ptrdiff_t(at), track);
        didChange(ChangeKind::Insertion, {at}, "tracks");
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& track : list) t.push_back(static_cast<QueuedTrack&>(*track).title);
        return t;
    }
    void addTrackList(const std::vector<Ref<Object>>&) override {}
    void removeTrackList(const std::vector<Ref<Object>>&) override {}
    bool containsMediaObject(const Object*) const override { return false; }
    std::vector<Ref<Object>> queuedTracks() override { return list; }
    void removeObjectFromTracksAtIndex(std::size_t index) override {
        willChange(ChangeKind::Removal, {index}, "tracks");
        list.erase(list.begin() + std::ptrdiff_t(index));
        didChange(ChangeKind::Removal, {index}, "tracks");
    }
    void moveTrackAtIndex(std::size_t from, std::size_t to) override {
        moves.emplace_back(from, to);
        std::vector<std::size_t> changed;
        for (std::size_t i = std::min(from, to); i < list.size(); ++i) changed.push_back(i);
        willChange(ChangeKind::Replacement, changed, "tracks");
        Ref<Object> moved = list[from];
        list.erase(list.begin() + std::ptrdiff_t(from));
        list.insert(list.begin() + std::ptrdiff_t(to), moved);
        didChange(ChangeKind::Replacement, changed, "tracks");
    }
    void clear() override {
        willChangeValueForKey("tracks");
        list.clear();
        didChangeValueForKey("tracks");
    }
};
MIXLO_DEFINE_CLASS(FakeQueue, Object) {
    builder.property("tracks", [](FakeQueue& q) {
        Array a;
        for (const auto& t : q.list) a.push_back(Value(t));
        return Value(std::move(a));
    });
}

class PVMediaQueueViewControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        setScreenIsPhone(true);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        queue_ = make<FakeQueue>();
        for (const char* t : {"One", "Two", "Three", "Four", "Five"}) queue_->insert(queue_->list.size(), t);
        library_.setQueueDataSource(queue_);
        screen_ = make<PVMediaQueueViewController>();
        screen_->setLibrary(&library_);
        window_ = makeWindow({375, 667}, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(make<NavigationController>(screen_));
        window_->renderFrame();
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    // The titles drawn in the table, top to bottom.
    std::vector<std::string> drawnTitles() {
        settleFrames(*window_, 5);
        std::vector<std::pair<double, std::string>> rows;
        for (const TextRun& r : window_->textRuns())
            if (r.text != "Artist" && r.box.minY() > NavigationController::kBarHeight && r.opacity > 0.99)
                rows.emplace_back(r.box.minY(), r.text);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> titles;
        for (const auto& [y, t] : rows) titles.push_back(t);
        return titles;
    }
    TableView& table() { return screen_->tableView(); }
    Point rowPoint(int row, double x) {
        return table().convertPoint({x, table().rectForRow({0, row}).midY()}, nullptr);
    }

    FakeLibraryController library_;
    Ref<FakeQueue> queue_;
    Ref<PVMediaQueueViewController> screen_;
    Ref<Window> window_;
    bool wasPhone_ = true;
};

TEST_F(PVMediaQueueViewControllerTest, RowsFollowChangesMadeElsewhere) {
    EXPECT_EQ(drawnTitles(), queue_->titles());
    queue_->insert(1, "New");
    queue_->removeObjectFromTracksAtIndex(4);
    EXPECT_EQ(drawnTitles(), (std::vector<std::string>{"One", "New", "Two", "Three", "Five"}));
    // A chosen row reports its track with the whole queue, outside any grouping.
    const Point row1 = rowPoint(1, 100);
    window_->dispatchTouch(1, TouchPhase::Began, row1);
    window_->dispatchTouch(1, TouchPhase::Ended, row1);
    ASSERT_EQ(library_.choices.size(), 1u);
    EXPECT_EQ(library_.choices[0].item, queue_->list[1]);
    EXPECT_EQ(library_.choices[0].index, 1u);
    EXPECT_EQ(library_.choices[0].listSize, 5u);
    EXPECT_EQ(library_.choices[0].grouping, PVMediaGroupingTypeNone);
}

TEST_F(PVMediaQueueViewControllerTest, AQueueHandedToTheLibraryAfterTheScreenIsMadeIsShownOnAppearing) {
    // The application makes the library (and its screens) before it hands
    // over the queue; the screen must not keep the empty list it saw first.
    FakeLibraryController late;
    auto screen = make<PVMediaQueueViewController>();
    screen->setLibrary(&late);
    late.setQueueDataSource(queue_);
    screen_ = screen;
    window_->setRootViewController(make<NavigationController>(screen_));
    EXPECT_EQ(drawnTitles(), queue_->titles());
    EXPECT_TRUE(screen_->placeholderLabel().isHidden());
    queue_->insert(0, "Later");
    EXPECT_EQ(drawnTitles().front(), "Later") << "the handed-over queue's changes are followed";
    window_->setRootViewController(nullptr);
}

TEST_F(PVMediaQueueViewControllerTest, ASwipeDeletesOneEntryAndAGripDragMovesOnce) {
    // A 40-pt left swipe on row 2, then Delete.
    const Point start = rowPoint(2, 300);
    window_->dispatchTouch(1, TouchPhase::Began, start);
    for (int i = 1; i <= 4; ++i) {
        advance(0.02);
        window_->dispatchTouch(1, TouchPhase::Moved, {start.x - 10.0 * i, start.y});
    }
    window_->dispatchTouch(1, TouchPhase::Ended, {start.x - 40, start.y});
    settleFrames(*window_, 4);
    ASSERT_EQ(table().rowShowingDelete(), (IndexPath{0, 2}));
    Button& del = table().cellForRow({0, 2})->deleteButton();
    tapAt(*window_, del, {del.bounds().midX(), del.bounds().midY()});
    EXPECT_EQ(queue_->titles(), (std::vector<std::string>{"One", "Two", "Four", "Five"}));
    EXPECT_EQ(drawnTitles(), queue_->titles());

    // In edit mode, row 0 dragged by its grip to row 2.
    screen_->edit();
    settleFrames(*window_, 4);
    TableViewCell* first = table().cellForRow({0, 0});
    const Rect grip = first->reorderControlRect();
    const Point from = first->convertPoint({grip.midX(), grip.midY()}, nullptr);
    const double to = rowPoint(2, 0).y + 10;
    window_->dispatchTouch(2, TouchPhase::Began, from);
    for (int i = 1; i <= 10; ++i) {
        advance(0.02);
        window_->dispatchTouch(2, TouchPhase::Moved, {from.x, from.y + (to - from.y) * i / 10.0});
    }
    window_->dispatchTouch(2, TouchPhase::Ended, {from.x, to});
    EXPECT_EQ(queue_->moves, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}}));
    EXPECT_EQ(queue_->titles(), (std::vector<std::string>{"Two", "Four", "One", "Five"}));
    EXPECT_EQ(drawnTitles(), queue_->titles()) << "the queue's notice of the move is not applied a second time";
}

TEST_F(PVMediaQueueViewControllerTest, ClearEmptiesTheQueueLeavesEditModeAndShowsThePlaceholder) {
    EXPECT_TRUE(screen_->placeholderLabel().isHidden());
    ASSERT_NE(screen_->navigationItem().rightBarButtonItem(), nullptr);
    screen_->edit();
    ASSERT_NE(screen_->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_EQ(screen_->navigationItem().leftBarButtonItem()->title(), "Clear");
    screen_->navigationItem().leftBarButtonItem()->tap();
    EXPECT_TRUE(queue_->list.empty());
    EXPECT_FALSE(screen_->isEditing());
    EXPECT_EQ(screen_->navigationItem().rightBarButtonItem(), nullptr) << "no Edit for an empty queue";
    EXPECT_FALSE(screen_->placeholderLabel().isHidden());
    settleFrames(*window_, 2);
    EXPECT_NE(findTextRun(window_->textRuns(), "MediaQueueEmptyPlaceholder"), nullptr);
}

TEST_F(PVMediaQueueViewControllerTest, ExternalControlLoadsTheHighlightedSongWithTheWholeQueue) {
    screen_->externalControlDown();
    EXPECT_EQ(screen_->externalControlIndexPathForHighlightedRow(), (IndexPath{0, 0}));
    for (int i = 0; i < 6; ++i) screen_->externalControlDown();
    EXPECT_EQ(screen_->externalControlIndexPathForHighlightedRow(), (IndexPath{0, 4})) << "down on the last row stays";
    screen_->externalControlUp();
    screen_->externalControlSelect();
    ASSERT_EQ(library_.choices.size(), 1u);
    EXPECT_EQ(library_.choices[0].index, 3u);
    EXPECT_EQ(library_.choices[0].listSize, 5u);
    EXPECT_EQ(library_.choices[0].grouping, PVMediaGroupingTypeNone);
    screen_->externalControlBack();
    EXPECT_EQ(library_.cancels, 1);
}

TEST_F(PVMediaQueueViewControllerTest, AQueuedFileStillArrivingWithoutANameReadsLoadingAndCannotBeChosen) {
    // A file not on the device yet: no name, and arriving.
    auto document = make<PVMediaDocument>(Url::fileURL("/nonexistent/arriving.wav"));
    ASSERT_EQ(document->status(), PVMediaDocument::NotOnDevice);
    static_cast<QueuedTrack&>(*queue_->list[1]).mediaObject = document;
    screen_->tableView().reloadData();
    settleFrames(*window_, 2);
    const TextRun* loading = findTextRun(window_->textRuns(), "Loading...");
    ASSERT_NE(loading, nullptr);
    const Ref<Color> disabled = PVMediaLibraryThemeManager::sharedManager().theme()->disabledTextColor();
    ASSERT_TRUE(disabled);
    EXPECT_NEAR(loading->color[0], disabled->red(), 1.0 / 255) << "drawn disabled";
    EXPECT_NEAR(loading->color[1], disabled->green(), 1.0 / 255);
    EXPECT_NE(findTextRun(window_->textRuns(), fileSizeText(document->fileSize())), nullptr) << "with its size text";
    const Point row1 = rowPoint(1, 100);
    window_->dispatchTouch(1, TouchPhase::Began, row1);
    window_->dispatchTouch(1, TouchPhase::Ended, row1);
    EXPECT_TRUE(library_.choices.empty()) << "the row cannot be chosen";
    document->setStatus(PVMediaDocument::Downloading);
    settleFrames(*window_, 2);
    EXPECT_NE(findTextRun(window_->textRuns(), "Loading..."), nullptr) << "still arriving";
    // Arrived: the row reads the file's name and is chosen as any other.
    document->setStatus(PVMediaDocument::Ready);
    settleFrames(*window_, 2);
    EXPECT_EQ(findTextRun(window_->textRuns(), "Loading..."), nullptr);
    EXPECT_NE(findTextRun(window_->textRuns(), "arriving.wav"), nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, row1);
    window_->dispatchTouch(1, TouchPhase::Ended, row1);
    ASSERT_EQ(library_.choices.size(), 1u);
    EXPECT_EQ(library_.choices[0].index, 1u);
}

}  // namespace
}  // namespace mixlo::test
