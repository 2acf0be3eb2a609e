// SPDX-License-Identifier: GPL-3.0-or-later
// A table of 100 sections of 100 rows with an index "0"-"9" in a 400x600
// window at scale 2, scrolled, tapped, swiped, edited and updated through
// the window, read back from the drawn frame and the views' geometry.
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/lists/ListTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

constexpr double kHeader = 28, kRow = 44, kCellWidth = 400 - 15;

struct BigTable {
    double scale;
    TempFolder folder;
    Ref<Window> window;
    RowModel model{100, 100};
    Ref<TableView> table;

    explicit BigTable(double s = 2) : scale(s) {
        setScreenScale(s);
        window = makeWindow({400, 600}, s);
        model.index_ = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        table = make<TableView>(Rect{0, 0, 400, 600});
        table->setDataSource(&model);
        table->setDelegate(&model);
        window->addSubview(table);
        window->setCollectsTextRuns(true);
        window->renderFrame();
    }
    ~BigTable() {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    std::unique_ptr<Png> frame() { return renderPng(*window, folder); }
    static Rect inWindow(const View& v) { return v.convertRect(v.bounds(), nullptr); }
    double sectionTop(int s) const { return s * (kHeader + 100 * kRow); }
    // Pixels of a window rectangle darker than mid grey (drawn text).
    int darkPixels(const Png& png, const Rect& r) const {
        int n = 0;
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y)
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x)
                if (png.rgb(x, y)[0] < 128) ++n;
        return n;
    }
    std::array<int, 3> at(const Png& png, double x, double y) const { return png.rgb(int(x * scale), int(y * scale)); }
    // The logged run showing `text` in the last frame, in window points.
    std::optional<Rect> runBox(std::string_view text) const {
        const TextRun* run = findTextRun(window->textRuns(), text);
        if (!run || run->text != text) return std::nullopt;
        Rect b = run->box;
        return Rect{b.minX() / scale, b.minY() / scale, b.size.width / scale, b.size.height / scale};
    }
    double shownY(const View& v, double time) const {
        LayerState s = v.layer().presentationState(time);
        return s.position.y - s.bounds.size.height / 2 - table->contentOffset().y;
    }
};

class TableViewTest : public ListTest {};

