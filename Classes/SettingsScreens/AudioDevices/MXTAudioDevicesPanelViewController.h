// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// "Audio Device Setup": every stereo pair of the route's output ports twice,
// under the master header (section 0) and the monitor header (section 1),
// the current choices checked. A tapped pair becomes that section's choice;
// in the monitor section the master's pair is dimmed and takes no taps.
// Where outputs are not routed (one sound card) both sections are empty and
// a third lists the sound cards, the one played now checked; a tapped card
// is played through from then on. Every row is computed from the audio
// controller when drawn; while shown, the panel reloads on any change of
// the controller's ports, choices, multi-route flag or cards. Its interface
// file holds the table and the header views. Main thread only.
class MXTAudioDevicesPanelViewController : public TableViewController {
    MIXLO_OBJECT(MXTAudioDevicesPanelViewController)
public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kDisabledAlpha = 0.44;
    enum Section : int { MasterSection = 0, MonitorSection = 1, OutputDeviceSection = 2 };

    MXTAudioDevicesPanelViewController() = default;

    View* masterSectionHeader() const { return masterSectionHeader_.get(); }
    void setMasterSectionHeader(Ref<View> view) { masterSectionHeader_ = std::move(view); }
    View* monitorSectionHeader() const { return monitorSectionHeader_.get(); }
    void setMonitorSectionHeader(Ref<View> view) { monitorSectionHeader_ = std::move(view); }
    View* outputDeviceSectionHeader() const { return outputDeviceSectionHeader_.get(); }
    void setOutputDeviceSectionHeader(Ref<View> view) { outputDeviceSectionHeader_ = std::move(view); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    Ref<View> viewForHeader(TableView&, int section) override;
    double heightForHeader(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    View* headerForSection(int section) const;
    Ref<View> masterSectionHeader_, monitorSectionHeader_, outputDeviceSectionHeader_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
