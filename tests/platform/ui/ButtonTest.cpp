// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Button.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using ButtonTest = UiTest;
using Rgb = std::array<int, 3>;

Ref<Image> solid(Size size, double scale, double r, double g, double b) {
    return Image::draw(size, scale, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

TEST_F(ButtonTest, MissingStateValuesFallBackToNormal) {
    auto button = make<Button>(Rect{0, 0, 80, 40});
    button->setTitle("Play", ControlStateNormal);
    button->setTitle("Pause", ControlStateSelected);
    auto red = Color::rgba(1, 0, 0);
    button->setTitleColor(red, ControlStateHighlighted);
    struct Case {
        unsigned state;
        const char* title;
        bool red;
    };
    for (auto c : {Case{0, "Play", false}, Case{4, "Pause", false}, Case{1, "Play", true}, Case{5, "Play", false},
                   Case{2, "Play", false}}) {
        EXPECT_EQ(button->titleForState(c.state), c.title) << c.state;
        EXPECT_EQ(button->titleColorForState(c.state) == red, c.red) << c.state;
    }
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Pause");
    EXPECT_FALSE(button->imageForState(4)) << "none at all: null";

    button->setValuesForState(1, Dictionary{{"title", Value("Hold")}, {"image", Value(solid({4, 4}, 1, 0, 1, 0))}});
    EXPECT_EQ(button->titleForState(1), "Hold");
    EXPECT_TRUE(button->imageForState(1));
}

TEST_F(ButtonTest, NineSliceBackgroundAndImageBesideTitle) {
    // A 10x10-point background at 2x: red 3-point border, blue inside.
    auto background = Image::draw({10, 10}, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 3, 3, 4, 4);
        cairo_fill(cr);
    });
    auto window = makeWindow({200, 100}, 2);
    window->setBackgroundColor(Color::white(1));
    auto button = make<Button>(Rect{10, 10, 100, 40});
    button->setBackgroundImage(background, ControlStateNormal);
    button->setBackgroundCapInsets({3, 3, 3, 3});
    window->addSubview(button);
    TempFolder folder;
    auto png = renderPng(*window, folder);
    auto at = [&](double x, double y) { return png->rgb(int(x * 2), int(y * 2)); };
    EXPECT_EQ(at(11, 11), (Rgb{255, 0, 0})) << "corner keeps its size";
    EXPECT_EQ(at(60, 11), (Rgb{255, 0, 0})) << "top edge stretched along";
    EXPECT_EQ(at(108.5, 30), (Rgb{255, 0, 0})) << "right edge";
    EXPECT_EQ(at(14, 30), (Rgb{0, 0, 255})) << "the border stays 3 points wide";
    EXPECT_EQ(at(60, 30), (Rgb{0, 0, 255})) << "centre stretched both ways";

    // Image and title centred together, the image on the left.
    auto plain = make<Button>(Rect{0, 0, 120, 40});
    plain->setImage(solid({10, 10}, 2, 0, 1, 0), ControlStateNormal);
    plain->setTitle("Cue", ControlStateNormal);
    Rect image = plain->imageRect(), title = plain->titleRect();
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 60, 1e-9);
    EXPECT_DOUBLE_EQ(image.midY(), 20);
    EXPECT_NEAR(title.midY(), 20, 1e-9);
    plain->sizeToFit();
    EXPECT_NEAR(plain->bounds().size.width, 10 + title.size.width, 1e-9);
}

std::vector<TextRun> shownRuns(Window& window) {
    window.setCollectsTextRuns(true);
    window.renderFrame();
    return window.textRuns();
}

TEST_F(ButtonTest, ContentInsetsMoveTheDrawnContentAndAddToTheFit) {
    auto window = makeWindow({200, 100}, 1);
    auto button = make<Button>(Rect{});
    button->setTitle("Cue", ControlStateNormal);
    window->addSubview(button);
    button->sizeToFit();
    const Size bare = button->bounds().size;
    button->setContentEdgeInsets({4, 12, 6, 2});
    button->sizeToFit();
    EXPECT_NEAR(button->bounds().size.width, bare.width + 14, 1e-9);
    EXPECT_NEAR(button->bounds().size.height, bare.height + 10, 1e-9);

    // Centred in what the insets leave: x 12..98, y 4..34 of a 100 x 40 button.
    button->setFrame({0, 0, 100, 40});
    const std::vector<TextRun> runs = shownRuns(*window);
    const TextRun* run = findTextRun(runs, "Cue");
    ASSERT_TRUE(run);
    EXPECT_NEAR(run->box.minX(), 12 + (86 - bare.width) / 2, 0.5);
    EXPECT_NEAR(run->box.midY(), 19, 0.5);
    const Rect image = [&] {
        button->setImage(solid({10, 10}, 1, 0, 1, 0), ControlStateNormal);
        return button->imageRect();
    }();
    EXPECT_NEAR(image.minX(), 12 + (86 - 10 - bare.width) / 2, 1e-9);
    EXPECT_NEAR(image.midY(), 19, 1e-9);
}

TEST_F(ButtonTest, ASystemButtonDrawsUncolouredTitlesInTheTint) {
    auto window = makeWindow({200, 100}, 1);
    auto button = Button::systemButton();
    button->setTitle("Sort", ControlStateNormal);
    button->setFrame({0, 0, 100, 40});
    button->setTintColor(Color::rgba(1, 0, 0));
    window->addSubview(button);
    auto colorOf = [&] {
        const std::vector<TextRun> runs = shownRuns(*window);
        const TextRun* run = findTextRun(runs, "Sort");
        return run ? std::array<double, 3>{run->color[0], run->color[1], run->color[2]} : std::array<double, 3>{};
    };
    EXPECT_EQ(colorOf(), (std::array<double, 3>{1, 0, 0}));
    button->setTintColor(Color::rgba(0, 0, 1));
    EXPECT_EQ(colorOf(), (std::array<double, 3>{0, 0, 1})) << "follows a new tint";
    button->setTitleColor(Color::rgba(0, 1, 0), ControlStateNormal);
    EXPECT_EQ(colorOf(), (std::array<double, 3>{0, 1, 0})) << "a colour of its own wins";
    EXPECT_EQ(make<Button>()->titleColorForState(0)->red(), 1) << "a plain button keeps white";
}

}  // namespace
}  // namespace mixlo::test