TEST_F(TableViewTest, AScrolledToSectionSitsUnderItsStickyHeader) {
    BigTable f;
    f.table->scrollToRow({50, 0}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->contentOffset().y, f.sectionTop(50));
    auto png = f.frame();
    auto* header = dynamic_cast<TableHeaderView*>(f.table->headerView(50));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), "Section 50");
    EXPECT_EQ(BigTable::inWindow(*header), (Rect{0, 0, kCellWidth, kHeader}));
    TableViewCell* first = f.table->cellForRow({50, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel().text(), "Row 50-00");
    EXPECT_EQ(BigTable::inWindow(*first), (Rect{0, kHeader, kCellWidth, kRow}));
    // The log: the header's title centred in its band, the row's centred in the row.
    std::optional<Rect> section = f.runBox("Section 50"), row = f.runBox("Row 50-00");
    ASSERT_TRUE(section && row);
    EXPECT_NEAR(section->midY(), kHeader / 2, 0.5);
    EXPECT_EQ(section->minX(), TableHeaderView::kMargin);
    EXPECT_NEAR(row->midY(), kHeader + kRow / 2, 0.5);
    EXPECT_EQ(row->minX(), 15);
    EXPECT_FALSE(f.runBox("Section 49")) << "scrolled away";
    // The header's grey band with its title, then the white row with its text.
    EXPECT_THAT(f.at(*png, 300, 4), ColorNear(std::array<int, 3>{247, 247, 247}, 1));
    EXPECT_GT(f.darkPixels(*png, {15, 0, 100, kHeader}), 20);
    EXPECT_THAT(f.at(*png, 300, kHeader + 4), ColorNear(std::array<int, 3>{255, 255, 255}, 0));
    EXPECT_GT(f.darkPixels(*png, {15, kHeader, 100, kRow}), 20);

    // Scrolled on, the header stays and the rows pass under it; at the
    // section's end the next header pushes it up.
    struct Case {
        double offset, header50, header51;
    } cases[] = {
        {f.sectionTop(50) + 10, 0, -1},
        {f.sectionTop(51) - 10, -18, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        f.table->setContentOffset({0, c.offset});
        png = f.frame();
        ASSERT_NE(f.table->headerView(50), nullptr);
        EXPECT_EQ(BigTable::inWindow(*f.table->headerView(50)).minY(), c.header50);
        if (c.header51 >= 0) {
            ASSERT_NE(f.table->headerView(51), nullptr);
            EXPECT_EQ(BigTable::inWindow(*f.table->headerView(51)).minY(), c.header51);
            EXPECT_THAT(f.at(*png, 300, c.header51 + 4), ColorNear(std::array<int, 3>{247, 247, 247}, 1));
        }
    }
    // The row under a point and the rectangles agree with the layout.
    EXPECT_EQ(f.table->indexPathForRowAtPoint({100, f.sectionTop(50) + kHeader + kRow * 3 + 1}), (IndexPath{50, 3}));
    EXPECT_EQ(f.table->rectForSection(50), (Rect{0, f.sectionTop(50), kCellWidth, kHeader + 100 * kRow}));
}

TEST_F(TableViewTest, ScrollPositionsPlaceTheRow) {
    BigTable f(1);
    IndexPath row{20, 40};
    double y = f.sectionTop(20) + kHeader + 40 * kRow;
    struct Case {
        TableViewScrollPosition position;
        double rowTop;
    } cases[] = {
        {TableViewScrollPosition::Top, kHeader},
        {TableViewScrollPosition::Middle, 300 - kRow / 2},
        {TableViewScrollPosition::Bottom, 600 - kRow},
    };
    for (const Case& c : cases) {
        f.table->scrollToRow(row, c.position, true);
        advance(0.15);
        EXPECT_NE(f.table->contentOffset().y, y - c.rowTop) << "still on its way";
        advance(0.2);
        f.window->renderFrame();
        EXPECT_NEAR(y - f.table->contentOffset().y, c.rowTop, 1e-6) << int(c.position);
    }
}

TEST_F(TableViewTest, ScrollingEverythingMakesAtMostTheVisibleCellsAndTwo) {
    BigTable f(1);
    std::size_t mostVisible = 0;
    while (f.table->scrollByWheel({0, 300})) {
        f.window->layoutIfNeeded();
        mostVisible = std::max(mostVisible, f.table->visibleIndexPaths().size());
        for (IndexPath p : f.table->visibleIndexPaths())
            ASSERT_EQ(f.table->cellForRow(p)->textLabel().text(), f.model.rows_[p.section][p.row]);
    }
    EXPECT_EQ(f.table->contentOffset().y, f.sectionTop(100) - 600);
    EXPECT_LE(std::size_t(f.model.cellsMade_), mostVisible + 2);
    EXPECT_EQ(f.table->visibleIndexPaths().back(), (IndexPath{99, 99}));
}

TEST_F(TableViewTest, TheIndexShowsOnlyFromItsMinimumRowCountOn) {
    BigTable f;
    const int rows = 100 * 100;
    f.table->setSectionIndexMinimumDisplayRowCount(rows + 1);
    f.window->layoutIfNeeded();
    EXPECT_TRUE(f.table->sectionIndexView().isHidden());
    f.table->setSectionIndexMinimumDisplayRowCount(rows);
    f.window->layoutIfNeeded();
    EXPECT_FALSE(f.table->sectionIndexView().isHidden());
}

TEST_F(TableViewTest, TheIndexBringsItsSectionUp) {
    BigTable f;
    SectionIndexView& index = f.table->sectionIndexView();
    ASSERT_FALSE(index.isHidden());
    EXPECT_EQ(BigTable::inWindow(index), (Rect{385, 0, 15, 600}));
    auto png = f.frame();
    Point seven = index.convertPoint(index.centerOfTitle(7), nullptr);
    EXPECT_GT(f.darkPixels(*png, {385, seven.y - 7, 15, 14}), 0) << "the title is drawn where it is read";
    tap(*f.window, seven);
    EXPECT_EQ(f.table->contentOffset().y, f.sectionTop(70));
    f.window->renderFrame();
    EXPECT_EQ(BigTable::inWindow(*f.table->headerView(70)).minY(), 0);
    ASSERT_TRUE(f.runBox("Section 70"));
    EXPECT_NEAR(f.runBox("Section 70")->midY(), kHeader / 2, 0.5);
    ASSERT_TRUE(f.runBox("7"));
    EXPECT_NEAR(f.runBox("7")->midY(), seven.y, 1);
    // A drag down the column follows the finger; the table itself does not move under it.
    Point two = index.convertPoint(index.centerOfTitle(2), nullptr);
    drag(*f.window, two, {two.x, two.y + 3 * SectionIndexView::kLineHeight}, 6);
    EXPECT_EQ(f.table->contentOffset().y, f.sectionTop(50));
}

TEST_F(TableViewTest, SelectionShowsAndFadesOverThreeTenths) {
    BigTable f;
    Point row{300, kHeader + kRow * 2 + 22};
    tap(*f.window, row);
    EXPECT_EQ(f.model.selections_, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    auto png = f.frame();
    EXPECT_THAT(f.at(*png, row.x, row.y), ColorNear(std::array<int, 3>{217, 217, 217}, 1));
    f.table->deselectRow({0, 2}, true);
    advance(0.15);
    png = f.frame();
    EXPECT_THAT(f.at(*png, row.x, row.y), ColorNear(std::array<int, 3>{236, 236, 236}, 2)) << "half faded";
    advance(0.16);
    png = f.frame();
    EXPECT_THAT(f.at(*png, row.x, row.y), ColorNear(std::array<int, 3>{255, 255, 255}, 0));
    // A tap on a row whose cell takes no touches selects nothing.
    const Point other{300, kHeader + kRow * 4 + 22};
    f.table->cellForRow({0, 4})->setUserInteractionEnabled(false);
    tap(*f.window, other);
    EXPECT_EQ(f.model.selections_.size(), 1u);
    png = f.frame();
    EXPECT_THAT(f.at(*png, other.x, other.y), ColorNear(std::array<int, 3>{255, 255, 255}, 0)) << "not highlighted";
    // Nor does a drag that scrolls.
    drag(*f.window, row, {row.x, row.y - 100}, 5);
    EXPECT_EQ(f.model.selections_.size(), 1u);
}

TEST_F(TableViewTest, ASwipeRevealsDeleteAndATapDeletesOneRowWithAFade) {
    BigTable f;
    f.model.editable_ = true;
    double y2 = kHeader + kRow * 2;
    // 20 pt is not enough; 40 pt is.
    drag(*f.window, {300, y2 + 22}, {280, y2 + 22}, 4);
    advance(0.4);
    EXPECT_EQ(f.table->rowShowingDelete(), std::nullopt);
    drag(*f.window, {300, y2 + 22}, {260, y2 + 22}, 4);
    EXPECT_EQ(f.table->rowShowingDelete(), (IndexPath{0, 2}));
    EXPECT_EQ(f.table->contentOffset().y, 0) << "the table did not scroll";
    advance(0.31);
    auto png = f.frame();
    TableViewCell* cell = f.table->cellForRow({0, 2});
    Rect button = BigTable::inWindow(cell->deleteButton());
    EXPECT_EQ(button,
              (Rect{kCellWidth - TableViewCell::kDeleteButtonWidth, y2, TableViewCell::kDeleteButtonWidth, kRow}));
    EXPECT_THAT(f.at(*png, button.minX() + 4, button.minY() + 4), ColorNear(std::array<int, 3>{255, 59, 48}, 1));
    EXPECT_GT(f.darkPixels(*png, BigTable::inWindow(cell->contentView())), 20) << "the title moved aside, still shown";
    std::optional<Rect> label = f.runBox("Delete");
    ASSERT_TRUE(label);
    EXPECT_TRUE(button.contains(label->center())) << "at the row's end";
    EXPECT_EQ(f.runBox("Row 0-02")->minX(), 0) << "the title moved aside past the row's start, clipped there";

    TableViewCell* next = f.table->cellForRow({0, 3});
    tap(*f.window, button.center());
    EXPECT_EQ(f.model.deletes_, 1);
    EXPECT_EQ(f.table->numberOfRows(0), 99);
    EXPECT_EQ(f.table->cellForRow({0, 2}), next) << "the next row takes the place";
    Transaction::flush();
    double t0 = now();
    EXPECT_NEAR(f.shownY(*next, t0 + 0.15), y2 + kRow / 2, 0.5) << "half way";
    EXPECT_NEAR(f.shownY(*next, t0 + 0.3), y2, 1e-6);
    advance(0.35);
    png = f.frame();
    EXPECT_EQ(next->textLabel().text(), "Row 0-03");
    EXPECT_EQ(BigTable::inWindow(*next).minY(), y2);
    EXPECT_EQ(f.model.deletes_, 1) << "one tap, one delete";
}

TEST_F(TableViewTest, EditModeShowsMarksAndGripsAndAGripMovesItsRowOnce) {
    BigTable f;
    f.model.editable_ = f.model.movable_ = true;
    f.table->setEditing(true, true);
    TableViewCell* cell = f.table->cellForRow({0, 3});
    Transaction::flush();
    LayerState content = cell->contentView().layer().presentationState(now() + 0.15);
    EXPECT_NEAR(content.position.x - content.bounds.size.width / 2, TableViewCell::kEditingIndent / 2, 0.5)
        << "the content makes room over 0.3 s";
    EXPECT_FALSE(cell->reorderControlRect().isEmpty());
    advance(0.35);
    auto png = f.frame();
    double y3 = kHeader + kRow * 3;
    EXPECT_THAT(f.at(*png, 19, y3 + 22 - 6), ColorNear(std::array<int, 3>{255, 59, 48}, 2)) << "the delete mark";
    Rect grip = cell->convertRect(cell->reorderControlRect(), nullptr);
    EXPECT_EQ(grip, (Rect{kCellWidth - TableViewCell::kReorderWidth, y3, TableViewCell::kReorderWidth, kRow}));

    // The grip moves the row 4 rows down; the table does not scroll.
    Point from = grip.center();
    drag(*f.window, from, {from.x, from.y + 4 * kRow}, 12);
    EXPECT_EQ(f.model.moves_, (std::vector<std::pair<IndexPath, IndexPath>>{{{0, 3}, {0, 7}}}));
    EXPECT_EQ(f.table->contentOffset().y, 0);
    advance(0.35);
    f.frame();
    for (int r = 2; r <= 8; ++r) {
        SCOPED_TRACE(r);
        TableViewCell* c = f.table->cellForRow({0, r});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->textLabel().text(), f.model.rows_[0][r]);
        EXPECT_EQ(BigTable::inWindow(*c).minY(), kHeader + kRow * r);
    }
    EXPECT_EQ(f.table->cellForRow({0, 7})->textLabel().text(), "Row 0-03");

    // Held near the bottom edge, a grip scrolls the table; released, the row lands once.
    Rect grip1 = f.table->cellForRow({0, 1})->convertRect(f.table->cellForRow({0, 1})->reorderControlRect(), nullptr);
    drag(*f.window, grip1.center(), {grip1.midX(), 590}, 10, false);
    frames(30);
    EXPECT_GT(f.table->contentOffset().y, 100);
    f.window->dispatchTouch(1, TouchPhase::Ended, {grip1.midX(), 590});
    ASSERT_EQ(f.model.moves_.size(), 2u);
    EXPECT_GT(f.model.moves_[1].second.row, 10);
    EXPECT_EQ(f.model.rows_[0][f.model.moves_[1].second.row], "Row 0-01");

    // A tap on a delete mark asks for the Delete button.
    Point mark = f.table->cellForRow({0, 5})->convertPoint({19, 22}, nullptr);
    f.table->setContentOffset({0, 0});
    f.window->renderFrame();
    mark = f.table->cellForRow({0, 5})->convertPoint({19, 22}, nullptr);
    tap(*f.window, mark);
    EXPECT_EQ(f.table->rowShowingDelete(), (IndexPath{0, 5}));
}

TEST_F(TableViewTest, RowsLeaveAndArriveAsTheirAnimationSays) {
    struct Case {
        TableViewRowAnimation animation;
        double dx, dy, alpha;  // half way, relative to where the row was
    } cases[] = {
        {TableViewRowAnimation::Fade, 0, 0, 0.5},
        {TableViewRowAnimation::Left, -kCellWidth / 2, 0, 1},
        {TableViewRowAnimation::Right, kCellWidth / 2, 0, 1},
        {TableViewRowAnimation::Top, 0, -kRow / 2, 0.5},
        {TableViewRowAnimation::Bottom, 0, kRow / 2, 0.5},
        {TableViewRowAnimation::Automatic, 0, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.animation));
        BigTable f(1);
        TableViewCell* leaving = f.table->cellForRow({0, 1});
        Ref<TableViewCell> keep(leaving);
        f.model.rows_[0].erase(f.model.rows_[0].begin() + 1);
        f.model.rows_[0].insert(f.model.rows_[0].begin() + 4, "New");
        f.table->beginUpdates();
        f.table->deleteRows({{0, 1}}, c.animation);
        f.table->insertRows({{0, 4}}, c.animation);
        f.table->endUpdates();
        Transaction::flush();
        TableViewCell* arriving = f.table->cellForRow({0, 4});
        ASSERT_NE(arriving, nullptr);
        EXPECT_EQ(arriving->textLabel().text(), "New");
        double t = now() + 0.15;
        LayerState out = leaving->layer().presentationState(t);
        EXPECT_NEAR(out.position.x - kCellWidth / 2, c.dx, 0.5);
        EXPECT_NEAR(out.position.y - kRow / 2, kHeader + kRow + c.dy, 0.5);
        EXPECT_NEAR(out.opacity, c.alpha, 0.01);
        LayerState in = arriving->layer().presentationState(t);
        EXPECT_NEAR(in.position.x - kCellWidth / 2, c.dx, 0.5) << "it arrives the way the other left";
        EXPECT_NEAR(in.opacity, c.alpha, 0.01);
        advance(0.31);
        f.frame();
        EXPECT_EQ(leaving->superview(), nullptr) << "back in the queue";
        EXPECT_EQ(BigTable::inWindow(*arriving), (Rect{0, kHeader + 4 * kRow, kCellWidth, kRow}));
        EXPECT_EQ(f.table->cellForRow({0, 3})->textLabel().text(), "Row 0-04");
    }
}

