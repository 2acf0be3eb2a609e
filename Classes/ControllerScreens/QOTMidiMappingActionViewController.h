// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/ControllerScreens/MidiMappingEditing.h"
#include "Classes/Midi/Mappings/QOMidiControlMappingViewAdditions.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// Picks a mapping's action in two steps, grouped as the mapping menu says:
// mode 0 lists the targets (the decks as deck 1 and deck 2), a target sets
// the mapping's target (a deck change keeps the action) and pushes mode 1,
// the target's actions with the current one checked; an action sets the
// whole key path and returns to the editor. Leaving the action list writes
// the device's mappings. Main thread only.
class QOTMidiMappingActionViewController : public TableViewController {
    MIXLO_OBJECT(QOTMidiMappingActionViewController)
public:
    QOTMidiMappingActionViewController(Ref<QOMidiDevice> device, Ref<QOMidiControlMapping> mapping,
                                       std::int32_t mode = 0);
    ~QOTMidiMappingActionViewController() override;

    QOMidiDevice& device() const { return edited_.device(); }
    QOMidiControlMapping& mapping() const { return edited_.mapping(); }
    std::int32_t mode() const { return mode_; }
    // The groups; made on first use.
    const std::vector<QOMidiMappingMenuSection>& sections();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    const std::string* keyAt(IndexPath path);

    MidiEditedMapping edited_;
    std::int32_t mode_;
    std::vector<QOMidiMappingMenuSection> sections_;
    bool sectionsMade_ = false;
};

}  // namespace mixlo
