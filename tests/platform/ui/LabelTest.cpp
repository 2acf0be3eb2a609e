// SPDX-License-Identifier: GPL-3.0-or-later
// Text set with the project's fonts: faces by name, extents, and where a label's ink lands.
#include <pango/pango.h>

#include <climits>
#include <functional>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiClasses.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using LabelTest = UiTest;

TEST_F(LabelTest, NamesMapToTheProjectsFacesWithTheirWeights) {
    auto width = [](const char* name) { return Text::measure("Mixlo 123", *Font::named(name, 20)).logical.size.width; };
    double regular = width("Helvetica");
    EXPECT_DOUBLE_EQ(width("Helvetica-Light"), regular) << "no light face: the nearest one";
    EXPECT_DOUBLE_EQ(width("HelveticaNeue"), regular);
    EXPECT_DOUBLE_EQ(width("System"), regular);
    EXPECT_GT(width("Helvetica-Bold"), regular);
    EXPECT_DOUBLE_EQ(width("Helvetica-Bold"), width("System-Bold"));
    EXPECT_DOUBLE_EQ(Text::measure("Mixlo 123", *Font::named("Helvetica", 40)).logical.size.width, 2 * regular)
        << "unhinted metrics scale exactly";
    auto empty = Text::measure("", *Font::systemFont(20));
    EXPECT_EQ(empty.logical.size.width, 0);
    EXPECT_GT(empty.logical.size.height, 0) << "an empty line still has its height";
}

TEST_F(LabelTest, CentredLabelsInkIsCentred) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto window = makeWindow({300, 100}, scale);
        window->setBackgroundColor(Color::white(1));
        auto label = make<Label>(Rect{40, 20, 200, 50});
        label->setText("Mixlo deck");
        label->setFont(Font::named("Helvetica-Bold", 24));
        label->setTextAlignment(TextAlignment::Center);
        window->addSubview(label);
        TempFolder folder;
        auto png = renderPng(*window, folder);
        int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
        for (int y = 0; y < png->height(); ++y)
            for (int x = 0; x < png->width(); ++x)
                if (png->at(x, y)[0] < 128)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << "no text drawn";
        // The line box is centred; the ink sits in it where the glyphs put it.
        auto extents = label->textExtents();
        double expected = (140 + extents.ink.midX() - extents.logical.midX()) * scale;
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, expected, 1);
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, 140 * scale, 2 * scale) << "and that is near the middle";
        const auto& ink = extents.ink;
        EXPECT_NEAR(x1 + 1 - x0, ink.size.width * scale, 2);
        EXPECT_GE(y0, int(20 * scale));
        EXPECT_LE(y1, int(70 * scale));
        label->sizeToFit();
        EXPECT_EQ(label->frame().size.width, std::ceil(label->textExtents().logical.size.width));
    }
}

TEST_F(LabelTest, InterfaceFilesGiveFonts) {
    registerUiClasses();
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"class": "Label", "properties": {"text": "Hi", "font": {"font": "Helvetica-Bold", "size": 13},
           "textColor": "#FF0000", "textAlignment": 2}}})",
        "Label.json", nullptr);
    ASSERT_TRUE(loaded);
    auto* label = dynamic_cast<Label*>(loaded->root.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font()->name(), "Helvetica-Bold");
    EXPECT_EQ(label->font()->size(), 13);
    EXPECT_EQ(label->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(label->textColor()->red(), 1);
}

std::vector<TextRun> shownRuns(Window& window) {
    window.setCollectsTextRuns(true);
    window.renderFrame();
    return window.textRuns();
}

TEST_F(LabelTest, ThreeTruncatedLinesShowAsThreeRunsEndingInAnEllipsis) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto window = makeWindow({300, 200}, scale);
        auto label = make<Label>(Rect{20, 20, 150, 120});
        label->setFont(Font::systemFont(15));
        label->setNumberOfLines(3);
        label->setText(
            "The quick brown fox jumps over the lazy dog while the deck keeps playing the next track "
            "and the crowd waits for the drop");
        window->addSubview(label);
        auto runs = shownRuns(*window);
        ASSERT_EQ(runs.size(), 3u);
        const auto& recorded = label->layer().textRuns();  // before any clipping
        ASSERT_EQ(recorded.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LE(recorded[i].box.size.width, 150) << recorded[i].text;
            EXPECT_LE(runs[i].box.size.width, 150 * scale);
            EXPECT_EQ(runs[i].text.ends_with("…"), i == 2) << runs[i].text;
            if (i > 0) {
                EXPECT_GT(runs[i].box.minY(), runs[i - 1].box.minY());
            }
        }
        EXPECT_EQ(runs[0].text.rfind("The quick", 0), 0u);
        EXPECT_EQ(label->textLayout().lineCount(), 3);
    }
}

