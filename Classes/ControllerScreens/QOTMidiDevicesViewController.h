// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "Classes/Midi/Devices/MidiDeviceList.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// "MIDI Devices": one group per connected controller, ordered by name, its
// name (which opens its mappings), when its mapping file names one a row
// opening the maker's support site, its mapping file (picked from the
// compatible files or "None") and, when it listens, a MIDI clock switch;
// with none, one empty group saying so. A device that comes or goes while it
// shows is there in the next frame. Main thread only.
class QOTMidiDevicesViewController : public TableViewController {
    MIXLO_OBJECT(QOTMidiDevicesViewController)
public:
    QOTMidiDevicesViewController();
    ~QOTMidiDevicesViewController() override;

    // The manager's devices, sorted; kept until the configuration changes.
    const std::vector<Ref<QOMidiDevice>>& devices();
    void midiDeviceConfigurationChanged();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    Size contentSizeForPopover();

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    std::optional<MidiDeviceListRow> rowAt(IndexPath path);
    void showMappingPicker(const Ref<QOMidiDevice>& device, IndexPath path);

    std::vector<Ref<QOMidiDevice>> devices_;
    bool devicesMade_ = false;
    Ref<NotificationObserver> observer_;
};

}  // namespace mixlo
