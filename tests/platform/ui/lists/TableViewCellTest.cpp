// SPDX-License-Identifier: GPL-3.0-or-later
// Cells as drawn: the four styles' labels, the accessories, the 1-px
// separator inset 15 pt, indentation and what reuse resets.
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

namespace mixlo::test {
namespace {

using Rgb = std::array<int, 3>;

struct CellWindow {
    double scale;
    TempFolder folder;
    Ref<Window> window;
    Ref<TableViewCell> cell;

    CellWindow(double s, TableViewCellStyle style) : scale(s) {
        setScreenScale(s);
        window = makeWindow({320, 100}, s);
        window->setBackgroundColor(Color::white(1));
        cell = make<TableViewCell>(style, "cell");
        cell->setFrame({0, 20, 320, 44});
        window->addSubview(cell);
    }
    std::unique_ptr<Png> frame() { return renderPng(*window, folder); }
    // The darkest pixel of a window rectangle: the ink of what is drawn there.
    Rgb ink(const Png& png, const Rect& r) const {
        Rgb best{255, 255, 255};
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y)
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
                Rgb p = png.rgb(x, y);
                if (p[0] + p[1] + p[2] < best[0] + best[1] + best[2]) best = p;
            }
        return best;
    }
    static Rect inWindow(const View& v) { return v.convertRect(v.bounds(), nullptr); }
};

class TableViewCellTest : public UiTest {};

bool isGrey(Rgb p) { return p[0] > 60 && p[0] < 200 && std::abs(p[0] - p[2]) < 20; }
bool isBlue(Rgb p) { return p[2] > 200 && p[0] < 150; }
bool isBlack(Rgb p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }

TEST_F(TableViewCellTest, CellStylesSetOutTheirLabels) {
    struct Case {
        TableViewCellStyle style;
        Rect title, detail;  // in the cell; an empty detail: none
        bool (*titleInk)(Rgb);
        bool (*detailInk)(Rgb);
    } cases[] = {
        {TableViewCellStyle::Default, {15, 0, 290, 44}, {}, isBlack, nullptr},
        {TableViewCellStyle::Value1, {15, 0, -1, 44}, {-1, 0, -1, 44}, isBlack, isGrey},
        {TableViewCellStyle::Value2, {15, 0, 67, 44}, {88, 0, 217, 44}, isBlue, isBlack},
        {TableViewCellStyle::Subtitle, {15, 4, 290, 21}, {15, 25, 290, 15}, isBlack, isGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        CellWindow w(2, c.style);
        w.cell->textLabel().setText("Title");
        if (Label* detail = w.cell->detailTextLabel()) detail->setText("Detail");
        ASSERT_EQ(w.cell->detailTextLabel() != nullptr, !c.detail.isEmpty() || c.detail.size.width < 0);
        auto png = w.frame();
        Rect title = w.cell->textLabel().frame();
        if (c.title.size.width >= 0) {
            EXPECT_EQ(title, c.title);
        } else {
            EXPECT_EQ(title.minX(), 15);
        }
        EXPECT_TRUE(c.titleInk(w.ink(*png, CellWindow::inWindow(w.cell->textLabel()))));
        if (!c.detailInk) continue;
        Label& detail = *w.cell->detailTextLabel();
        if (c.detail.size.width >= 0) {
            EXPECT_EQ(detail.frame(), c.detail);
        } else {
            EXPECT_EQ(detail.frame().maxX(), 305) << "the value ends at the right margin";
            EXPECT_NEAR(detail.frame().size.width, detail.textExtents().logical.size.width, 1e-9);
        }
        EXPECT_TRUE(c.detailInk(w.ink(*png, CellWindow::inWindow(detail))));
    }
}

TEST_F(TableViewCellTest, AccessoriesAreDrawnAtTheRowsEnd) {
    auto chevron = [](Rgb p) { return p[0] > 150 && p[0] < 230 && p[2] >= p[0]; };
    struct Case {
        TableViewCellAccessory type;
        bool (*inkTest)(Rgb);
        double width;
        bool (*chevronTest)(Rgb);  // in the last 24 pt
    } cases[] = {
        {TableViewCellAccessory::None, nullptr, 0, nullptr},
        {TableViewCellAccessory::DisclosureIndicator, chevron, 38, nullptr},
        {TableViewCellAccessory::DetailDisclosureButton, isBlue, 62, chevron},
        {TableViewCellAccessory::Checkmark, isBlue, 38, nullptr},
        {TableViewCellAccessory::DetailButton, isBlue, 38, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        CellWindow w(1, TableViewCellStyle::Default);
        w.cell->textLabel().setText("A title long enough to run under the accessory if it were not narrowed");
        w.cell->setAccessoryType(c.type);
        auto png = w.frame();
        Rect column{320 - c.width, 20, TableViewCell::kAccessoryWidth, 43};
        if (!c.inkTest) {
            EXPECT_EQ(w.cell->textLabel().frame().maxX(), 305) << "the title takes the room";
            EXPECT_EQ(w.ink(*png, {306, 20, 14, 43}), (Rgb{255, 255, 255}));
            continue;
        }
        EXPECT_TRUE(c.inkTest(w.ink(*png, column))) << w.ink(*png, column)[0];
        if (c.chevronTest) {
            EXPECT_TRUE(c.chevronTest(w.ink(*png, {320 - 24, 20, 24, 43}))) << "and a chevron after it";
        }
        EXPECT_EQ(w.cell->textLabel().frame().maxX(), 320 - c.width - 15);
    }
    // A view of its own sits 15 pt from the end, centred.
    CellWindow w(1, TableViewCellStyle::Default);
    auto view = make<View>(Rect{0, 0, 30, 20});
    view->setBackgroundColor(Color::rgba(1, 0, 0));
    w.cell->setAccessoryType(TableViewCellAccessory::Checkmark);
    w.cell->setAccessoryView(view);
    auto png = w.frame();
    EXPECT_EQ(CellWindow::inWindow(*view), (Rect{275, 32, 30, 20}));
    EXPECT_EQ(png->rgb(290, 42), (Rgb{255, 0, 0}));
}

TEST_F(TableViewCellTest, ATouchedOrChosenRowShowsItsImagesHighlightedTwin) {
    auto flat = [](double r, double g, double b) {
        return Image::draw({20, 20}, 1, [=](cairo_t* cr) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
        });
    };
    CellWindow w(1, TableViewCellStyle::Default);
    w.cell->setSelectionStyle(TableViewCellSelectionStyle::None);  // only the image changes
    w.cell->imageView().setImage(flat(1, 0, 0));
    w.cell->imageView().setHighlightedImage(flat(0, 0, 1));
    auto imageColour = [&] {
        w.frame();  // laid out
        const Rect at = CellWindow::inWindow(w.cell->imageView());
        return w.frame()->rgb(int(at.midX()), int(at.midY()));
    };
    EXPECT_EQ(imageColour(), (Rgb{255, 0, 0}));
    w.cell->setHighlighted(true, false);
    EXPECT_EQ(imageColour(), (Rgb{0, 0, 255})) << "touched";
    w.cell->setHighlighted(false, false);
    w.cell->setSelected(true, false);
    EXPECT_EQ(imageColour(), (Rgb{0, 0, 255})) << "chosen";
    w.cell->prepareForReuse();
    EXPECT_EQ(imageColour(), (Rgb{255, 0, 0})) << "reused";
}

TEST_F(TableViewCellTest, TheSeparatorIsOnePixelInsetFifteenPoints) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        CellWindow w(scale, TableViewCellStyle::Default);
        auto png = w.frame();
        int bottom = int((20 + 44) * scale) - 1;
        Rgb line{200, 199, 204};
        EXPECT_THAT(png->rgb(int(16 * scale), bottom), ColorNear(line, 1));
        EXPECT_THAT(png->rgb(int(319 * scale), bottom), ColorNear(line, 1));
        EXPECT_EQ(png->rgb(int(14 * scale), bottom), (Rgb{255, 255, 255})) << "inset";
        EXPECT_EQ(png->rgb(int(16 * scale), bottom - 1), (Rgb{255, 255, 255})) << "one pixel";
        // Indented content moves its separator with it.
        w.cell->setIndentationWidth(20);
        w.cell->setIndentationLevel(2);
        png = w.frame();
        EXPECT_EQ(w.cell->textLabel().frame().minX(), 55);
        EXPECT_EQ(png->rgb(int(50 * scale), bottom), (Rgb{255, 255, 255}));
        EXPECT_THAT(png->rgb(int(56 * scale), bottom), ColorNear(line, 1));
    }
}

