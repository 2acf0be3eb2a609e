// SPDX-License-Identifier: GPL-3.0-or-later
// String pickers presented over headless windows: where the list stands,
// which row is checked and in view, and what a tap, Cancel or a touch
// outside hands back.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextRun.h"
#include "platform/ui/containers/PickerSheet.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/platform/ui/containers/PresentingTest.h"

namespace mixlo::test {
namespace {

class PickerSheetTest : public PresentingTest {
protected:
    void tap(Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);
    }
    Rect inWindow(View* v) const { return v->convertRect(v->bounds(), nullptr); }
    Ref<PickerSheet> present(std::vector<std::string> rows, int initial) {
        auto sheet =
            make<PickerSheet>("MIDI Channel", std::move(rows), initial, [this](int row) { done.push_back(row); });
        root->presentViewController(sheet, false);
        window->renderFrame(now());
        return sheet;
    }
    static std::vector<std::string> channels() {
        std::vector<std::string> rows;
        for (int i = 1; i <= 16; ++i) rows.push_back("Channel " + std::to_string(i));
        return rows;
    }

    std::vector<int> done;
};

// The initial row is checked and stands in the middle of the list, also
// when the list scrolls; the tap on a row hands its index back once.
TEST_F(PickerSheetTest, TheInitialRowIsCheckedInTheMiddleAndATapIsTheChoice) {
    open({375, 667}, true);
    auto sheet = present(channels(), 9);
    EXPECT_FALSE(sheet->showsAsPopover());
    const Rect panel = inWindow(sheet->panelView());
    EXPECT_NEAR(panel.maxY(), 667 - 8, 1e-9) << "at the bottom";
    EXPECT_NEAR(panel.size.width, 375 - 16, 1e-9);
    EXPECT_GE(panel.minY(), 8) << "a long list scrolls inside the window";
    EXPECT_NE(findTextRun(window->textRuns(), "MIDI Channel"), nullptr);

    TableView& table = sheet->tableView();
    TableViewCell* checked = table.cellForRow({0, 9});
    ASSERT_NE(checked, nullptr) << "the initial row is in view";
    EXPECT_EQ(checked->accessoryType(), TableViewCellAccessory::Checkmark);
    EXPECT_EQ(checked->textLabel().text(), "Channel 10");
    const Rect row = inWindow(checked), list = inWindow(&table);
    EXPECT_NEAR(row.midY(), list.midY(), PickerSheet::kRowHeight / 2 + 1) << "scrolled to the middle";
    for (const IndexPath& p : table.visibleIndexPaths())
        if (p.row != 9) {
            EXPECT_EQ(table.cellForRow(p)->accessoryType(), TableViewCellAccessory::None) << p.row;
        }

    const IndexPath first = table.visibleIndexPaths().front();
    ASSERT_GT(first.row, 0);
    tap({row.midX(), row.midY()});
    EXPECT_EQ(done, std::vector<int>{9});
    EXPECT_FALSE(root->presentedViewController());
    advance(0.35);
    EXPECT_FALSE(sheet->view()->superview());
}

// Cancel and a touch outside close it and change nothing; on a tablet it is
// a popover beside its source, whose Cancel is the touch outside.
TEST_F(PickerSheetTest, CancelOrATouchOutsideChangesNothing) {
    struct Case {
        Size size;
        bool phone, useCancel;
    } cases[] = {{{375, 667}, true, true}, {{375, 667}, true, false}, {{1024, 768}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width);
        open(c.size, c.phone);
        done.clear();
        auto source = make<View>(Rect{400, 40, 200, 44});
        root->view()->addSubview(source);
        auto sheet = make<PickerSheet>("Button Mode", std::vector<std::string>{"Default", "Toggle", "Hold"}, 7,
                                       [this](int row) { done.push_back(row); });
        sheet->setSourceRect(source->bounds(), source.get());
        root->presentViewController(sheet, false);
        window->renderFrame(now());
        EXPECT_EQ(sheet->showsAsPopover(), !c.phone);
        for (const IndexPath& p : sheet->tableView().visibleIndexPaths())
            EXPECT_EQ(sheet->tableView().cellForRow(p)->accessoryType(), TableViewCellAccessory::None)
                << "a row outside the list checks none";
        if (!c.phone) {
            EXPECT_TRUE(sheet->cancelButton().superview()->isHidden());
            EXPECT_NEAR(inWindow(sheet->panelView()).size.height, 44 + 3 * PickerSheet::kRowHeight, 1e-9)
                << "a short list needs no scrolling";
        }
        if (c.useCancel) {
            const Rect cancel = inWindow(&sheet->cancelButton());
            tap({cancel.midX(), cancel.midY()});
        } else {
            tap({5, c.size.height - 5 - (c.phone ? 400 : 0)});
        }
        EXPECT_TRUE(done.empty());
        EXPECT_FALSE(root->presentedViewController());
        window->setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace mixlo::test
