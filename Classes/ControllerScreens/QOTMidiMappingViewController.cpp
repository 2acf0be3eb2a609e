// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"

#include "Classes/ControllerScreens/QOTMidiMappingActionViewController.h"
#include "Classes/Midi/Mappings/QOMidiControlMappingViewAdditions.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Widgets/QOTMidiTableViewSliderCell.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/containers/PickerSheet.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTMidiMappingViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kTable = "MidiConfiguration";
constexpr const char* kActionsCell = "ActionsCell";
constexpr const char* kSliderCell = "SliderCell";
constexpr const char* kValueCell = "ValueCell";
constexpr const char* kOptionsCell = "OptionsCell";
enum SwitchTag { kInvert = 1, kPickup = 2, kMidiOut = 11, kBlend = 12, kOutputInvert = 13 };

std::string text(const char* key) { return localizedString(key, kTable); }
}  // namespace

QOTMidiMappingViewController::QOTMidiMappingViewController(Ref<QOMidiDevice> device, Ref<QOMidiControlMapping> mapping)
    : TableViewController(TableViewStyle::Grouped), edited_(std::move(device), std::move(mapping)) {}

QOTMidiMappingViewController::~QOTMidiMappingViewController() = default;

void QOTMidiMappingViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(mapping().controlDescription());
}

void QOTMidiMappingViewController::viewWillAppear(bool animated) {
    edited_.refresh();
    updateTableView();
    TableViewController::viewWillAppear(animated);
}

void QOTMidiMappingViewController::viewWillDisappear(bool animated) {
    edited_.save();
    TableViewController::viewWillDisappear(animated);
}

Size QOTMidiMappingViewController::contentSizeForPopover() {
    tableView().reloadData();
    tableView().layoutIfNeeded();
    return tableView().contentSize();
}

void QOTMidiMappingViewController::updateTableView() {
    sections_.clear();
    for (const MidiMappingEditorSection& s : mappingEditorSections(mapping(), device().hasOutput())) {
        Section section;
        if (!s.header.empty()) section.header = text(s.header.c_str());
        if (s.footerIsLongDescription) section.footer = mapping().longDescription();
        for (MidiMappingEditorRow kind : s.rows) section.rows.push_back(rowFor(kind));
        sections_.push_back(std::move(section));
    }
    if (isViewLoaded()) tableView().reloadData();
}

