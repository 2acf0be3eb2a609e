// SPDX-License-Identifier: GPL-3.0-or-later
// The presets list and the item edit screen, reached from the pad panel's
// presets button in the application's popover: listed, saved, renamed,
// deleted and applied, read from the drawn frame and the real files.
#include <filesystem>
#include <fstream>

#include "Classes/SamplerScreens/MXTSamplerPresetsViewController.h"
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"
#include "platform/runtime/AppFolders.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/Classes/SamplerScreens/SamplerScreenTest.h"
#include "tests/support/Processes.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

class PresetsScreenTest : public SamplerPopoverScreenTest {
protected:
    NavigationController& navigation() {
        auto* nav = dynamic_cast<NavigationController*>(
            popovers_->currentPopoverController() ? popovers_->currentPopoverController()->contentViewController()
                                                  : nullptr);
        EXPECT_NE(nav, nullptr) << "the popover shows a navigation stack";
        return *nav;
    }
    MXTSamplerPresetsViewController& presets() {
        return dynamic_cast<MXTSamplerPresetsViewController&>(*navigation().viewControllers().front());
    }
    TableViewCell& row(int r) {
        TableViewCell* cell = presets().tableView()->cellForRow({0, r});
        EXPECT_NE(cell, nullptr) << "row " << r;
        return *cell;
    }
    static std::string userFolder() { return AppFolders::documents() + "/.quendra/Sampler Presets"; }
    static std::string plistXml(const std::string& path) {
        return commandOutput("plistutil -i '" + path + "' -f xml -o -");
    }
    void typeName(TextField& field, const std::string& name) {
        tap(field);
        field.setText("");
        window_->dispatchTextInput(name);
        window_->dispatchKeyDown({"\r"});
    }

    void tapSegment(std::size_t segment) {
        SegmentedControl& kinds = presets().collectionSelectionControl();
        const Rect r = kinds.rectForSegment(segment);
        tapAt(*window_, kinds, {r.midX(), r.midY()});
        settle();
    }
    // A finger on a row's detail button, at the row's right end.
    void openDetail(int r) {
        const Rect box = row(r).convertRect(row(r).bounds(), nullptr);
        const Point at{box.maxX() - TableViewCell::kAccessoryWidth / 2, box.midY()};
        window_->dispatchTouch(1, TouchPhase::Began, at);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
        settle();
    }
    // The edit screen's delete button, then the sheet's button of that title
    // (none: a touch outside the sheet).
    void sheetAction(MXTLibraryItemEditViewController& edit, const std::string& title) {
        settle();
        tap(*edit.view()->viewWithTag(MXTLibraryItemEditViewController::kDeleteButtonTag));
        settle();
        ViewController* sheet = edit.presentedViewController();
        ASSERT_NE(sheet, nullptr);
        if (title.empty()) {
            // A sheet in a popover has no cancel button: a touch outside it cancels.
            window_->dispatchTouch(1, TouchPhase::Began, {5, 5});
            window_->dispatchTouch(1, TouchPhase::Ended, {5, 5});
        } else {
            Button* chosen = buttonTitled(*sheet->view(), title);
            ASSERT_NE(chosen, nullptr) << title;
            tap(*chosen);
        }
        settle();
    }
    static Button* buttonTitled(View& v, const std::string& title) {
        if (auto* b = dynamic_cast<Button*>(&v); b && b->titleForState(0) == title) return b;
        for (const Ref<View>& sub : v.subviews())
            if (Button* found = buttonTitled(*sub, title)) return found;
        return nullptr;
    }
};

