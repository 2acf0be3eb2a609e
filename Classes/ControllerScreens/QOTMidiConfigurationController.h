// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// One controller's input mappings, in MIDI learn while shown: touching a
// control on the hardware selects its row (an unmapped one first gets an
// unconfigured row), a row is deleted by swiping, and what changed is saved
// to the device's mapping file when the screen goes away (a built-in file as
// the user's own copy). It is the device's delegate only while shown. Main
// thread only.
class QOTMidiConfigurationController : public TableViewController, public QOMidiDeviceDelegate {
    MIXLO_OBJECT(QOTMidiConfigurationController)
public:
    explicit QOTMidiConfigurationController(Ref<QOMidiDevice> device);
    ~QOTMidiConfigurationController() override;

    QOMidiDevice& device() const { return *device_; }
    // The processor's mappings, copied; kept until they change.
    const std::vector<Ref<QOMidiControlMapping>>& controlMappings();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    Size contentSizeForPopover();

    // Saves what was learned, when anything was.
    void a_save();
    void a_revert();
    void midiMappingActivated(QOMidiControlMapping& mapping) override;

    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    // Opens the row's mapping in the editor.
    void didSelectRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView& table, IndexPath path) override;

private:
    void mappingsChanged();
    void stopLearning();

    Ref<QOMidiDevice> device_;
    std::vector<Ref<QOMidiControlMapping>> mappings_;
    bool mappingsMade_ = false, learning_ = false;
    Ref<Observation> mappingsObservation_;
    Ref<NotificationObserver> configurationObserver_;
};

}  // namespace mixlo
