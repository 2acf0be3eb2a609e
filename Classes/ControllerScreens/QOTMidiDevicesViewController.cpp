// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/QOTMidiDevicesViewController.h"

#include <memory>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/Midi/Devices/MidiDeviceList.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/containers/PickerSheet.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "Cell";
constexpr const char* kValueCellIdentifier = "ValueCell";
constexpr const char* kSwitchCellIdentifier = "SwitchCell";
constexpr const char* kTable = "MidiConfiguration";
}  // namespace

MIXLO_DEFINE_CLASS(QOTMidiDevicesViewController, TableViewController) { builder.mainThreadOnly(); }

QOTMidiDevicesViewController::QOTMidiDevicesViewController() : TableViewController(TableViewStyle::Grouped) {}

QOTMidiDevicesViewController::~QOTMidiDevicesViewController() = default;

const std::vector<Ref<QOMidiDevice>>& QOTMidiDevicesViewController::devices() {
    if (!devicesMade_) {
        const Ref<QOMidiController> manager = QOMidiController::sharedMidiController();
        devices_ = manager ? devicesSortedByDisplayName(manager->devices()) : std::vector<Ref<QOMidiDevice>>{};
        devicesMade_ = true;
    }
    return devices_;
}

void QOTMidiDevicesViewController::midiDeviceConfigurationChanged() {
    devices_.clear();
    devicesMade_ = false;
    if (isViewLoaded()) tableView().reloadData();
}

void QOTMidiDevicesViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("MIDI Devices", kTable));
}

void QOTMidiDevicesViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    WeakRef<QOTMidiDevicesViewController> weak(this);
    observer_ = NotificationCenter::defaultCenter().addObserver(kQOMIDIDeviceConfigurationChanged, nullptr,
                                                                [weak](const Notification&) {
                                                                    if (auto self = weak.lock())
                                                                        self->midiDeviceConfigurationChanged();
                                                                });
    // What changed while it was covered shows now.
    midiDeviceConfigurationChanged();
}

void QOTMidiDevicesViewController::viewWillDisappear(bool animated) {
    observer_ = nullptr;
    TableViewController::viewWillDisappear(animated);
}

Size QOTMidiDevicesViewController::contentSizeForPopover() {
    tableView().reloadData();
    tableView().layoutIfNeeded();
    return tableView().contentSize();
}

int QOTMidiDevicesViewController::numberOfSections(TableView&) {
    return std::max(1, static_cast<int>(devices().size()));
}

int QOTMidiDevicesViewController::numberOfRows(TableView&, int section) {
    const auto& list = devices();
    if (section < 0 || section >= static_cast<int>(list.size())) return 0;
    return static_cast<int>(deviceListRows(*list[static_cast<std::size_t>(section)]).size());
}

std::string QOTMidiDevicesViewController::titleForFooter(TableView&, int) {
    return devices().empty() ? localizedString("midiNoDevicesFound", kTable) : std::string();
}

std::optional<MidiDeviceListRow> QOTMidiDevicesViewController::rowAt(IndexPath path) {
    const auto& list = devices();
    if (path.section < 0 || path.section >= static_cast<int>(list.size())) return std::nullopt;
    const auto rows = deviceListRows(*list[static_cast<std::size_t>(path.section)]);
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(path.row)];
}

Ref<TableViewCell> QOTMidiDevicesViewController::cellForRow(TableView& table, IndexPath path) {
    const auto row = rowAt(path);
    const bool value = row == MidiDeviceListRow::Mapping, toggle = row == MidiDeviceListRow::MidiClock;
    const char* identifier = value ? kValueCellIdentifier : toggle ? kSwitchCellIdentifier : kCellIdentifier;
    Ref<TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = make<TableViewCell>(value ? TableViewCellStyle::Value1 : TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(Color::white(1));
        if (toggle) {
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            cell->setAccessoryView(make<Switch>());
        } else {
            cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        }
    }
    if (!row) return cell;
    QOMidiDevice& device = *devices()[static_cast<std::size_t>(path.section)];
    switch (*row) {
    case MidiDeviceListRow::Name:
        cell->textLabel().setText(device.displayName());
        break;
    case MidiDeviceListRow::SupportWebsite:
        cell->textLabel().setText(localizedString("midiDeviceSupportMenuItemTitle", kTable));
        break;
    case MidiDeviceListRow::Mapping:
        cell->textLabel().setText(localizedString("Mapping", kTable));
        if (Label* detail = cell->detailTextLabel()) detail->setText(mappingTitleForDevice(device));
        break;
    case MidiDeviceListRow::MidiClock: {
        cell->textLabel().setText(localizedString("MIDI Clock", kTable));
        auto* toggleSwitch = dynamic_cast<Switch*>(cell->accessoryView().get());
        if (!toggleSwitch) break;
        toggleSwitch->setOn(device.midiClock());
        toggleSwitch->removeTargets(nullptr);
        toggleSwitch->addTarget(
            nullptr,
            [weak = WeakRef<QOMidiDevice>(&device)](Control& control) {
                auto* s = dynamic_cast<Switch*>(&control);
                if (auto d = weak.lock(); d && s) d->setMidiClock(s->isOn());
            },
            ControlEventValueChanged);
        break;
    }
    }
    return cell;
}

void QOTMidiDevicesViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const auto row = rowAt(path);
    if (!row) return;
    Ref<QOMidiDevice> device = devices()[static_cast<std::size_t>(path.section)];
    switch (*row) {
    case MidiDeviceListRow::Name:
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(make<QOTMidiConfigurationController>(device), true);
        break;
    case MidiDeviceListRow::SupportWebsite:
        if (auto site = device->supportWebsite()) QOAppUtilities::openWebSite(site->string);
        break;
    case MidiDeviceListRow::Mapping:
        showMappingPicker(device, path);
        break;
    case MidiDeviceListRow::MidiClock:
        break;
    }
}

void QOTMidiDevicesViewController::showMappingPicker(const Ref<QOMidiDevice>& device, IndexPath path) {
    auto choice = std::make_shared<MidiMappingChoice>(mappingChoiceForDevice(*device));
    WeakRef<QOTMidiDevicesViewController> weak(this);
    auto sheet = make<PickerSheet>(localizedString("Mapping", kTable), choice->titles, choice->currentRow,
                                   [weak, device, choice](int row) {
                                       chooseMapping(*device, *choice, row);
                                       // "None" on a device already without a file posts no change.
                                       if (auto self = weak.lock()) self->midiDeviceConfigurationChanged();
                                   });
    TableView& table = tableView();
    sheet->setSourceRect(table.rectForRow(path), &table);
    presentViewController(sheet, true);
}

}  // namespace mixlo
