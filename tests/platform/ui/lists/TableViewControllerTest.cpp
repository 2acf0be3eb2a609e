// SPDX-License-Identifier: GPL-3.0-or-later
// A table view controller feeds its own table and clears the selection,
// fading, when its view appears again.
#include "platform/ui/lists/TableViewController.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

namespace mixlo::test {
namespace {

class Colours : public TableViewController {
public:
    Colours() : TableViewController(TableViewStyle::Grouped) {}
    std::vector<std::string> rows{"Red", "Green", "Blue"};
    int numberOfRows(TableView&, int) override { return int(rows.size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath p) override {
        Ref<TableViewCell> cell = table.dequeueReusableCell("colour");
        if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "colour");
        cell->textLabel().setText(rows[p.row]);
        return cell;
    }
};

class TableViewControllerTest : public ListTest {};

TEST_F(TableViewControllerTest, FeedsItsTableAndClearsTheSelectionOnAppearing) {
    Ref<Window> window = makeWindow({320, 480}, 1);
    auto controller = make<Colours>();
    window->setRootViewController(controller);
    window->renderFrame();
    TableView& table = controller->tableView();
    EXPECT_EQ(table.style(), TableViewStyle::Grouped);
    EXPECT_EQ(table.dataSource(), controller.get());
    EXPECT_EQ(table.frame(), (Rect{0, 0, 320, 480}));
    ASSERT_NE(table.cellForRow({0, 1}), nullptr);
    EXPECT_EQ(table.cellForRow({0, 1})->textLabel().text(), "Green");
    // A grouped section keeps its 38-pt gap above the rows.
    EXPECT_EQ(table.rectForRow({0, 0}).minY(), 38);

    tap(*window, {160, 38 + 44 + 22});
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 1}));
    controller->beginAppearanceTransition(false, false);
    controller->endAppearanceTransition();
    controller->beginAppearanceTransition(true, true);
    Transaction::flush();
    EXPECT_EQ(table.indexPathForSelectedRow(), std::nullopt);
    View& selection = table.cellForRow({0, 1})->selectedBackgroundView();
    EXPECT_NEAR(selection.layer().presentationState(now() + 0.15).opacity, 0.5, 1e-6) << "fading";
    controller->endAppearanceTransition();

    controller->setEditing(true, false);
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(table.cellForRow({0, 0})->isEditing());
}

}  // namespace
}  // namespace mixlo::test