QOTMidiMappingViewController::Row QOTMidiMappingViewController::rowFor(MidiMappingEditorRow kind) {
    using R = MidiMappingEditorRow;
    WeakRef<QOTMidiMappingViewController> weak(this);
    // Each maker and action reads the mapping when it runs: the rows outlive
    // no rebuild, but a save may have replaced the object since they were made.
    switch (kind) {
    case R::Action:
        return {[weak] {
                    auto self = weak.lock();
                    Ref<TableViewCell> cell = self->tableView().dequeueReusableCell(kActionsCell);
                    if (!cell) {
                        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, kActionsCell);
                        cell->setBackgroundColor(Color::white(1));
                        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
                    }
                    const QOMidiControlMapping& m = self->mapping();
                    cell->textLabel().setText(text("Action"));
                    if (Label* detail = cell->detailTextLabel())
                        detail->setText(m.actionKey().empty()
                                            ? std::string()
                                            : QOMidiControlMappingViewAdditions::targetTitle(m) + ": " +
                                                  QOMidiControlMappingViewAdditions::actionTitle(m));
                    return cell;
                },
                [weak](IndexPath) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (NavigationController* navigation = self->navigationController())
                        navigation->pushViewController(make<QOTMidiMappingActionViewController>(
                                                           self->edited_.deviceRef(), self->edited_.mappingRef(), 0),
                                                       true);
                }};
    case R::Sensitivity:
        return {[weak] {
                    auto self = weak.lock();
                    return self->sliderCell(1, 300, self->mapping().rotarySensitivity(), "%", [weak](int v) {
                        if (auto s = weak.lock()) s->mapping().setRotarySensitivity(static_cast<float>(v));
                    });
                },
                {}};
    case R::Acceleration:
        return {[weak] {
                    auto self = weak.lock();
                    return self->sliderCell(0, 150, static_cast<float>(self->mapping().rotaryAcceleration()), "%",
                                            [weak](int v) {
                                                if (auto s = weak.lock()) s->mapping().setRotaryAcceleration(v);
                                            });
                },
                {}};
    case R::ControlType:
        return {[weak] {
                    auto self = weak.lock();
                    return self->valueCell(text("Control Type"), controlTypeTitle(self->mapping()));
                },
                [weak](IndexPath path) {
                    auto self = weak.lock();
                    if (!self) return;
                    MidiMappingPicker picker = controlTypePicker(self->mapping());
                    self->showPicker(path, picker.title, picker.rows, picker.initialRow, [weak](int row) {
                        if (auto s = weak.lock()) {
                            applyControlTypeRow(s->mapping(), row);
                            s->updateTableView();
                        }
                    });
                }};
    case R::ButtonMode:
        return {[weak] {
                    auto self = weak.lock();
                    return self->valueCell(text("Button Mode"), buttonModeTitle(self->mapping()));
                },
                [weak](IndexPath path) {
                    auto self = weak.lock();
                    if (!self) return;
                    MidiMappingPicker picker = buttonModePicker(self->mapping());
                    self->showPicker(path, picker.title, picker.rows, picker.initialRow, [weak](int row) {
                        if (auto s = weak.lock()) {
                            applyButtonModeRow(s->mapping(), row);
                            s->updateTableView();
                        }
                    });
                }};
    case R::Invert:
        return {[weak] {
                    auto self = weak.lock();
                    return self->switchCell(text("Invert"), self->mapping().isFlipped(), kInvert);
                },
                {}};
    case R::PickupMode:
        return {[weak] {
                    auto self = weak.lock();
                    return self->switchCell(text("Pickup Mode"), self->mapping().pickupMode(), kPickup);
                },
                {}};
    case R::MidiOut:
        return {[weak] {
                    auto self = weak.lock();
                    return self->switchCell(text("MIDI Out"), self->mapping().hasOutput(), kMidiOut);
                },
                {}};
    case R::OutputChannel:
        return {[weak] {
                    auto self = weak.lock();
                    const auto& out = self->mapping().output();
                    return self->valueCell(text("Channel"), out ? std::to_string(out->midiChannel() + 1) : "");
                },
                [weak](IndexPath path) {
                    auto self = weak.lock();
                    if (!self || !self->mapping().output()) return;
                    MidiMappingPicker picker = outputChannelPicker(*self->mapping().output());
                    self->showPicker(path, picker.title, picker.rows, picker.initialRow, [weak](int row) {
                        auto s = weak.lock();
                        if (!s || !s->mapping().output()) return;
                        applyOutputChannelRow(*s->mapping().output(), row);
                        s->tableView().reloadData();
                    });
                }};
    case R::OutputType:
        return {[weak] {
                    auto self = weak.lock();
                    const auto& out = self->mapping().output();
                    return self->valueCell(text("Type"), out ? outputTypeTitle(*out) : "");
                },
                [weak](IndexPath path) {
                    auto self = weak.lock();
                    if (!self || !self->mapping().output()) return;
                    MidiMappingPicker picker = outputTypePicker(*self->mapping().output());
                    self->showPicker(path, picker.title, picker.rows, picker.initialRow, [weak](int row) {
                        auto s = weak.lock();
                        if (!s || !s->mapping().output()) return;
                        applyOutputTypeRow(*s->mapping().output(), row);
                        s->tableView().reloadData();
                    });
                }};
    case R::OutputData:
        return {[weak] {
                    auto self = weak.lock();
                    const auto& out = self->mapping().output();
                    return self->sliderCell(0, 127, out ? static_cast<float>(out->midiData()) : 0, "", [weak](int v) {
                        if (auto s = weak.lock(); s && s->mapping().output()) s->mapping().output()->setMidiData(v);
                    });
                },
                {}};
    case R::OutputBlend:
        return {[weak] {
                    auto self = weak.lock();
                    const auto& out = self->mapping().output();
                    return self->switchCell(text("Blend"), out && out->blend(), kBlend);
                },
                {}};
    case R::OutputInvert:
        return {[weak] {
                    auto self = weak.lock();
                    const auto& out = self->mapping().output();
                    return self->switchCell(text("Invert"), out && out->isFlipped(), kOutputInvert);
                },
                {}};
    }
    return {};
}

Ref<TableViewCell> QOTMidiMappingViewController::valueCell(const std::string& title, const std::string& value) {
    Ref<TableViewCell> cell = tableView().dequeueReusableCell(kValueCell);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Value1, kValueCell);
        cell->setBackgroundColor(Color::white(1));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    }
    cell->textLabel().setText(title);
    if (Label* detail = cell->detailTextLabel()) detail->setText(value);
    return cell;
}

