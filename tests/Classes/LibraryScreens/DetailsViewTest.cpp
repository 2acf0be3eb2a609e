// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaObjectDetailsView.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Layout = PVMediaObjectDetailsView::Layout;
using Rgb = std::array<int, 3>;

Ref<Image> solid(Size size, double r, double g, double b) {
    return Image::draw(size, 2, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

bool inside(const Rect& box, const Rect& slot) {
    constexpr double e = 1e-6;
    return box.minX() >= slot.minX() - e && box.maxX() <= slot.maxX() + e && box.minY() >= slot.minY() - e &&
           box.maxY() <= slot.maxY() + e;
}

// A song row styled as the light theme styles the music library's rows, in
// a window of the given size (a phone or a tablet), scale 2.
class DetailsViewTest : public UiTest {
protected:
    void open(Size window, bool phone, Rect row) {
        setScreenIsPhone(phone);
        window_ = makeWindow(window, 2);
        window_->setBackgroundColor(Color::white(1));
        view_ = make<PVMediaObjectDetailsView>(row);
        view_->setStyles(theme_->valueForKey("itunesTableCellDetailsViewStyles").dictionaryValue());
        view_->setEnabled(true);
        view_->setTitle("Copper Sky");
        view_->artist = "The Band X";
        view_->bpm = "120 BPM";
        view_->key = "8A";
        view_->duration = "3:05";
        view_->displayArtworkImage = true;
        view_->artworkImage = solid({44, 44}, 0, 0.8, 0);
        view_->alwaysDisplayKey = true;
        window_->addSubview(view_);
    }
    void TearDown() override {
        setScreenIsPhone(false);
        UiTest::TearDown();
    }
    std::vector<TextRun> runs() {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    }
    // A run's box in the row's points.
    Rect box(const std::vector<TextRun>& all, std::string_view text) {
        const TextRun* run = findTextRun(all, text);
        EXPECT_TRUE(run) << text;
        if (!run) return {};
        const Point o = view_->convertPoint({0, 0}, nullptr);
        return {run->box.minX() / 2 - o.x, run->box.minY() / 2 - o.y, run->box.size.width / 2,
                run->box.size.height / 2};
    }
    Layout layout() {
        Layout l;
        view_->drawingRects(l);
        return l;
    }

    Ref<PVTTheme> theme_ = PVTTheme::make<PVMediaLibraryIOS7LightTheme>();
    Ref<Window> window_;
    Ref<PVMediaObjectDetailsView> view_;
};

TEST_F(DetailsViewTest, CompactRowPlacesEveryRunInItsSlot) {
    open({375, 667}, true, {0, 100, 375, 60});
    view_->setInsetColor(nullptr);
    ASSERT_FALSE(view_->isFullScreen());
    EXPECT_EQ(view_->metadataGridWidth(), 165);
    const auto all = runs();
    const Rect bpm = box(all, "120 BPM"), key = box(all, "8A"), duration = box(all, "3:05");
    const Rect title = box(all, "Copper Sky"), artist = box(all, "The Band X");
    EXPECT_EQ(layout().artwork, (Rect{0, 8, 44, 44}));
    EXPECT_TRUE(inside(bpm, {210, 30, 165, 30})) << "the tempo column";
    EXPECT_NEAR(bpm.maxX(), 375, 0.01) << "right-aligned";
    EXPECT_TRUE(inside(key, {210, 0, 165, 30})) << "the upper half of the grid, beside the duration";
    EXPECT_TRUE(inside(duration, {247, 0, 128, 30}));
    EXPECT_NEAR(duration.maxX(), 375, 0.01);
    EXPECT_NEAR(key.maxX(), duration.minX() - 5, 0.01) << "a 5-point gap";
    for (const Rect& text : {title, artist}) EXPECT_NEAR(text.minX(), 58, 0.01);
    EXPECT_LE(title.maxY(), 32.01) << "title over artist";
    EXPECT_GE(artist.minY(), 30);

    // The runs lie in the layout's boxes: what is logged is what was laid out.
    const Layout l = layout();
    for (auto [drawn, laid] :
         {std::pair{bpm, l.bpm}, {key, l.key}, {duration, l.duration}, {title, l.title}, {artist, l.artist}}) {
        EXPECT_NEAR(drawn.minX(), laid.minX(), 0.01);
        EXPECT_NEAR(drawn.minY(), laid.minY(), 0.01);
    }

    // With an inset colour: tempo and artist one point lower; title,
    // duration and key two.
    view_->setInsetColor(Color::white(0.9));
    view_->setNeedsDisplay();
    const auto inset = runs();
    for (auto [text, down] :
         {std::pair{"120 BPM", 1.0}, {"The Band X", 1.0}, {"Copper Sky", 2.0}, {"3:05", 2.0}, {"8A", 2.0}})
        EXPECT_NEAR(box(inset, text).minY(), box(all, text).minY() + down, 0.01) << text;
}

TEST_F(DetailsViewTest, FullScreenColumns) {
    struct Case {
        double width;
        bool keyShown;
        double grid;
        std::vector<double> columns;  // from the right: tempo, key, duration
    };
    for (const Case& c :
         {Case{1280, true, 250, {250 / 3.0, (250 - 250 / 3.0) / 2.5, 100}}, Case{700, false, 145, {65, 80}}}) {
        SCOPED_TRACE(c.width);
        open({1280, 800}, false, {0, 0, c.width, 44});
        view_->alwaysDisplayKey = c.keyShown;
        ASSERT_TRUE(view_->isFullScreen());
        EXPECT_EQ(view_->metadataGridWidth(), c.grid);
        const auto all = runs();
        double right = c.width;
        std::vector<const char*> texts{"120 BPM"};
        if (c.keyShown) texts.push_back("8A");
        texts.push_back("3:05");
        ASSERT_EQ(texts.size(), c.columns.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            right -= c.columns[i];
            EXPECT_NEAR(box(all, texts[i]).minX(), right + 3, 0.5) << texts[i];
        }
        EXPECT_NEAR(right, c.width - c.grid, 1e-9);
        if (!c.keyShown) {
            EXPECT_FALSE(findTextRun(all, "8A")) << "no key column";
        }
        window_ = nullptr;
    }
}

TEST_F(DetailsViewTest, RunColoursFollowTheRowState) {
    open({375, 667}, true, {0, 0, 375, 60});
    view_->setHighlightedColor(nullptr);
    const Ref<Color> red = Color::rgba(1, 0, 0), grey = Color::white(0.5), tint = PVTTheme::itunesTintColor();
    auto colorOf = [&](std::string_view text) {
        view_->setNeedsDisplay();
        const auto all = runs();
        const TextRun* run = findTextRun(all, text);
        return run ? std::array<double, 3>{run->color[0], run->color[1], run->color[2]} : std::array<double, 3>{};
    };
    auto rgb = [](const Ref<Color>& c) { return std::array<double, 3>{c->red(), c->green(), c->blue()}; };
    view_->highlightKey = true;
    EXPECT_EQ(colorOf("8A"), rgb(tint)) << "a matching key in the tint";
    EXPECT_EQ(colorOf("Copper Sky"), rgb(theme_->primaryTextColor()));
    view_->setSelected(true);
    EXPECT_EQ(colorOf("8A"), rgb(tint)) << "selected without a highlighted colour falls through";
    view_->setHighlightedColor(red);
    EXPECT_EQ(colorOf("8A"), rgb(red));
    EXPECT_EQ(colorOf("Copper Sky"), rgb(red));
    view_->setSelected(false);
    view_->setEnabled(false);
    view_->setDisabledColor(grey);
    EXPECT_EQ(colorOf("8A"), rgb(grey)) << "disabled wins over the key match";
    view_->setDisabledColor(nullptr);
    EXPECT_EQ(colorOf("Copper Sky"), rgb(theme_->primaryTextColor())) << "disabled without a colour: normal";
    view_->setTitleColor(nullptr);
    EXPECT_EQ(colorOf("Copper Sky"), (std::array<double, 3>{0, 0, 0})) << "no title colour: black";
}

TEST_F(DetailsViewTest, DisabledArtworkIsFadedAndMarksSitBeforeTheTitle) {
    open({375, 667}, true, {0, 0, 375, 60});
    TempFolder folder;
    auto probe = [&] { return renderPng(*window_, folder)->rgb(2 * 22, 2 * 30); };
    EXPECT_THAT(probe(), ColorNear(Rgb{0, 204, 0}, 2)) << "the cover";
    view_->setEnabled(false);
    view_->setNeedsDisplay();
    // 0.3 of the green over the white background.
    EXPECT_THAT(probe(), ColorNear(Rgb{179, 240, 179}, 3));

    view_->setInQueue(true);
    view_->setInHistory(true);
    const Layout l = layout();
    ASSERT_GT(l.queue.size.width, 0);
    EXPECT_LT(l.history.maxX(), l.queue.minX() + 1e-9) << "played left of queued";
    EXPECT_NEAR(l.history.midX(), 58 + 11, 0.5) << "each in a 22-point slot";
    EXPECT_NEAR(l.queue.midX(), 58 + 33, 0.5);
    EXPECT_NEAR(l.title.minX(), 58 + 44, 1e-9);
    view_->setInHistory(false);
    EXPECT_NEAR(layout().queue.midX(), 58 + 11, 0.5) << "alone, it takes the whole slot";
}

TEST_F(DetailsViewTest, EditingAndNarrowRowsDrawOnlyWhatFits) {
    open({375, 667}, true, {0, 0, 375, 60});
    view_->setEditing(true);
    view_->setNeedsDisplay();
    auto all = runs();
    for (const char* text : {"120 BPM", "8A", "3:05"}) EXPECT_FALSE(findTextRun(all, text)) << text;
    EXPECT_NEAR(box(all, "Copper Sky").minX(), 58, 0.01);

    // Narrower than the metadata grid: nothing is laid out with a negative
    // width and nothing is drawn outside the row.
    view_->setEditing(false);
    view_->setFrame({0, 0, 90, 60});
    const Layout l = layout();
    for (const Rect& r : {l.title, l.artist, l.bpm, l.duration, l.key}) EXPECT_GE(r.size.width, 0);
    for (const TextRun& run : runs()) {
        EXPECT_GE(run.box.minX(), -0.01) << run.text;
        EXPECT_LE(run.box.maxX(), 2 * 90 + 0.01) << run.text;
    }
}

}  // namespace
}  // namespace mixlo::test
