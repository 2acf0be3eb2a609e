// SPDX-License-Identifier: GPL-3.0-or-later
// The sample library, reached from the pad panel's edit mode in the
// application's popover: choosing a sample and a colour for a pad, recording
// one from a deck onto it, deleting user samples; read from the drawn frame,
// the model and the real files.
#include <filesystem>

#include "Classes/App/AppDeckTrackActions.h"
#include "Classes/Sampler/Samples/QOSampleLibrary.h"
#include "Classes/SamplerScreens/MXTSampleLibraryViewController.h"
#include "platform/runtime/AppFolders.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/Classes/SamplerScreens/SamplerScreenTest.h"
#include "tests/support/Processes.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

class SampleLibraryScreenTest : public SamplerPopoverScreenTest {
protected:
    // The pad panel of a deck and layout, in edit mode, then a tap on overlay k.
    void openLibrary(int deck, int viewMode, int k) {
        show(deck, viewMode);
        tap(*panel_->view()->viewWithTag(MXTSamplerViewController::kEditButtonTag));
        settle();
        tap(*panel_->view()->viewWithTag(MXTSamplerViewController::kOverlayTagBase + k));
        settle();
    }
    NavigationController* navigation() {
        PopoverController* popover = popovers_->currentPopoverController();
        return popover && popover->isPopoverVisible()
                   ? dynamic_cast<NavigationController*>(popover->contentViewController())
                   : nullptr;
    }
    MXTSampleLibraryViewController& top() {
        auto* shown = dynamic_cast<MXTSampleLibraryViewController*>(navigation()->topViewController());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    TableViewCell& row(const std::string& text) {
        TableView& table = *top().tableView();
        for (int r = 0; r < table.numberOfRows(0); ++r)
            if (TableViewCell* cell = table.cellForRow({0, r}); cell && cell->textLabel().text() == text) return *cell;
        ADD_FAILURE() << "no row " << text;
        return *table.cellForRow({0, 0});
    }
    Button& button(int containerTag, int tag) {
        View* container = top().view()->viewWithTag(containerTag);
        for (const Ref<View>& v : container->subviews())
            if (v->tag() == tag) return dynamic_cast<Button&>(*v);
        throw std::runtime_error("no button");
    }
    // A finger swiped left across a row, then on the delete button it shows (none: no delete).
    bool swipeDelete(TableViewCell& cell) {
        const Rect box = cell.convertRect(cell.bounds(), nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, {box.maxX() - 60, box.midY()});
        for (int step = 1; step <= 4; ++step)
            window_->dispatchTouch(1, TouchPhase::Moved, {box.maxX() - 60 - 15.0 * step, box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {box.maxX() - 120, box.midY()});
        settle();
        if (!cell.showsDeleteConfirmation()) return false;
        tap(cell.deleteButton());
        settle();
        return true;
    }
    std::string essentials(const std::string& name) const {
        return resourcesFolder() + "/Samples/Essentials/" + name + ".wav";
    }
};

TEST_F(SampleLibraryScreenTest, AnOverlayOpensItsPadsSamplesAndAChoiceAssignsAndCloses) {
    pad(7).setFilePath(Value(essentials("Air Horn")));
    // Portrait deck 2: the third overlay is model pad 7.
    openLibrary(2, 2, 3);
    ASSERT_NE(navigation(), nullptr);
    MXTSampleLibraryViewController& library = top();
    EXPECT_EQ(library.playerNumber(), 7);
    EXPECT_EQ(library.currentCollectionsType(), 0);
    EXPECT_EQ(library.collectionsTypeSelectionControl().selectedSegmentIndex(), 0);
    // The one built-in pack shows its samples at once, the pad's own checked;
    // built-ins have no detail button and no delete.
    ASSERT_NE(library.collection(), nullptr);
    EXPECT_TRUE(library.collection()->isBuiltIn());
    TableViewCell& held = row("\u2713 Air Horn");
    EXPECT_EQ(held.accessoryType(), TableViewCellAccessory::None);
    EXPECT_NE(findTextRun(window_->textRuns(), "\u2713 Air Horn"), nullptr) << "drawn";
    EXPECT_FALSE(swipeDelete(held)) << "built-ins refuse deletion";
    EXPECT_TRUE(fs::exists(essentials("Air Horn")));

    // The edit button stays usable under the popover: it ends edit mode (and closes the popover).
    View& edit = *panel_->view()->viewWithTag(MXTSamplerViewController::kEditButtonTag);
    tap(edit);
    settle();
    EXPECT_FALSE(panel_->isEditing());
    EXPECT_EQ(navigation(), nullptr);

    // Choosing the sample the pad holds closes without assigning it again.
    tap(edit);
    settle();
    tap(*panel_->view()->viewWithTag(MXTSamplerViewController::kOverlayTagBase + 3));
    settle();
    int assigned = 0;
    Ref<Observation> watch = pad(7).observe("filePath", ObservingNew, [&](const Change&) { ++assigned; });
    tap(row("\u2713 Air Horn"));
    settle();
    EXPECT_EQ(assigned, 0);
    EXPECT_EQ(navigation(), nullptr);

    // Another sample goes onto the pad.
    tap(*panel_->view()->viewWithTag(MXTSamplerViewController::kOverlayTagBase + 3));
    settle();
    tap(row("Clap"));
    settle();
    EXPECT_EQ(pad(7).filePath(), Value("Samples/Essentials/Clap.wav"));
    EXPECT_EQ(navigation(), nullptr);
}

TEST_F(SampleLibraryScreenTest, ColourButtonsFollowAndSetThePadsColour) {
    pad(1).setColorIndex(4);
    openLibrary(0, 0, 1);
    ASSERT_NE(navigation(), nullptr);
    const int container = MXTSampleLibraryViewController::kColorContainerTag;
    const auto selected = [&] {
        std::vector<int> on;
        for (int c = 0; c < 7; ++c)
            if (button(container, c).isSelected()) on.push_back(c);
        return on;
    };
    EXPECT_EQ(selected(), std::vector<int>{4});
    tap(button(container, 6));
    settle();
    EXPECT_EQ(pad(1).colorIndex(), 6);
    EXPECT_EQ(selected(), std::vector<int>{6});
    EXPECT_NE(findTextRun(window_->textRuns(), "\u2713"), nullptr) << "the chosen colour is drawn checked";
    // A change made elsewhere shows at once.
    pad(1).setColorIndex(2);
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(SampleLibraryScreenTest, HoldingADecksRecordButtonRecordsASampleOntoThePad) {
    load(1, burst(documents("tone.wav"), 1000.0, 10.0, 0.5f));
    openLibrary(0, 0, 2);
    ASSERT_NE(navigation(), nullptr);
    Button* record = nullptr;
    for (const Ref<View>& bar : top().view()->subviews())
        for (const Ref<View>& v : bar->subviews())
            if (v->accessibilityLabel() == "Hold to record deck 1") record = dynamic_cast<Button*>(v.get());
    ASSERT_NE(record, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, centreOf(*record));
    EXPECT_TRUE(model.turntable1()->recorder()->isRecording());
    render(2.0);
    window_->dispatchTouch(1, TouchPhase::Ended, centreOf(*record));
    const std::string path = documents("Sample 1.aif");
    EXPECT_EQ(model.turntable1()->recorder()->destinationPath(), path);
    EXPECT_FALSE(model.turntable1()->recorder()->isRecording());
    // The pad waits for the complete file.
    EXPECT_TRUE(pad(2).fileURL().isNilOrNull() || pad(2).filePath() != Value(path));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pad(2).filePath() == Value(path); }, 20.0));
    EXPECT_EQ(commandOutput("soxi -t '" + path + "'"), "aiff\n");
    EXPECT_NEAR(std::stod(commandOutput("soxi -D '" + path + "'")), 2.0, kSlice / kRate + 1e-6);

