// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler's pad panel from its shipped interface files, with the
// application's action model and the whole engine rendered on the same manual
// clock: pads as drawn and logged, edit mode read from the frame, and a
// finger on a pad heard in the output.
#include <cmath>

#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "tests/Classes/SamplerScreens/SamplerScreenTest.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

using SamplerPanelTest = SamplerScreenTest;

TEST_F(SamplerPanelTest, PanelsShowTheirDecksPadsWithTheirNamesOnThePads) {
    struct Case {
        int deck, viewMode, first, count;
    } cases[] = {{0, 0, 1, 8}, {1, 2, 1, 4}, {2, 2, 5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deck " << c.deck << " mode " << c.viewMode);
        resetPads();
        fillPads(c.first, c.count);
        show(c.deck, c.viewMode);
        EXPECT_EQ(panel_->samplerCount(), c.count);
        window_->renderFrame();
        for (int k = 1; k <= c.count; ++k) {
            const std::string name = kPack[k - 1];
            const TextRun* run = findTextRun(window_->textRuns(), name);
            ASSERT_NE(run, nullptr) << name;
            EXPECT_TRUE(inWindow(padButton(k)).contains({run->box.midX(), run->box.midY()})) << name;
            EXPECT_NEAR(run->box.midX(), inWindow(padButton(k)).midX(), 1.0) << name << " is centred";
        }
        EXPECT_EQ(panel_->view()->viewWithTag(MXTSamplerViewController::kPadTagBase + c.count + 1), nullptr);
        hide();
        panel_ = nullptr;
    }
}

TEST_F(SamplerPanelTest, PortraitDeckTwoMirrorsItsGroups) {
    show(1, 2);
    const Rect left = panel_->view()->viewWithTag(MXTSamplerViewController::kLeftGroupTag)->frame();
    const Rect right = panel_->view()->viewWithTag(MXTSamplerViewController::kRightGroupTag)->frame();
    hide();
    show(2, 2);
    const double width = panel_->view()->bounds().size.width;
    EXPECT_EQ(panel_->view()->viewWithTag(MXTSamplerViewController::kLeftGroupTag)->frame().origin.x,
              width - left.maxX());
    EXPECT_EQ(panel_->view()->viewWithTag(MXTSamplerViewController::kRightGroupTag)->frame().origin.x,
              width - right.maxX());
}

// Each colour's face and title as drawn: white titles on the plain and red
// pads, translucent black on the others; an index past either end wraps.
TEST_F(SamplerPanelTest, APadsFaceAndTitleFollowItsColour) {
    fillPads(1, 8);
    show(0, 0);
    struct Case {
        std::int64_t index;
        std::array<int, 3> face;
        double titleWhite, titleAlpha;
    } cases[] = {{0, {0x3A, 0x41, 0x50}, 1, 1}, {1, {0xF2, 0x8C, 0x28}, 0, 0.7}, {5, {0x9B, 0x6B, 0xE8}, 0, 0.7},
                 {6, {0xD9, 0x36, 0x36}, 1, 1}, {8, {0xF2, 0x8C, 0x28}, 0, 0.7}, {-1, {0xD9, 0x36, 0x36}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        pad(1).setColorIndex(c.index);
        auto png = renderPng(*window_, folder_);
        const Rect r = inWindow(padButton(1));
        // Low in the face, below its top half's sheen.
        EXPECT_THAT(png->rgb(int(r.origin.x + 20), int(r.maxY() - 20)), ColorNear(c.face, 2));
        const TextRun* title = findTextRun(window_->textRuns(), "Kick");
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->color[0], c.titleWhite, 0.01);
        EXPECT_NEAR(title->color[3], c.titleAlpha, 0.01);
    }
}

TEST_F(SamplerPanelTest, EditModeFadesTheOverlaysInAndEndsWhenThePanelLeaves) {
    fillPads(1, 8);
    show(0, 0);
    window_->renderFrame();
    EXPECT_EQ(findTextRun(window_->textRuns(), "CHOOSE"), nullptr) << "no overlay shows outside edit mode";
    auto& edit = dynamic_cast<Button&>(*panel_->view()->viewWithTag(MXTSamplerViewController::kEditButtonTag));
    EXPECT_EQ(edit.currentTitle(), "EDIT");
    // Fitted to its title with a button's 12-point margin, on an even width around its centre.
    const double width = edit.frame().size.width;
    EXPECT_EQ(static_cast<long>(std::trunc(width)) % 2, 0) << width;
    EXPECT_NEAR(width, edit.sizeThatFits({}).width + 12, 1.0);
    tap(edit);
    EXPECT_TRUE(panel_->isEditing());
    EXPECT_TRUE(edit.isSelected());
    EXPECT_EQ(edit.currentTitle(), "DONE");
    EXPECT_GE(edit.bounds().size.width, edit.sizeThatFits({}).width) << "the longer title fits";
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(padButton(k).editMode()) << k;
    RunLoop::main().advance(0.1);
    window_->renderFrame();
    const TextRun* overlay = findTextRun(window_->textRuns(), "CHOOSE");
    ASSERT_NE(overlay, nullptr);
    EXPECT_NEAR(overlay->opacity, 0.5, 0.05) << "half way through the fade";
    RunLoop::main().advance(0.15);
    window_->renderFrame();
    EXPECT_NEAR(findTextRun(window_->textRuns(), "CHOOSE")->opacity, 1.0, 1e-6);

    hide();
    EXPECT_FALSE(panel_->isEditing());
    EXPECT_FALSE(padButton(1).editMode());
    window_->addSubview(Ref<View>(panel_->view()));
    panel_->beginAppearanceTransition(true, false);
    panel_->endAppearanceTransition();
    window_->renderFrame();
    EXPECT_EQ(findTextRun(window_->textRuns(), "CHOOSE"), nullptr) << "back outside edit mode";
    EXPECT_FALSE(edit.isSelected());
}

TEST_F(SamplerPanelTest, AppearingAndDisappearingAreAnnouncedForTheEngine) {
    show(0, 0);
    EXPECT_EQ(posted_, (std::vector<std::string>{kQOSamplerWillAppear}));
    EXPECT_TRUE(controller->samplerContainer() && controller->samplerContainer()->samplerConnected());
    hide();
    EXPECT_EQ(posted_, (std::vector<std::string>{kQOSamplerWillAppear, kQOSamplerWillDisappear}));
}

// A finger down on pad 1 between slices is heard from the first frame of the
// next slice, exactly as writing the pad's action there is.
TEST_F(SamplerPanelTest, ATouchDownOnAPadPlaysItFromTheNextSliceAsItsActionDoes) {
    show(0, 0);
    loadPad(1, burst(documents("burst.wav"), 1000.0, 0.3, 0.5f));
    render(0.1);
    const std::size_t touched = out[0].size();
    touchDown(padButton(1));
    EXPECT_TRUE(padButton(1).isHighlighted());
    render(0.05);
    touchUp(padButton(1));
    render(0.45);
    const std::size_t written = out[0].size();
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    actions.setValueForKeyPath(Value(127), "sampler.player1.playing");
    render(0.05);
    actions.setValueForKeyPath(Value(0), "sampler.player1.playing");
    render(0.45);
    EXPECT_EQ(peak(out[0], touched - kSlice, touched), 0.0f);
    EXPECT_GT(peak(out[0], touched, touched + 16), 0.01f) << "heard in the slice's first frames";
    const std::size_t span = static_cast<std::size_t>(0.45 * kRate);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < span; ++i)
            ASSERT_EQ(out[c][touched + i], out[c][written + i]) << "channel " << c << " frame " << i;
}

