// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// A row of either kind, with the view that draws its content.
struct RowCase {
    const char* name;
    double height;
    std::function<Ref<TableViewCell>(const PVMediaObjectDetailsView*&)> make;
};

Ref<TableViewCell> songRow(const PVMediaObjectDetailsView*& details) {
    MediaItemRecord record;
    record.persistentID = 7;
    record.path = "/music/copper.flac";
    record.info.title = "Copper Sky";
    auto cell = make<PVMediaItemTableViewCell>();
    cell->setItem(make<MusicItem>(record), false);
    details = &cell->detailsView();
    return cell;
}

Ref<TableViewCell> groupRow(const PVMediaObjectDetailsView*& details) {
    auto cell = make<PVTMediaObjectCell>();
    details = &cell->detailsView();
    return cell;
}

class ItemCellRedrawTest : public UiTest, public ::testing::WithParamInterface<RowCase> {
protected:
    void TearDown() override {
        setScreenIsPhone(false);
        UiTest::TearDown();
    }
};

// A list coming back into the window lays its rows out again: a row keeps
// the picture it has unless it was drawn for another size or traits.
TEST_P(ItemCellRedrawTest, ARowComingBackRedrawsOnlyForAnotherSizeOrTraits) {
    const RowCase& row = GetParam();
    Ref<Window> tablet = makeWindow({1024, 768}, 2);
    const PVMediaObjectDetailsView* detailsView = nullptr;
    Ref<TableViewCell> cell = row.make(detailsView);
    cell->setFrame({0, 0, 700, row.height});
    tablet->addSubview(cell);
    tablet->renderFrame();
    const Layer& details = detailsView->layer();
    ASSERT_FALSE(details.needsDisplay());

    cell->removeFromSuperview();
    tablet->addSubview(cell);
    tablet->layoutIfNeeded();
    EXPECT_FALSE(details.needsDisplay()) << "the same row in the same window";
    tablet->renderFrame();

    cell->setFrame({0, 0, 500, row.height});
    tablet->layoutIfNeeded();
    EXPECT_TRUE(details.needsDisplay()) << "narrower";
    tablet->renderFrame();

    setScreenIsPhone(true);
    Ref<Window> phone = makeWindow({736, 414}, 2);
    cell->removeFromSuperview();
    phone->addSubview(cell);
    phone->layoutIfNeeded();
    EXPECT_TRUE(details.needsDisplay()) << "a phone's traits";
}

INSTANTIATE_TEST_SUITE_P(BothRowKinds, ItemCellRedrawTest,
                         ::testing::Values(RowCase{"SongRow", PVMediaItemTableViewCell::kRowHeight, songRow},
                                           RowCase{"GroupRow", PVTMediaObjectCell::kRowHeight, groupRow}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mixlo::test
