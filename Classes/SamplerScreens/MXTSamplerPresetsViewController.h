// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Sampler/Presets/QOSamplerPresetCollection.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// The sampler presets, built-in ("Sample Presets") or the user's ("My
// Presets"), chosen with a two-segment control in the navigation bar: a tap
// applies a preset to the pads and closes the screen; the save button stores
// the pads as a new user preset and briefly highlights it; user presets can
// be deleted and renamed (their detail button opens the item edit screen).
// Main thread only.
class MXTSamplerPresetsViewController : public ViewController, private TableViewDataSource, private TableViewDelegate {
    MIXLO_OBJECT(MXTSamplerPresetsViewController)
public:
    static constexpr int kSaveContainerTag = 10, kSaveButtonTag = 13;

    MXTSamplerPresetsViewController();
    ~MXTSamplerPresetsViewController() override;

    QOSamplerPresetCollection* presetCollection() const { return presetCollection_.get(); }
    void setPresetCollection(Ref<QOSamplerPresetCollection> collection);
    SegmentedControl& collectionSelectionControl();
    TableView* tableView() const { return tableView_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void changeCollection(Control& sender);
    void a_savePreset(Control& sender);

private:
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath path) override;
    void commitDelete(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;
    void accessoryButtonTapped(TableView&, IndexPath path) override;
    void presetsChanged(const Change& change);
    Ref<QOSamplerPreset> presetAt(IndexPath path);

    Ref<TableView> tableView_;
    Ref<SegmentedControl> collectionSelectionControl_;
    Ref<QOSamplerPresetCollection> presetCollection_;
    Ref<Observation> presetsObservation_;
};

}  // namespace mixlo