TEST_F(SamplerPanelTest, TheFaderSetsTheSamplerVolume) {
    show(0, 0);
    auto& fader = dynamic_cast<Slider&>(*panel_->view()->viewWithTag(MXTSamplerViewController::kFaderTag));
    EXPECT_EQ(fader.bounds().size, (Size{80, 30})) << "unturned: 80 long, 30 across";
    EXPECT_EQ(fader.value(), 1.0f);
    const Rect thumb = fader.thumbRect();
    const Point from = fader.convertPoint({thumb.midX(), thumb.midY()}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, from);
    for (int step = 1; step <= 4; ++step) window_->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y + 10.0 * step});
    window_->dispatchTouch(1, TouchPhase::Ended, {from.x, from.y + 40});
    EXPECT_LT(fader.value(), 0.8f);
    EXPECT_GT(fader.value(), 0.0f);
    EXPECT_FLOAT_EQ(sampler().volume(), fader.value());
}

// The deck screen's sampler button slides the decks out sideways over the
// panel and back.
TEST_F(SamplerPanelTest, TheDeckScreensSamplerButtonSlidesThePanelInAndOut) {
    auto screen = make<MXTLandscapeViewController>();
    window_->setRootViewController(screen);
    View& root = *screen->view();
    auto& button = dynamic_cast<Control&>(*root.viewWithTag(MXTLandscapeViewController::kSamplerButtonTag));
    View* deck1 = screen->turntableViewController(1)->view();
    View* deck2 = screen->turntableViewController(2)->view();
    const double half = root.viewWithTag(MXTLandscapeViewController::kTurntableContainerTag)->bounds().size.width / 2;
    tap(button);
    EXPECT_TRUE(screen->isShowingSampler());
    EXPECT_TRUE(sampler().isShowing());
    ASSERT_GE(root.subviews().size(), 2u);
    auto* panel = dynamic_cast<MXTSamplerViewController*>(root.subviews()[1]->nextResponder());
    ASSERT_NE(panel, nullptr) << "the panel sits just above the backdrop";
    EXPECT_EQ(posted_, (std::vector<std::string>{kQOSamplerWillAppear}));
    RunLoop::main().advance(0.45);
    window_->renderFrame();
    EXPECT_EQ(deck1->frame().origin.x, -half);
    EXPECT_EQ(deck2->frame().origin.x, 2 * half);
    EXPECT_EQ(panel->parentViewController(), screen.get());
    // The decks' emptied container lets touches through to the pads.
    View* pad1 = panel->view()->viewWithTag(MXTSamplerViewController::kPadTagBase + 1);
    const Point onPad = pad1->convertPoint({pad1->bounds().midX(), pad1->bounds().midY()}, nullptr);
    EXPECT_EQ(window_->hitTest(onPad), pad1);

    tap(button);
    EXPECT_FALSE(screen->isShowingSampler());
    EXPECT_FALSE(sampler().isShowing());
    RunLoop::main().advance(0.45);
    window_->renderFrame();
    EXPECT_EQ(deck1->frame().origin.x, 0);
    EXPECT_EQ(deck2->frame().origin.x, half);
    EXPECT_EQ(panel->view()->superview(), nullptr);
    EXPECT_EQ(posted_.back(), kQOSamplerWillDisappear);
    window_->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test
