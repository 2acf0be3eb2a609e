// SPDX-License-Identifier: GPL-3.0-or-later
// The loop-duration list as a user sees it in its navigation popover: its
// rows as drawn (the current length bold in the tint), its size, a change
// made elsewhere moving the mark, and a pick setting the deck and closing.
#include "Classes/Model/MXModel.h"
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextRun.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class LoopDurationPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        resetModel();
        window_ = makeWindow({400, 700}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        deck_ = MXModel::sharedMXModel().turntable1();
        deck_->setAutoLoopBeatInterval(4);
        panel_ = make<MXTLoopDurationPanelController>(deck_);
        root_->presentViewController(make<NavigationController>(panel_), false);
        window_->renderFrame();
    }
    // Each row's text run in the last frame, top to bottom.
    std::vector<TextRun> rows() const {
        std::vector<TextRun> found;
        for (int row = 0; row < MXTLoopDurationPanelController::kRowCount; ++row) {
            const std::string text = row < 4 ? "1/" + std::to_string(16 >> row) : std::to_string(1 << (row - 4));
            const TextRun* run = findTextRun(window_->textRuns(), text);
            found.push_back(run ? *run : TextRun{});
        }
        return found;
    }

    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<Turntable> deck_;
    Ref<MXTLoopDurationPanelController> panel_;
};

TEST_F(LoopDurationPanelTest, TheCurrentLengthIsBoldInTheTintAndFollowsChangesMadeElsewhere) {
    const Ref<Color> tint = panel_->tableView().tintColor();
    const std::array<double, 4> tinted{tint->red(), tint->green(), tint->blue(), tint->alpha()};
    auto expectMarked = [&](int marked) {
        const std::vector<TextRun> runs = rows();
        for (int row = 0; row < MXTLoopDurationPanelController::kRowCount; ++row) {
            SCOPED_TRACE(row);
            const TextRun& run = runs[static_cast<std::size_t>(row)];
            ASSERT_FALSE(run.text.empty());
            EXPECT_EQ(run.fontWeight, row == marked ? 700 : 400);
            const std::array<double, 4> black{0, 0, 0, 1};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(run.color[i], row == marked ? tinted[i] : black[i], 1.0 / 255) << i;
        }
    };
    EXPECT_NE(findTextRun(window_->textRuns(), "Loop Duration"), nullptr) << "the title";
    expectMarked(6);
    EXPECT_EQ(rows()[0].text, "1/16");
    deck_->setAutoLoopBeatInterval(0.25f);  // a controller's change while open
    window_->renderFrame();
    expectMarked(2);
    deck_->setAutoLoopBeatInterval(3);  // a length no row holds
    window_->renderFrame();
    expectMarked(-1);
}

TEST_F(LoopDurationPanelTest, ItIsNarrowAndTenRowsHighAndAPickSetsTheDeckAndCloses) {
    const Size size = panel_->preferredContentSize();
    EXPECT_EQ(size.width, 76.0);
    EXPECT_EQ(size.height, 10 * panel_->tableView().rectForRow({0, 0}).size.height);
    const struct {
        int row;
        float beats;
    } cases[] = {{-3, 0.0625f}, {0, 0.0625f}, {4, 1}, {9, 32}};
    for (const auto& c : cases) EXPECT_EQ(MXTLoopDurationPanelController::beatIntervalForRow(c.row), c.beats);
    const Rect row0 = panel_->tableView().rectForRow({0, 0});
    tapAt(*window_, panel_->tableView(), {row0.midX(), row0.midY()});
    settleFrames(*window_);
    EXPECT_EQ(deck_->autoLoopBeatInterval(), 0.0625f);
    EXPECT_EQ(root_->presentedViewController(), nullptr) << "closed";
}

}  // namespace
}  // namespace mixlo::test
