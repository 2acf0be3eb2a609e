// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class ItemCellRedrawTest : public UiTest {
protected:
    void TearDown() override {
        setScreenIsPhone(false);
        UiTest::TearDown();
    }
};

// A list coming back into the window lays its rows out again: a row keeps
// the picture it has unless it was drawn for another size or traits.
TEST_F(ItemCellRedrawTest, ARowComingBackRedrawsOnlyForAnotherSizeOrTraits) {
    Ref<Window> tablet = makeWindow({1024, 768}, 2);
    MediaItemRecord record;
    record.persistentID = 7;
    record.path = "/music/copper.flac";
    record.info.title = "Copper Sky";
    auto cell = make<PVMediaItemTableViewCell>();
    cell->setFrame({0, 0, 700, PVMediaItemTableViewCell::kRowHeight});
    cell->setItem(make<MusicItem>(record), false);
    tablet->addSubview(cell);
    tablet->renderFrame();
    const Layer& details = cell->detailsView().layer();
    ASSERT_FALSE(details.needsDisplay());

    cell->removeFromSuperview();
    tablet->addSubview(cell);
    tablet->layoutIfNeeded();
    EXPECT_FALSE(details.needsDisplay()) << "the same row in the same window";
    tablet->renderFrame();

    cell->setFrame({0, 0, 500, PVMediaItemTableViewCell::kRowHeight});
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

}  // namespace
}  // namespace mixlo::test