TEST_F(LabelTest, LineBreakModesWrapOrCutWhereTheySay) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case {
        LineBreakMode mode;
        bool ellipsis;
        std::string starts, ends;
    } cases[] = {
        {LineBreakMode::TruncateHead, true, "…", "789"},
        {LineBreakMode::TruncateMiddle, true, "abc", "789"},
        {LineBreakMode::TruncateTail, true, "abc", "…"},
        {LineBreakMode::Clip, false, "abc", "789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto window = makeWindow({200, 60}, 1);
        auto label = make<Label>(Rect{10, 10, 120, 30});
        label->setLineBreakMode(c.mode);
        label->setText(alphabet);
        window->addSubview(label);
        shownRuns(*window);
        const auto& runs = label->layer().textRuns();
        ASSERT_EQ(runs.size(), 1u);
        const std::string& t = runs[0].text;
        EXPECT_EQ(t.find("…") != std::string::npos, c.ellipsis) << t;
        EXPECT_EQ(t.rfind(c.starts, 0), 0u) << t;
        EXPECT_TRUE(t.ends_with(c.ends)) << t;
        if (c.ellipsis) {
            EXPECT_LE(runs[0].box.size.width, 120);
        } else {
            EXPECT_GT(runs[0].box.size.width, 120) << "drawn whole and cut by the bounds";
        }
    }

    // Wrapping: by word, or anywhere.
    auto font = Font::systemFont(17);
    double width = Text::measure("Alpha Bravo Char", *font).logical.size.width + 1;
    for (auto [mode, first] : {std::pair{LineBreakMode::WordWrap, std::string("Alpha Bravo")},
                               std::pair{LineBreakMode::CharWrap, std::string("Alpha Bravo Char")}}) {
        auto window = makeWindow({300, 200}, 1);
        auto label = make<Label>(Rect{0, 0, width, 150});
        label->setNumberOfLines(0);
        label->setLineBreakMode(mode);
        label->setText("Alpha Bravo Charlie Delta");
        window->addSubview(label);
        shownRuns(*window);
        const auto& runs = label->layer().textRuns();
        ASSERT_GE(runs.size(), 2u);
        std::string line = runs[0].text;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, first);
        EXPECT_EQ(label->sizeThatFits({width, 0}).height, std::ceil(label->textExtents().logical.size.height));
    }
}

TEST_F(LabelTest, KeepsItsLayoutUntilTextFontOrWidthChange) {
    auto window = makeWindow({300, 100}, 1);
    auto label = make<Label>(Rect{0, 0, 200, 40});
    label->setText("Kept");
    window->addSubview(label);
    window->renderFrame();
    PangoLayout* kept = label->textLayout().pangoLayout();
    label->setTextColor(Color::rgba(0, 0, 1));
    label->setFrame({10, 10, 200, 60});  // height only
    window->renderFrame();
    EXPECT_EQ(label->textLayout().pangoLayout(), kept);
    // A new layout may reuse the old one's address once it is freed, so each
    // change is checked against a layout still alive.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"text", [&] { label->setText("Other"); }},
        {"font", [&] { label->setFont(Font::boldSystemFont(17)); }},
        {"width",
         [&] {
             label->setFrame({10, 10, 150, 60});
         }},
    };
    for (auto& change : changes) {
        SCOPED_TRACE(change.what);
        PangoLayout* before = label->textLayout().pangoLayout();
        g_object_ref(before);
        change.apply();
        window->renderFrame();
        EXPECT_NE(label->textLayout().pangoLayout(), before);
        g_object_unref(before);
    }
}

