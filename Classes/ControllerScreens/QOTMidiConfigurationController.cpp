// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"

#include <algorithm>

#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiControlMappingViewAdditions.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "MappingsCell";
constexpr const char* kTable = "MidiConfiguration";
}  // namespace

MIXLO_DEFINE_CLASS(QOTMidiConfigurationController, TableViewController) { builder.mainThreadOnly(); }

QOTMidiConfigurationController::QOTMidiConfigurationController(Ref<QOMidiDevice> device)
    : TableViewController(TableViewStyle::Grouped), device_(std::move(device)) {}

QOTMidiConfigurationController::~QOTMidiConfigurationController() { stopLearning(); }

const std::vector<Ref<QOMidiControlMapping>>& QOTMidiConfigurationController::controlMappings() {
    if (!mappingsMade_) {
        QOMidiPacketProcessor* processor = device_->packetProcessor();
        mappings_ = processor ? processor->controlMappings() : std::vector<Ref<QOMidiControlMapping>>{};
        mappingsMade_ = true;
    }
    return mappings_;
}

void QOTMidiConfigurationController::mappingsChanged() {
    mappings_.clear();
    mappingsMade_ = false;
    if (isViewLoaded()) tableView().reloadData();
}

void QOTMidiConfigurationController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(device_->displayName());
}

void QOTMidiConfigurationController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    device_->setMidiLearn(true);
    device_->setDelegate(this);
    learning_ = true;
    WeakRef<QOTMidiConfigurationController> weak(this);
    mappingsObservation_ = device_->observe("packetProcessor.controlMappings", 0, [weak](const Change&) {
        if (auto self = weak.lock()) self->mappingsChanged();
    });
    configurationObserver_ = NotificationCenter::defaultCenter().addObserver(kQOMIDIDeviceConfigurationChanged, nullptr,
                                                                             [weak](const Notification&) {
                                                                                 if (auto self = weak.lock())
                                                                                     self->mappingsChanged();
                                                                             });
    mappingsChanged();
}

void QOTMidiConfigurationController::viewWillDisappear(bool animated) {
    stopLearning();
    TableViewController::viewWillDisappear(animated);
}

// Learning ends with the screen's showing, and at the latest when it goes.
void QOTMidiConfigurationController::stopLearning() {
    if (mappingsObservation_) mappingsObservation_->invalidate();
    mappingsObservation_ = nullptr;
    configurationObserver_ = nullptr;
    if (!learning_) return;
    learning_ = false;
    a_save();
    device_->setMidiLearn(false);
    if (device_->delegate() == this) device_->setDelegate(nullptr);
}

Size QOTMidiConfigurationController::contentSizeForPopover() {
    tableView().reloadData();
    tableView().layoutIfNeeded();
    return tableView().contentSize();
}

void QOTMidiConfigurationController::a_save() {
    if (device_->isEdited()) device_->midiLearnSave();
}

void QOTMidiConfigurationController::a_revert() {
    if (device_->isEdited()) device_->midiLearnRevert();
}

void QOTMidiConfigurationController::midiMappingActivated(QOMidiControlMapping& mapping) {
    if (mapping.suppressAutoSelect() || !isViewLoaded()) return;
    TableView& table = tableView();
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, true);
    const auto& list = controlMappings();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == &mapping; });
    if (it == list.end()) return;
    table.selectRow({0, static_cast<int>(it - list.begin())}, true, TableViewScrollPosition::Middle);
}

int QOTMidiConfigurationController::numberOfRows(TableView&, int section) {
    return section == 0 ? static_cast<int>(controlMappings().size()) : 0;
}

std::string QOTMidiConfigurationController::titleForHeader(TableView&, int) {
    return controlMappings().empty() ? std::string() : localizedString("Control Mappings", kTable);
}

std::string QOTMidiConfigurationController::titleForFooter(TableView&, int) {
    return localizedString("midiLearnExplanation", kTable);
}

Ref<TableViewCell> QOTMidiConfigurationController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    }
    const auto& list = controlMappings();
    if (path.row < 0 || path.row >= static_cast<int>(list.size())) return cell;
    const QOMidiControlMapping& mapping = *list[static_cast<std::size_t>(path.row)];
    cell->textLabel().setText(mapping.controlDescription());
    if (Label* detail = cell->detailTextLabel())
        detail->setText(mapping.actionKey().empty() ? localizedString("Unconfigured", kTable)
                                                    : QOMidiControlMappingViewAdditions::targetTitle(mapping) + ": " +
                                                          QOMidiControlMappingViewAdditions::actionTitle(mapping));
    cell->imageView().setImage(mapping.controlTypeIcon());
    return cell;
}

void QOTMidiConfigurationController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const auto& list = controlMappings();
    if (path.row < 0 || path.row >= static_cast<int>(list.size())) return;
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    // The editor finds its mapping again at this position once learning
    // has ended with this screen's going.
    navigation->pushViewController(
        make<QOTMidiMappingViewController>(device_, list[static_cast<std::size_t>(path.row)]), true);
}

void QOTMidiConfigurationController::commitDelete(TableView&, IndexPath path) {
    QOMidiPacketProcessor* processor = device_->packetProcessor();
    if (!processor || path.row < 0 || path.row >= static_cast<int>(processor->controlMappings().size())) return;
    // The list's change reloads the table.
    processor->removeObjectFromControlMappingsAtIndex(static_cast<std::size_t>(path.row));
}

}  // namespace mixlo