    // "My Samples" lists it, checked, with its detail button.
    settle();
    EXPECT_EQ(top().currentCollectionsType(), 1);
    EXPECT_EQ(top().collectionsTypeSelectionControl().selectedSegmentIndex(), 1);
    TableViewCell& mine = row("\u2713 Sample 1");
    EXPECT_EQ(mine.accessoryType(), TableViewCellAccessory::DetailButton);

    // A press plays it.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pad(2).loadingStatus() == 2; }, 10.0));
    model.turntable1()->setIsPlaying(false);
    render(0.1);
    out.clear();
    press(2);
    render(0.2);
    EXPECT_GT(rms(out[0], out[0].size() - 4410, out[0].size()), 0.05);
}

TEST_F(SampleLibraryScreenTest, DeletingAUserSampleEmptiesEveryPadHoldingIt) {
    // More samples than the list shows at once, the pad's in the middle of them.
    for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'm') burst(documents(std::string("take ") + c + ".wav"), 700.0, 0.05, 0.5f);
    const std::string mine = burst(documents("take m mine.wav"), 500.0, 0.5, 0.5f);
    pad(3).setFilePath(Value(mine));
    pad(9).setFilePath(Value(mine));
    openLibrary(0, 0, 3);
    ASSERT_NE(navigation(), nullptr);
    EXPECT_EQ(top().currentCollectionsType(), 1) << "a pad holding a user sample opens on My Samples";
    TableView& list = *top().tableView();
    ASSERT_EQ(list.numberOfRows(0), 26);
    ASSERT_NE(list.cellForRow({0, 12}), nullptr) << "shown";
    EXPECT_EQ(list.cellForRow({0, 12})->textLabel().text(), "\u2713 take m mine");
    const Rect table = top().tableView()->convertRect(top().tableView()->bounds(), nullptr);
    const Rect heldBox = row("\u2713 take m mine").convertRect(row("\u2713 take m mine").bounds(), nullptr);
    EXPECT_NEAR(heldBox.midY(), table.midY(), heldBox.size.height / 2) << "scrolled to the middle";
    EXPECT_NE(findTextRun(window_->textRuns(), "\u2713 take m mine"), nullptr) << "drawn";

    // A long press shows the row's copy menu.
    AppDeckTrackActions copying;
    DeckTrackActions::setCurrent(&copying);
    TableViewCell& held = row("\u2713 take m mine");
    window_->dispatchTouch(1, TouchPhase::Began, centreOf(held));
    settle(1.0);
    window_->dispatchTouch(1, TouchPhase::Ended, centreOf(held));
    EXPECT_TRUE(EditMenu::shared().isMenuVisible());
    ASSERT_EQ(EditMenu::shared().items().size(), 1u);
    EXPECT_EQ(EditMenu::shared().items()[0].action, "copy:");
    EditMenu::shared().setMenuVisible(false, false);
    DeckTrackActions::setCurrent(nullptr);

    ASSERT_TRUE(swipeDelete(row("\u2713 take m mine")));
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(pad(3).fileURL().isNilOrNull());
    EXPECT_TRUE(pad(9).fileURL().isNilOrNull());
    ASSERT_EQ(list.numberOfRows(0), 25);
    ASSERT_NE(list.cellForRow({0, 12}), nullptr);
    EXPECT_EQ(list.cellForRow({0, 12})->textLabel().text(), "take n") << "the row went";
}

}  // namespace
}  // namespace mixlo::test