TEST_F(LabelTest, AttributedRunsShowTheirOwnLookAndLinks) {
    auto window = makeWindow({300, 80}, 2);
    window->setBackgroundColor(Color::white(1));
    TextAttributes bold, link;
    bold.font = Font::boldSystemFont(20);
    bold.color = Color::rgba(1, 0, 0);
    link.color = Color::rgba(0, 0, 1);
    link.underline = true;
    link.link = "https://example.org/x";
    auto text = AttributedString::withString("Red ", bold);
    text->append("Link", link);
    auto label = make<Label>(Rect{10, 10, 280, 60});
    label->setFont(Font::systemFont(20));
    label->setAttributedText(text);
    window->addSubview(label);
    auto runs = shownRuns(*window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Red ");
    EXPECT_EQ(runs[0].fontWeight, 700);
    EXPECT_EQ(runs[1].text, "Link");
    EXPECT_EQ(runs[1].fontWeight, 400) << "the label's font where the run has none";
    EXPECT_EQ(runs[1].color, (std::array<double, 4>{0, 0, 1, 1}));
    EXPECT_TRUE(runs[1].underline);

    TempFolder folder;
    auto png = renderPng(*window, folder);
    auto count = [&](const Rect& box, auto pred, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = int(box.minX()); x < int(box.maxX()); ++x) n += pred(png->at(x, y));
        return n;
    };
    auto red = [](std::array<int, 4> p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto blue = [](std::array<int, 4> p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; };
    const Rect& r = runs[0].box;
    const Rect& l = runs[1].box;
    EXPECT_GT(count(r, red, int(r.minY()), int(r.maxY())), 50);
    EXPECT_EQ(count(r, blue, int(r.minY()), int(r.maxY())), 0);
    // Under the baseline the underline crosses the whole run.
    int baseline = int(std::lround((10 + label->firstBaseline()) * 2));
    int underlined = 0;
    for (int y = baseline; y < baseline + 8; ++y) {
        int across = count(l, blue, y, y + 1);
        underlined = std::max(underlined, across);
    }
    EXPECT_GE(underlined, int(l.size.width) - 4);

    EXPECT_EQ(label->linkAtPoint(label->convertPointFrom({l.midX() / 2, l.midY() / 2}, nullptr)),
              "https://example.org/x");
    EXPECT_EQ(label->linkAtPoint(label->convertPointFrom({r.midX() / 2, r.midY() / 2}, nullptr)), "");
}

TEST_F(LabelTest, BrokenUtf8AndNulBytesShowAsReplacementCharacters) {
    auto window = makeWindow({300, 60}, 1);
    auto label = make<Label>(Rect{0, 0, 300, 40});
    label->setText(std::string("ab\xff\xc3(\0cd\xe6\x9d", 10));
    window->addSubview(label);
    auto runs = shownRuns(*window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text.rfind("ab\uFFFD\uFFFD(\uFFFDcd\uFFFD", 0), 0u) << runs[0].text;
    EXPECT_TRUE(g_utf8_validate(runs[0].text.data(), gssize(runs[0].text.size()), nullptr));
    auto measured = Text::measure(std::string("x\xff", 2), *Font::systemFont(17));
    EXPECT_GT(measured.logical.size.width, Text::measure("x", *Font::systemFont(17)).logical.size.width);
}

TEST_F(LabelTest, BaselinesSitUnderTheGlyphs) {
    auto window = makeWindow({200, 200}, 2);
    window->setBackgroundColor(Color::white(1));
    auto font = Font::systemFont(24);
    double width = Text::measure("HHHH", *font).logical.size.width + 2;
    auto label = make<Label>(Rect{10, 10, width, 150});
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setText("HHHH HHHH");
    window->addSubview(label);
    TempFolder folder;
    auto png = renderPng(*window, folder);
    // The last dark row above each baseline is where the H's stand.
    auto bottomOfInkAbove = [&](double baseline) {
        int row = -1;
        for (int y = 0; y < int(std::ceil((10 + baseline) * 2)) + 2; ++y)
            for (int x = 0; x < png->width(); ++x)
                if (png->at(x, y)[0] < 100) row = y;
        return row;
    };
    double first = label->firstBaseline(), last = label->lastBaseline();
    EXPECT_GT(last, first);
    EXPECT_NEAR(bottomOfInkAbove(first) + 1, (10 + first) * 2, 1);
    EXPECT_NEAR(bottomOfInkAbove(last) + 1, (10 + last) * 2, 1);
}

}  // namespace
}  // namespace mixlo::test
