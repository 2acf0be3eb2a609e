// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "Classes/Model/Recorder.h"
#include "Classes/Recording/Library/RecordingListRules.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

class LongPressGestureRecognizer;

// The recording panel: a record button that starts a mix recording (the
// panel closes first, the recorder starts 0.25 s later) or stops the running
// one (its title counts the time), over the recordings of the current kind,
// audio or video (".mov"). A stopped recording flashes at the top once its
// file is complete; the popover grows and shrinks by whole rows as the list
// does. A row opens the recording's edit screen, a long press offers "Load",
// a swipe deletes it. Main thread only.
class MXTRecordingPanelController : public ViewController, private TableViewDataSource, private TableViewDelegate {
    MIXLO_OBJECT(MXTRecordingPanelController)
public:
    static constexpr double kStartDelay = 0.25;
    static constexpr double kSegmentWidth = 100;
    static constexpr double kEstimatedRowHeight = 44;
    static constexpr double kMenuTargetInset = 8;
    static constexpr const char* kCellIdentifier = "RecordingCell";

    MXTRecordingPanelController();
    ~MXTRecordingPanelController() override;

    Button* recordButton() const { return recordButton_.get(); }
    TableView* tableView() const { return tableView_.get(); }
    // Made when the view loads and placed in no view.
    SegmentedControl* contentModeSegmentedControl() const { return contentModeSegmentedControl_.get(); }
    std::int64_t contentMode() const { return contentMode_; }
    void setContentMode(std::int64_t mode);
    const RecordingListRules::Recordings& recordings() const { return recordings_; }

    void viewDidLoad() override;

    void a_toggleRecording();
    void a_toggleContentMode();
    // Shows the library's newest recording: its kind, and row 0 flashed.
    void selectRecordingWhenDone();

private:
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    std::string titleForFooter(TableView&, int section) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;

    void handleLongPress(LongPressGestureRecognizer& recognizer);
    void isRecordingChanged(const Change& change);
    void isProcessingChanged(const Change& change);
    void currentRecordingTimeChanged(const Change& change);
    void recordingsChanged();
    // The whole panel's height for the table's content: the button strip above it included.
    Size contentSizeForTable();
    void followTableSize();
    Ref<Recorder> recorder() const;

    Ref<Button> recordButton_;
    Ref<TableView> tableView_;
    Ref<SegmentedControl> contentModeSegmentedControl_;
    std::int64_t contentMode_ = 0;
    RecordingListRules::Recordings recordings_;
    bool listShown_ = false;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
