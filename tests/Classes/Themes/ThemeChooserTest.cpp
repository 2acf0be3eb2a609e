// SPDX-License-Identifier: GPL-3.0-or-later
// The theme chooser shown in a window: its rows as the painted text runs
// show them, the checkmark moving at once and the theme on the next pass.
#include <algorithm>

#include "Classes/Themes/MXTThemePanelViewController.h"
#include "Classes/Widgets/ThemeStyle.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/Themes/ThemeTestSupport.h"

namespace mixlo::test {
namespace {

class ThemeChooserTest : public ThemeTest {
protected:
    // The chooser filling a 320x480 window, drawn once.
    Ref<MXTThemePanelViewController> show() {
        window_ = makeWindow({320, 480}, 2);
        window_->setCollectsTextRuns(true);
        auto chooser = make<MXTThemePanelViewController>();
        chooser->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(chooser->view()));
        window_->renderFrame();
        return chooser;
    }
    // The shown texts from top to bottom.
    std::vector<std::string> rowTexts() {
        std::vector<TextRun> runs = window_->textRuns();
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TextRun& a, const TextRun& b) { return a.box.minY() < b.box.minY(); });
        std::vector<std::string> texts;
        for (const TextRun& run : runs) texts.push_back(run.text);
        return texts;
    }
    static std::vector<bool> checkmarks(TableView& table, int rows) {
        std::vector<bool> marks;
        for (int r = 0; r < rows; ++r) {
            TableViewCell* cell = table.cellForRow({0, r});
            marks.push_back(cell && cell->accessoryType() == TableViewCellAccessory::Checkmark);
        }
        return marks;
    }
    void tapRow(TableView& table, int row) {
        const Rect r = table.rectForRow({0, row});
        tapAt(*window_, table, {r.midX(), r.midY()});
    }
    Ref<Window> window_;
};

TEST_F(ThemeChooserTest, RowsShowTheEnabledThemesWithTheirNamesAndTheCurrentChecked) {
    MXTThemeManager& manager = relaunch();
    manager.restoreTheme();
    auto chooser = show();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Default", "Red", "Gold"}));
    // The names keep the look of their HTML: Gold bold, Red in its colour.
    const std::vector<TextRun> runs = window_->textRuns();
    const TextRun* gold = findTextRun(runs, "Gold");
    const TextRun* red = findTextRun(runs, "Red");
    const TextRun* plain = findTextRun(runs, "Default");
    ASSERT_TRUE(gold && red && plain);
    EXPECT_EQ(gold->fontWeight, 700);
    EXPECT_EQ(plain->fontWeight, 400);
    EXPECT_NEAR(red->color[0], 0xbf / 255.0, 0.01);
    EXPECT_NEAR(red->color[1], 0x12 / 255.0, 0.01);
    EXPECT_NEAR(red->color[2], 0x38 / 255.0, 0.01);
    EXPECT_EQ(plain->color, (std::array<double, 4>{0, 0, 0, 1}));
    EXPECT_EQ(checkmarks(chooser->tableView(), 3), (std::vector<bool>{true, false, false}));
    TableViewCell* row = chooser->tableView().cellForRow({0, 2});
    ASSERT_TRUE(row && row->imageView().image());
    EXPECT_EQ(row->imageView().image(), Image::named("mixloGoldTheme.bundle/icon.png"));
}

TEST_F(ThemeChooserTest, TappingMovesTheCheckmarkAtOnceAndTheThemeOnTheNextPass) {
    MXTThemeManager& manager = relaunch();
    manager.restoreTheme();
    auto chooser = show();
    TableView& table = chooser->tableView();
    int applied = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kMXTThemeManagerThemeDidChangeNotification, nullptr,
                                                                    [&](const Notification&) { ++applied; });
    tapRow(table, 2);
    EXPECT_EQ(checkmarks(table, 3), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(manager.theme(), manager.defaultTheme()) << "not yet";
    advance(0);
    EXPECT_EQ(manager.theme(), manager.goldTheme());
    EXPECT_EQ(applied, 1);
    // The current row again: it stays checked and the theme is applied again.
    tapRow(table, 2);
    advance(0);
    EXPECT_EQ(checkmarks(table, 3), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(applied, 2);
}

// With no current theme, or one that has no row, no row loses a checkmark it never had.
TEST_F(ThemeChooserTest, ACurrentThemeWithoutARowTouchesNoRow) {
    MXTThemeManager& manager = relaunch();
    for (bool none : {true, false}) {
        manager.setTheme(none ? nullptr : Ref<MXTTheme>(manager.redTheme()));
        manager.redTheme()->setEnabled(none);
        auto chooser = show();
        const int rows = none ? 3 : 2;
        EXPECT_EQ(checkmarks(chooser->tableView(), rows), std::vector<bool>(std::size_t(rows), false));
        tapRow(chooser->tableView(), 0);
        std::vector<bool> expected(std::size_t(rows), false);
        expected[0] = true;
        EXPECT_EQ(checkmarks(chooser->tableView(), rows), expected) << (none ? "none" : "disabled");
        advance(0);
        EXPECT_EQ(manager.theme(), manager.defaultTheme());
        manager.redTheme()->setEnabled(true);
    }
}

TEST_F(ThemeChooserTest, AMissingBundleLeavesTwoRows) {
    std::filesystem::remove_all(copyResources() / "Images/mixloRedTheme.bundle");
    relaunch().restoreTheme();
    show();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Default", "Gold"}));
}

}  // namespace
}  // namespace mixlo::test