TEST_F(TableViewTest, SectionsComeAndGoWithTheirRows) {
    BigTable f(1);
    f.model.rows_.erase(f.model.rows_.begin());
    f.model.rows_.insert(f.model.rows_.begin() + 1, std::vector<std::string>{"A", "B"});
    f.table->beginUpdates();
    f.table->deleteSections({0}, TableViewRowAnimation::Fade);
    f.table->insertSections({1}, TableViewRowAnimation::Fade);
    f.table->endUpdates();
    advance(0.31);
    f.frame();
    EXPECT_EQ(f.table->numberOfSections(), 100);
    EXPECT_EQ(f.table->numberOfRows(1), 2);
    EXPECT_EQ(f.table->cellForRow({0, 0})->textLabel().text(), "Row 1-00");
    EXPECT_EQ(f.table->rectForSection(1).minY(), kHeader + 100 * kRow);
    // A reloaded row gets a new cell with the model's text.
    f.model.rows_[0][2] = "Changed";
    f.table->reloadRows({{0, 2}}, TableViewRowAnimation::None);
    f.window->renderFrame();
    EXPECT_EQ(f.table->cellForRow({0, 2})->textLabel().text(), "Changed");
    // A reloaded section asks for its header again.
    f.model.headerTitles_[0] = "Renamed";
    f.table->reloadSections({0}, TableViewRowAnimation::None);
    f.window->renderFrame();
    EXPECT_TRUE(f.runBox("Renamed"));
    EXPECT_FALSE(f.runBox("Section 0"));
}