TEST_F(PresetsScreenTest, PresetsAreListedSavedRenamedDeletedAndApplied) {
    // A user preset whose name is styled in its file.
    fs::create_directories(userFolder());
    std::ofstream(userFolder() + "/Hot Pads.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>attributedName</key><string>&lt;b&gt;Hot&lt;/b&gt; Pads</string></dict></plist>";

    window_->setRootViewController(root_);
    panel_ = Ref<MXTSamplerViewController>(dynamic_cast<MXTSamplerViewController*>(
        MXTAbstractDeckToolViewController::makeDeckTool("MXTSamplerViewController", 0, 0).get()));
    root_->view()->addSubview(Ref<View>(panel_->view()));
    panel_->beginAppearanceTransition(true, false);
    panel_->endAppearanceTransition();
    View* presetsButton = nullptr;
    for (const Ref<View>& v : panel_->view()->subviews())
        if (v->accessibilityLabel() == "Presets") presetsButton = v.get();
    ASSERT_NE(presetsButton, nullptr);
    tap(*presetsButton);
    settle();

    // The first opening: the built-in presets, named without their sort numbers.
    SegmentedControl& kinds = presets().collectionSelectionControl();
    EXPECT_EQ(kinds.superview(), navigation().navigationBar());
    EXPECT_EQ(kinds.titles(), (std::vector<std::string>{"Sample Presets", "My Presets"}));
    EXPECT_EQ(kinds.selectedSegmentIndex(), 0);
    const TextRun* mine = findTextRun(window_->textRuns(), "My Presets");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(kinds.convertRect(kinds.bounds(), nullptr).contains({mine->box.midX(), mine->box.midY()}));
    EXPECT_EQ(row(0).textLabel().attributedText()->string(), "Essentials");
    EXPECT_EQ(row(0).accessoryType(), TableViewCellAccessory::None) << "built-ins show no detail button";

    // Saving shows the user's presets and briefly highlights the new one.
    const std::string kick = resourcesFolder() + "/Samples/Essentials/Kick.wav";
    pad(1).setFilePath(Value(kick));
    pad(1).setColorIndex(3);
    tap(*presets().view()->viewWithTag(MXTSamplerPresetsViewController::kSaveButtonTag));
    EXPECT_EQ(kinds.selectedSegmentIndex(), 1);
    const std::string saved = userFolder() + "/Preset 1.plist";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(row(1).textLabel().attributedText()->string(), "Preset 1");
    EXPECT_TRUE(row(1).isSelected());
    settle();
    EXPECT_FALSE(row(1).isSelected());
    const std::string xml = plistXml(saved);
    EXPECT_NE(xml.find("<string>Samples/Essentials/Kick.wav</string>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<key>colors</key>\n\t<array>\n\t\t<integer>3</integer>"), std::string::npos) << xml;

    // The styled name as drawn: "Hot" bold, " Pads" regular.
    const TextRun* hot = findTextRun(window_->textRuns(), "Hot");
    const TextRun* pads = findTextRun(window_->textRuns(), " Pads");
    ASSERT_TRUE(hot && pads);
    EXPECT_EQ(hot->fontWeight, 700);
    EXPECT_EQ(pads->fontWeight, 400);
    EXPECT_EQ(row(0).accessoryType(), TableViewCellAccessory::DetailButton);

    // The detail button opens the edit screen: no Load button, at least 220 points high.
    openDetail(1);
    auto* edit = dynamic_cast<MXTLibraryItemEditViewController*>(navigation().topViewController());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(navigation().rightButton()->isHidden()) << "presets are not loaded from here";
    EXPECT_GE(edit->preferredContentSize().height, 220);
    EXPECT_EQ(edit->navigationItem().title(), localizedString("Preset"));
    TextField& name = *edit->nameTextField();
    EXPECT_EQ(name.text(), "Preset 1");

    typeName(name, "Warm Up");
    const std::string renamed = userFolder() + "/Warm Up.plist";
    EXPECT_FALSE(fs::exists(saved));
    ASSERT_TRUE(fs::exists(renamed));
    EXPECT_EQ(plistXml(renamed), xml);
    EXPECT_EQ(name.text(), "Warm Up");
    typeName(name, "Hot Pads");
    EXPECT_EQ(name.text(), "Warm Up") << "a name another file has puts the old one back";
    EXPECT_TRUE(fs::exists(renamed));
    // Back in the list, the row shows the new name.
    tap(*navigation().leftButton());
    settle();
    EXPECT_EQ(row(1).textLabel().attributedText()->string(), "Warm Up");
    openDetail(1);
    edit = dynamic_cast<MXTLibraryItemEditViewController*>(navigation().topViewController());
    ASSERT_NE(edit, nullptr);

    // Confirming the delete sheet deletes the preset and goes back to the list.
    sheetAction(*edit, "Delete");
    EXPECT_FALSE(fs::exists(renamed));
    EXPECT_EQ(navigation().topViewController(), &presets());
    EXPECT_EQ(presets().tableView()->numberOfRows(0), 1);

    // A swipe on a user preset offers delete; a tap there removes the file and the row.
    tap(*presets().view()->viewWithTag(MXTSamplerPresetsViewController::kSaveButtonTag));
    settle();
    ASSERT_EQ(presets().tableView()->numberOfRows(0), 2);
    ASSERT_TRUE(fs::exists(saved));
    const Rect swiped = row(1).convertRect(row(1).bounds(), nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, {swiped.maxX() - 60, swiped.midY()});
    for (int step = 1; step <= 4; ++step)
        window_->dispatchTouch(1, TouchPhase::Moved, {swiped.maxX() - 60 - 15.0 * step, swiped.midY()});
    window_->dispatchTouch(1, TouchPhase::Ended, {swiped.maxX() - 120, swiped.midY()});
    settle();
    tap(row(1).deleteButton());
    settle();
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(presets().tableView()->numberOfRows(0), 1);

    // Choosing a built-in preset puts its sounds on the pads and closes the popover.
    tapSegment(0);
    EXPECT_EQ(presets().navigationItem().title(), "Sample Presets");
    ASSERT_EQ(row(0).textLabel().attributedText()->string(), "Essentials");
    tap(row(0));
    settle();
    EXPECT_EQ(popovers_->currentPopoverController(), nullptr);
    EXPECT_EQ(sampler().presetName().stringValue(), "Essentials");
    EXPECT_EQ(pad(1).name().stringValue(), "Kick");

    // Cancelling the delete sheet keeps the preset and the screen.
    tap(*presetsButton);
    settle();
    tapSegment(1);
    openDetail(0);
    auto* hotEdit = dynamic_cast<MXTLibraryItemEditViewController*>(navigation().topViewController());
    ASSERT_NE(hotEdit, nullptr);
    EXPECT_EQ(hotEdit->nameTextField()->text(), "Hot Pads");
    sheetAction(*hotEdit, "");
    EXPECT_TRUE(fs::exists(userFolder() + "/Hot Pads.plist"));
    EXPECT_EQ(navigation().topViewController(), hotEdit);
    EXPECT_EQ(hotEdit->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
