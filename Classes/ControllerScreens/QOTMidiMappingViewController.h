// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/MidiMappingEditing.h"
#include "Classes/Midi/Mappings/MidiMappingEditorRows.h"
#include "platform/ui/Switch.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// One input mapping of a controller: its action (picked in two steps), the
// rotary sensitivity and acceleration, the control type, button mode,
// inversion and pickup, and the LED feedback that goes with it (MIDI Out:
// channel, message type, number, blend, inversion). Every change applies at
// once to the mapping; the device's mappings are written whenever the editor
// goes away (also when it is covered by the action lists). The sections are
// made again on every showing and after each change of which rows apply.
// Main thread only.
class QOTMidiMappingViewController : public TableViewController {
    MIXLO_OBJECT(QOTMidiMappingViewController)
public:
    // A row: what makes its cell and, optionally, what a tap on it does.
    struct Row {
        std::function<Ref<TableViewCell>()> makeCell;
        std::function<void(IndexPath)> select;
    };
    struct Section {
        std::string header, footer;
        std::vector<Row> rows;
    };

    QOTMidiMappingViewController(Ref<QOMidiDevice> device, Ref<QOMidiControlMapping> mapping);
    ~QOTMidiMappingViewController() override;

    QOMidiDevice& device() const { return edited_.device(); }
    QOMidiControlMapping& mapping() const { return edited_.mapping(); }
    const std::vector<Section>& sections() const { return sections_; }

    // Builds the sections for the mapping as it is now and reloads the table.
    void updateTableView();
    // A switch row changed: by its tag 1 invert, 2 pickup, 11 MIDI Out,
    // 12 blend, 13 the output's inversion; other tags do nothing.
    void toggleSwitch(Switch& sender);
    Size contentSizeForPopover();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    Row rowFor(MidiMappingEditorRow kind);
    Ref<TableViewCell> valueCell(const std::string& title, const std::string& value);
    Ref<TableViewCell> switchCell(const std::string& title, bool on, int tag);
    Ref<TableViewCell> sliderCell(float minimum, float maximum, float value, const char* suffix,
                                  std::function<void(int)> onChange);
    void showPicker(IndexPath path, std::string title, std::vector<std::string> rows, int initialRow,
                    std::function<void(int)> done);
    const Section* sectionAt(int section) const;

    MidiEditedMapping edited_;
    std::vector<Section> sections_;
};

}  // namespace mixlo
