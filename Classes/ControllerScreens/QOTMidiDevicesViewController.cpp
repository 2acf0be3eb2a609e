// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/QOTMidiDevicesViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/Midi/Devices/MidiDeviceList.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "Cell";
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
    return deviceListRowCount(*list[static_cast<std::size_t>(section)]);
}

std::string QOTMidiDevicesViewController::titleForFooter(TableView&, int) {
    return devices().empty() ? localizedString("midiNoDevicesFound", kTable) : std::string();
}

Ref<TableViewCell> QOTMidiDevicesViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    }
    const auto& list = devices();
    if (path.section < 0 || path.section >= static_cast<int>(list.size())) return cell;
    QOMidiDevice& device = *list[static_cast<std::size_t>(path.section)];
    cell->textLabel().setText(path.row == 0 ? device.displayName()
                                            : localizedString("midiDeviceSupportMenuItemTitle", kTable));
    return cell;
}

void QOTMidiDevicesViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const auto& list = devices();
    if (path.section < 0 || path.section >= static_cast<int>(list.size())) return;
    Ref<QOMidiDevice> device = list[static_cast<std::size_t>(path.section)];
    if (path.row == 0) {
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(make<QOTMidiConfigurationController>(device), true);
    } else if (auto site = device->supportWebsite()) {
        QOAppUtilities::openWebSite(site->string);
    }
}

}  // namespace mixlo