Ref<TableViewCell> QOTMidiMappingViewController::switchCell(const std::string& title, bool on, int tag) {
    Ref<TableViewCell> cell = tableView().dequeueReusableCell(kOptionsCell);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kOptionsCell);
        cell->setBackgroundColor(Color::white(1));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto toggle = make<Switch>();
        toggle->addTarget(
            nullptr,
            [weak = WeakRef<QOTMidiMappingViewController>(this)](Control& control) {
                auto* s = dynamic_cast<Switch*>(&control);
                if (auto self = weak.lock(); self && s) self->toggleSwitch(*s);
            },
            ControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    cell->textLabel().setText(title);
    if (auto* toggle = dynamic_cast<Switch*>(cell->accessoryView().get())) {
        toggle->setTag(tag);
        toggle->setOn(on);
    }
    return cell;
}

Ref<TableViewCell> QOTMidiMappingViewController::sliderCell(float minimum, float maximum, float value,
                                                            const char* suffix, std::function<void(int)> onChange) {
    Ref<TableViewCell> reused = tableView().dequeueReusableCell(kSliderCell);
    Ref<QOTMidiTableViewSliderCell> cell(dynamic_cast<QOTMidiTableViewSliderCell*>(reused.get()));
    if (!cell) {
        cell = make<QOTMidiTableViewSliderCell>(kSliderCell);
        cell->setBackgroundColor(Color::white(1));
    }
    cell->slider().setMinimumValue(minimum);
    cell->slider().setMaximumValue(maximum);
    cell->setValueSuffix(suffix);
    cell->setOnChange(std::move(onChange));
    cell->setValue(value);
    return cell;
}

void QOTMidiMappingViewController::toggleSwitch(Switch& sender) {
    const bool on = sender.isOn();
    QOMidiControlMapping& m = mapping();
    switch (sender.tag()) {
    case kInvert:
        m.setFlipped(on);
        break;
    case kPickup:
        m.setPickupMode(on);
        break;
    case kMidiOut:
        m.setHasOutput(on);
        updateTableView();
        break;
    case kBlend:
        if (m.output()) m.output()->setBlend(on);
        break;
    case kOutputInvert:
        if (m.output()) m.output()->setFlipped(on);
        break;
    default:
        break;
    }
}

void QOTMidiMappingViewController::showPicker(IndexPath path, std::string title, std::vector<std::string> rows,
                                              int initialRow, std::function<void(int)> done) {
    auto sheet = make<PickerSheet>(std::move(title), std::move(rows), initialRow, std::move(done));
    TableView& table = tableView();
    sheet->setSourceRect(table.rectForRow(path), &table);
    presentViewController(sheet, true);
}

const QOTMidiMappingViewController::Section* QOTMidiMappingViewController::sectionAt(int section) const {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
    return &sections_[static_cast<std::size_t>(section)];
}

int QOTMidiMappingViewController::numberOfSections(TableView&) { return static_cast<int>(sections_.size()); }

int QOTMidiMappingViewController::numberOfRows(TableView&, int section) {
    const Section* s = sectionAt(section);
    return s ? static_cast<int>(s->rows.size()) : 0;
}

std::string QOTMidiMappingViewController::titleForHeader(TableView&, int section) {
    const Section* s = sectionAt(section);
    return s ? s->header : std::string();
}

std::string QOTMidiMappingViewController::titleForFooter(TableView&, int section) {
    const Section* s = sectionAt(section);
    return s ? s->footer : std::string();
}

Ref<TableViewCell> QOTMidiMappingViewController::cellForRow(TableView&, IndexPath path) {
    const Section* s = sectionAt(path.section);
    if (!s || path.row < 0 || path.row >= static_cast<int>(s->rows.size())) return make<TableViewCell>();
    return s->rows[static_cast<std::size_t>(path.row)].makeCell();
}

void QOTMidiMappingViewController::didSelectRow(TableView& table, IndexPath path) {
    const Section* s = sectionAt(path.section);
    if (s && path.row >= 0 && path.row < static_cast<int>(s->rows.size())) {
        // A copy: the action may rebuild the sections.
        const auto select = s->rows[static_cast<std::size_t>(path.row)].select;
        if (select) select(path);
    }
    table.deselectRow(path, true);
}

}  // namespace mixlo