TEST_F(TableViewTest, AnUpdateThatDoesNotAddUpIsLoggedAndReloads) {
    BigTable f(1);
    LogCapture log;
    // The model lost two rows; the table is told of one.
    f.model.rows_[0].erase(f.model.rows_[0].begin(), f.model.rows_[0].begin() + 2);
    f.table->deleteRows({{0, 0}}, TableViewRowAnimation::Fade);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("98 rows after the update, expected 99"), std::string::npos) << log.lines[0];
    EXPECT_EQ(f.table->numberOfRows(0), 98);
    f.window->renderFrame();
    EXPECT_EQ(f.table->cellForRow({0, 0})->textLabel().text(), "Row 0-02");
}

TEST_F(TableViewTest, HeadersTakeTheirStyleHeightsAndWrapLongTitles) {
    struct Model : RowModel {
        Model() : RowModel(2, 3) {}
        std::string title;
        double height = -1;
        Ref<View> view;
        std::string titleForHeader(TableView&, int) override { return title; }
        double heightForHeader(TableView&, int) override { return height; }
        Ref<View> viewForHeader(TableView&, int) override { return view; }
        double heightForRow(TableView&, IndexPath p) override { return 30 + p.row * 10; }
    };
    const double line = std::ceil(Text::measure("Ag", *Font::boldSystemFont(15)).logical.size.height);
    const double groupedLine = std::ceil(Text::measure("Ag", *Font::systemFont(13)).logical.size.height);
    const std::string longTitle = "A header title long enough to need a second line in this narrow table";
    struct Case {
        const char* what;
        TableViewStyle style;
        std::string title;
        double height;
        bool view;
        double expected;
    } cases[] = {
        {"plain", TableViewStyle::Plain, "Title", -1, false, 28},
        {"plain without a title", TableViewStyle::Plain, "", -1, false, 0},
        {"grouped", TableViewStyle::Grouped, "Title", -1, false, 38},
        {"grouped without a title", TableViewStyle::Grouped, "", -1, false, 38},
        {"plain wrapped", TableViewStyle::Plain, longTitle, -1, false, 28 + line},
        {"grouped wrapped", TableViewStyle::Grouped, longTitle, -1, false, 38 + groupedLine},
        {"a view", TableViewStyle::Plain, "", 50, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setScreenScale(1);
        Ref<Window> window = makeWindow({320, 400}, 1);
        Model model;
        model.title = c.title;
        model.height = c.height;
        if (c.view) model.view = make<View>();
        auto table = make<TableView>(Rect{0, 0, 320, 400}, c.style);
        table->setDataSource(&model);
        table->setDelegate(&model);
        window->addSubview(table);
        window->renderFrame();
        EXPECT_EQ(table->rectForHeader(1).size.height, c.expected);
        // Rows of 30, 40 and 50 pt follow the header.
        EXPECT_EQ(table->rectForRow({1, 2}).minY(), 2 * c.expected + 120 + 70);
        View* header = table->headerView(0);
        if (c.expected > 0 && (c.view || !c.title.empty())) {
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->frame().size.height, c.expected);
            if (c.view) {
                EXPECT_EQ(header, model.view.get());
            }
            if (auto* t = dynamic_cast<TableHeaderView*>(header); t && c.title == longTitle) {
                EXPECT_EQ(t->lineCount(), 2);
            }
        }
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

TEST_F(TableViewTest, InterfaceFilesCanNameTheListClasses) {
    registerListClasses();
    for (const char* name : {"TableView", "TableViewCell", "TableViewController", "TreeView"})
        EXPECT_NE(ClassRegistry::shared().create(name), nullptr) << name;
    Ref<Object> table = ClassRegistry::shared().create("TableView");
    table->setValueForKey(Value(1), "style");
    table->setValueForKey(Value(60.0), "rowHeight");
    EXPECT_EQ(static_cast<TableView&>(*table).style(), TableViewStyle::Grouped);
    EXPECT_EQ(static_cast<TableView&>(*table).rowHeight(), 60);
}

}  // namespace
}  // namespace mixlo::test