class CellReuseTest : public ListTest {};

TEST_F(CellReuseTest, AReusedCellComesBackCleanAndTheDetailButtonReachesTheDelegate) {
    struct Model : RowModel {
        Model() : RowModel(1, 40) {}
        std::vector<IndexPath> detailTaps;
        Ref<TableViewCell> cellForRow(TableView& table, IndexPath p) override {
            Ref<TableViewCell> cell = RowModel::cellForRow(table, p);
            cell->setAccessoryType(TableViewCellAccessory::DetailButton);
            return cell;
        }
        void accessoryButtonTapped(TableView&, IndexPath p) override { detailTaps.push_back(p); }
    } model;
    setScreenScale(1);
    Ref<Window> window = makeWindow({320, 440}, 1);
    auto table = make<TableView>(Rect{0, 0, 320, 440});
    table->setDataSource(&model);
    table->setDelegate(&model);
    window->addSubview(table);
    window->renderFrame();
    ASSERT_EQ(table->visibleIndexPaths().size(), 10u);
    Point detail{320 - TableViewCell::kAccessoryWidth / 2, 28 + 44 * 3 + 22};  // below the section's header
    tap(*window, detail);
    EXPECT_EQ(model.detailTaps, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "the button took the tap";

    TableViewCell* first = table->cellForRow({0, 0});
    first->setSelected(true, false);
    first->setAlpha(0.3);
    table->setContentOffset({0, 44 * 20});
    window->renderFrame();
    EXPECT_EQ(model.cellsMade_, 11) << "eleven rows meet the view there; the ten cells before are reused";
    bool reused = false;
    for (IndexPath p : table->visibleIndexPaths()) {
        TableViewCell* cell = table->cellForRow(p);
        if (cell != first) continue;
        reused = true;
        EXPECT_FALSE(cell->isSelected());
        EXPECT_EQ(cell->alpha(), 1);
        EXPECT_EQ(cell->textLabel().text(), model.rows_[0][p.row]);
    }
    EXPECT_TRUE(reused);
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

}  // namespace
}  // namespace mixlo::test
