// SPDX-License-Identifier: GPL-3.0-or-later
// The recording panel over the real engine: its button starts and stops a
// mix recording, whose file joins the top of the list once complete; the list
// follows the library (kinds, deletes, the popover's height) and a long press
// loads a recording onto the inactive deck. Read from the drawn frame, the
// model and the real files.
#include <filesystem>

#include "Classes/App/AppDeckTrackActions.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/EditMenu.h"
#include "tests/Classes/RecordingScreens/RecordingScreenTest.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

class RecordingPanelTest : public RecordingScreenTest {
protected:
    void playTone() {
        const std::string tone = (home.dir() / "tone.wav").string();
        ASSERT_TRUE(writeSineFile(tone, {}, 440.0, 20.0, 0.5f));
        load(1, tone);
        model.turntable1()->setIsPlaying(true);
    }
    std::string stopTitle() {
        const Value time =
            make<TimeSecondsTransformer>()->transformedValue(Value(model.recorder()->currentRecordingTime()));
        return "Stop Recording (" + time.stringValue() + ")";
    }
    // A finger swiped left across a row, then on the delete button it shows.
    void swipeDelete(int r) {
        const Rect box = row(r).convertRect(row(r).bounds(), nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, {box.maxX() - 60, box.midY()});
        for (int step = 1; step <= 4; ++step)
            window_->dispatchTouch(1, TouchPhase::Moved, {box.maxX() - 60 - 15.0 * step, box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {box.maxX() - 120, box.midY()});
        settle();
        tap(row(r).deleteButton());
        settle();
    }
};

TEST_F(RecordingPanelTest, TheButtonRecordsTheMixAndTheFileJoinsTheTopOfTheListOnceComplete) {
    playTone();
    for (int i = 1; i <= 5; ++i) addRecording("take " + std::to_string(i) + ".wav");
    Recorder& recorder = *model.recorder();

    openPanel();
    ASSERT_EQ(rowNames().size(), 5u);
    EXPECT_EQ(rowNames().front(), "take 5");
    EXPECT_TRUE(drawn("Start New Audio Recording"));
    EXPECT_TRUE(drawn("Recordings"));
    const double height = panel().preferredContentSize().height;

    // Starting closes the panel first; the recorder starts a quarter second later.
    tap(*panel().recordButton());
    run(0.24);
    EXPECT_FALSE(recorder.isRecording());
    run(0.02);
    EXPECT_TRUE(recorder.isRecording());
    const double started = now();
    settle(2.0);
    EXPECT_EQ(popovers_->currentPopoverController(), nullptr);

    // Opened again, the selected button counts the running recording's time.
    openPanel();
    EXPECT_TRUE(panel().recordButton()->isSelected());
    EXPECT_GE(recorder.currentRecordingTime(), 2.0f);
    EXPECT_TRUE(drawn(stopTitle())) << stopTitle();
    for (auto [seconds, title] : std::initializer_list<std::pair<float, const char*>>{
             {75.0f, "Stop Recording (01:15)"}, {3601.0f, "Stop Recording (1:00:01)"}}) {
        recorder.setCurrentRecordingTime(seconds);
        EXPECT_TRUE(drawn(title)) << title;
    }

    // Stopping keeps the panel; the new recording shows once its file is complete.
    const double stopped = now();
    tap(*panel().recordButton());
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(recorder.isProcessing());
    EXPECT_FALSE(panel().recordButton()->isEnabled());
    EXPECT_EQ(rowNames().size(), 5u) << "listed before the file is complete";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder.isProcessing(); }, 30.0));
    settle();
    const std::string file = recorder.destinationPath();
    ASSERT_EQ(rowNames().size(), 6u);
    EXPECT_EQ(rowNames().front(), fs::path(file).stem().string());
    EXPECT_TRUE(panel().recordButton()->isEnabled());
    EXPECT_FALSE(panel().recordButton()->isSelected());
    EXPECT_DOUBLE_EQ(panel().preferredContentSize().height, height + table().rowHeight()) << "one row more";
    EXPECT_NEAR(durationOf(file), stopped - started, 0.05);
    const Value list = PropertyList::readFile(QORecordingLibrary::recordingsPlistPath());
    ASSERT_FALSE(list.arrayValue().empty());
    EXPECT_EQ(list.arrayValue()[0].stringValue(), fs::path(file).filename().string());
}

TEST_F(RecordingPanelTest, TheListShowsOneKindShrinksByRowsAndLoadsOnTheInactiveDeck) {
    playTone();
    const std::string a = addRecording("a.wav");
    const std::string b = addRecording("b.wav");
    addRecording("clip.MOV");

    openPanel();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"b", "a"})) << "audio only";
    SegmentedControl* kinds = panel().contentModeSegmentedControl();
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->superview(), nullptr) << "made, placed nowhere";
    kinds->setSelectedSegmentIndex(1);
    kinds->sendActionsForControlEvents(ControlEventValueChanged);
    settle();
    EXPECT_EQ(rowNames(), std::vector<std::string>{"clip"});
    EXPECT_EQ(model.recorder()->recordingType(), 1);
    EXPECT_TRUE(drawn("Start New Video Recording"));
    kinds->setSelectedSegmentIndex(0);
    kinds->sendActionsForControlEvents(ControlEventValueChanged);
    settle();
    EXPECT_EQ(model.recorder()->recordingType(), 0);

    // A long press on a row offers only "Load", which puts it on the inactive deck.
    AppDeckTrackActions actions;
    DeckTrackActions::setCurrent(&actions);
    window_->dispatchTouch(1, TouchPhase::Began, centreOf(row(1)));
    settle(1.0);
    window_->dispatchTouch(1, TouchPhase::Ended, centreOf(row(1)));
    EditMenu& menu = EditMenu::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.items(), (std::vector<EditMenuItem>{{"Load", "load:"}}));
    ASSERT_NE(menu.barView(), nullptr);
    tap(*menu.barView()->subviews().front());
    Ref<Turntable> inactive = model.turntable2();
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return inactive->song()->URL() == Value(Url::fileURL(a)) && inactive->song()->loadingSuccess(); }, 10.0));
    DeckTrackActions::setCurrent(nullptr);
    settle();

    // A swipe-delete removes the file and shrinks the popover by a row; deleting the last keeps the height.
    const double height = panel().preferredContentSize().height;
    swipeDelete(0);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(rowNames(), std::vector<std::string>{"a"});
    EXPECT_DOUBLE_EQ(panel().preferredContentSize().height, height - table().rowHeight());
    swipeDelete(0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(rowNames().empty());
    EXPECT_DOUBLE_EQ(panel().preferredContentSize().height, height - table().rowHeight());
    EXPECT_FALSE(drawn("recordingListFooter")) << "no footer under an empty list";
}

TEST_F(RecordingPanelTest, ARefusedStartLeavesTheButtonUnselected) {
    model.recorder()->setStartCheck([](const Recorder&) { return false; });
    openPanel();
    tap(*panel().recordButton());
    settle();
    EXPECT_FALSE(model.recorder()->isRecording());
    openPanel();
    EXPECT_FALSE(panel().recordButton()->isSelected());
    EXPECT_TRUE(drawn("Start New Audio Recording"));
    model.recorder()->setStartCheck(nullptr);
}

}  // namespace
}  // namespace mixlo::test
