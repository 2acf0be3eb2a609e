// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of text a frame shows, as the window lists and logs them.
#include <fstream>

#include "platform/ui/Label.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using TextRunLogTest = UiTest;

Ref<Label> labelAt(View& parent, const Rect& frame, const std::string& text) {
    auto label = make<Label>(frame);
    label->setText(text);
    label->setFont(Font::named("Helvetica-Bold", 20));
    label->setTextColor(Color::rgba(1, 0, 0));
    parent.addSubview(label);
    return label;
}

TEST_F(TextRunLogTest, NothingIsCollectedUnlessAsked) {
    auto window = makeWindow({200, 100}, 1);
    auto label = labelAt(*window, {10, 10, 180, 40}, "Quiet");
    window->renderFrame();
    EXPECT_TRUE(window->textRuns().empty());
    EXPECT_TRUE(label->layer().textRuns().empty()) << "a backing records only while asked";

    // Asking later draws what is there again, so the next frame lists it.
    window->setCollectsTextRuns(true);
    window->renderFrame();
    const TextRun* run = findTextRun(window->textRuns(), "Quiet");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->fontFamily, "Liberation Sans");
    EXPECT_EQ(run->fontWeight, 700);
    EXPECT_EQ(run->fontSize, 20);
    EXPECT_EQ(run->color, (std::array<double, 4>{1, 0, 0, 1}));
    auto extents = label->textExtents().logical;
    EXPECT_NEAR(run->box.size.width, extents.size.width, 1e-6);
    EXPECT_NEAR(run->box.size.height, extents.size.height, 1e-6);
    EXPECT_NEAR(run->box.minY(), 10 + (40 - extents.size.height) / 2, 1e-6) << "the line is centred";

    // A label drawn outside any window (here for a snapshot) is drawn again once shown.
    auto early = make<Label>(Rect{10, 60, 180, 30});
    early->setText("Early");
    early->snapshotImage();
    ASSERT_TRUE(early->layer().backing());
    window->addSubview(early);
    window->renderFrame();
    EXPECT_TRUE(findTextRun(window->textRuns(), "Early"));
}

// Labels under a clipping, scaled and faded parent, at scale 2.
TEST_F(TextRunLogTest, RunsAreListedAsShownInWindowPixels) {
    auto window = makeWindow({400, 300}, 2);
    window->setCollectsTextRuns(true);
    auto parent = make<View>(Rect{50, 40, 200, 100});
    parent->setClipsToBounds(true);
    parent->setAlpha(0.5);
    window->addSubview(parent);
    auto inside = labelAt(*parent, {10, 10, 120, 30}, "Inside");
    auto cut = labelAt(*parent, {150, 60, 120, 30}, "Cut at the edge");
    cut->setTextAlignment(TextAlignment::Left);
    auto outside = labelAt(*parent, {210, 10, 100, 30}, "Outside");
    auto hidden = labelAt(*parent, {10, 60, 100, 30}, "Hidden");
    hidden->setHidden(true);
    auto faint = labelAt(*parent, {10, 60, 100, 30}, "Faint");
    faint->setAlpha(0.015);  // 0.5 × 0.015 is below what shows
    auto half = labelAt(*parent, {60, 60, 80, 30}, "Half");
    half->setAlpha(0.5);
    auto scaled = make<View>(Rect{300, 200, 80, 40});
    scaled->setTransform(AffineTransform::scale(2, 2));
    window->addSubview(scaled);
    auto big = labelAt(*scaled, {0, 0, 80, 40}, "Big");
    window->renderFrame();

    const auto& runs = window->textRuns();
    EXPECT_FALSE(findTextRun(runs, "Outside"));
    EXPECT_FALSE(findTextRun(runs, "Hidden"));
    EXPECT_FALSE(findTextRun(runs, "Faint"));

    const TextRun* in = findTextRun(runs, "Inside");
    ASSERT_TRUE(in);
    Rect logical = inside->textExtents().logical;
    EXPECT_NEAR(in->box.minX(), (50 + 10) * 2, 1e-6);
    EXPECT_NEAR(in->box.minY(), (40 + 10 + (30 - logical.size.height) / 2) * 2, 1e-6);
    EXPECT_NEAR(in->box.size.width, logical.size.width * 2, 1e-6);
    EXPECT_DOUBLE_EQ(in->opacity, 0.5);

    const TextRun* c = findTextRun(runs, "Cut at");
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->box.maxX(), 250 * 2, 1e-6) << "cut at the clipping parent's edge";
    EXPECT_DOUBLE_EQ(findTextRun(runs, "Half")->opacity, 0.25);

    const TextRun* b = findTextRun(runs, "Big");
    ASSERT_TRUE(b);
    Rect bigLogical = big->textExtents().logical;
    // Scaled about its centre: (340, 220) ± twice the half size.
    EXPECT_NEAR(b->box.minX(), (340 - 80) * 2, 1e-6);
    EXPECT_NEAR(b->box.size.width, bigLogical.size.width * 4, 1e-6);
    EXPECT_EQ(b->fontSize, 20) << "the font as asked; the box says how large it shows";
}

TEST_F(TextRunLogTest, EnvironmentLogGetsOneLinePerPresentedFrame) {
    TempFolder folder;
    std::string path = folder / "runs.jsonl";
    EnvironmentGuard env;
    env.set("MIXLO_TEXT_RUN_LOG", path);
    auto window = makeWindow({200, 100}, 1);
    EXPECT_TRUE(window->collectsTextRuns());
    auto label = labelAt(*window, {10, 10, 180, 40}, "Quote \" and é");
    window->renderFrame();
    EXPECT_FALSE(window->renderFrame()) << "nothing changed: no frame, no line";
    label->setText("Second");
    window->renderFrame();

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("text":"Quote \" and é")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("frame":1)"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("text":"Second")"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace mixlo::test
