// SPDX-License-Identifier: GPL-3.0-or-later
// The search bar: its field with the magnifier, and Cancel sliding in while
// the field is edited.
#include <string>
#include <vector>

#include "platform/ui/entry/SearchBar.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class SearchBarTest : public UiTest {};

struct RecordingSearchDelegate : SearchBarDelegate {
    std::vector<std::string> told;
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { told.push_back("text " + text); }
    void searchBarCancelButtonClicked(SearchBar&) override { told.push_back("cancel"); }
};

TEST_F(SearchBarTest, CancelSlidesInWhileEditingAndEndsIt) {
    auto window = makeWindow({320, 100}, 1);
    auto bar = make<SearchBar>(Rect{0, 20, 320, 10});
    EXPECT_EQ(bar->frame().size.height, SearchBar::kHeight);
    window->addSubview(bar);
    RecordingSearchDelegate delegate;
    bar->setDelegate(&delegate);
    window->renderFrame();

    TextField& field = bar->textField();
    const double wideField = field.frame().size.width;
    EXPECT_EQ(wideField, 320 - 2 * SearchBar::kMargin);
    EXPECT_GE(bar->cancelButton().frame().minX(), 320) << "Cancel waits outside";
    // The magnifier sits before the text: a grey ring, white inside.
    EXPECT_GE(field.textRect().minX(), 20);
    TempFolder folder;
    auto png = renderPng(*window, folder);
    const Rect f = field.convertRect(field.bounds(), nullptr);
    const int ringY = int(f.midY() - 1.5);
    EXPECT_THAT(png->rgb(int(f.minX() + 13 - 4.5), ringY), ColorNear(std::array<int, 3>{143, 143, 148}, 12));
    EXPECT_THAT(png->rgb(int(f.minX() + 13), ringY), ColorNear(std::array<int, 3>{255, 255, 255}, 3));

    // A tap in the field starts editing and Cancel slides in over 0.25 s.
    window->dispatchTouch(1, TouchPhase::Began, {100, 42});
    window->dispatchTouch(1, TouchPhase::Ended, {100, 42});
    EXPECT_TRUE(field.isEditing());
    EXPECT_TRUE(bar->showsCancelButton());
    const Rect cancel = bar->cancelButton().frame();
    EXPECT_LT(cancel.maxX(), 320);
    EXPECT_NEAR(field.frame().maxX(), cancel.minX() - SearchBar::kMargin, 1e-9);
    auto shownCancelX = [&] { return bar->cancelButton().layer().presentationLayer()->frame().minX(); };
    window->renderFrame();
    advance(0.125);
    window->renderFrame();
    EXPECT_GT(shownCancelX(), cancel.minX() + 1);
    EXPECT_LT(shownCancelX(), 320 - 1);
    advance(0.2);
    window->renderFrame();
    EXPECT_NEAR(shownCancelX(), cancel.minX(), 1e-6);

    window->dispatchTextInput("dj");
    bar->cancelButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(field.isEditing());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_EQ(bar->text(), "dj");
    EXPECT_GE(bar->cancelButton().frame().minX(), 320);
    EXPECT_EQ(field.frame().size.width, wideField);
    EXPECT_EQ(delegate.told, (std::vector<std::string>{"text dj", "cancel"}));
}

}  // namespace
}  // namespace mixlo::test
