// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelViewController.h"

#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelEngine.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
// The controller's key paths the shown panel follows.
constexpr const char* kObservedKeys[] = {"outputPorts",
                                         "channelMapMasterPortUID",
                                         "channelMapMasterPortChannel",
                                         "channelMapMonitorPortUID",
                                         "channelMapMonitorPortChannel",
                                         "multiRouteAudioEnabled",
                                         "outputDevices",
                                         "currentOutputDevice"};

Ref<Object> audioController() {
    MXTAudioDevicesPanelEngine* engine = MXTAudioDevicesPanelEngine::current();
    return engine ? engine->audioController() : nullptr;
}

// An array property of the controller; empty without a controller or an array.
Array arrayOf(const char* key) {
    Ref<Object> controller = audioController();
    if (!controller) return {};
    Value value = controller->valueForKey(key);
    return value.kind() == Value::Kind::Array ? value.arrayValue() : Array();
}

// The route's pairs in row order, each a dictionary with "portName", "detail",
// "master", "monitor" and "monitorSelectable".
Array channelPairs() { return arrayOf("outputChannelPairs"); }
// The sound cards a user can pick; empty on a device that routes its outputs.
Array outputDevices() { return arrayOf("outputDevices"); }

std::string stringOf(const Value& dictionary, const char* key) {
    const Value* value = dictionary.dictionaryValue().find(key);
    return value ? value->stringValue() : std::string();
}
bool boolOf(const Value& dictionary, const char* key) {
    const Value* value = dictionary.dictionaryValue().find(key);
    return value && value->boolValue();
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTAudioDevicesPanelViewController, TableViewController) {
    builder.mainThreadOnly()
        .property(
            "masterSectionHeader", [](MXTAudioDevicesPanelViewController& c) { return Value(c.masterSectionHeader_); },
            [](MXTAudioDevicesPanelViewController& c, const Value& v) { c.masterSectionHeader_ = v.objectAs<View>(); })
        .property(
            "monitorSectionHeader",
            [](MXTAudioDevicesPanelViewController& c) { return Value(c.monitorSectionHeader_); },
            [](MXTAudioDevicesPanelViewController& c, const Value& v) { c.monitorSectionHeader_ = v.objectAs<View>(); })
        .property(
            "outputDeviceSectionHeader",
            [](MXTAudioDevicesPanelViewController& c) { return Value(c.outputDeviceSectionHeader_); },
            [](MXTAudioDevicesPanelViewController& c, const Value& v) {
                c.outputDeviceSectionHeader_ = v.objectAs<View>();
            });
}

void MXTAudioDevicesPanelViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // The interface file keeps the header views inside the table; the table
    // places them itself as its section headers.
    for (View* header : {masterSectionHeader(), monitorSectionHeader(), outputDeviceSectionHeader()})
        if (header) header->removeFromSuperview();
    navigationItem().setTitle(localizedStringIfPresent("Audio Device Setup").value_or(""));
}

void MXTAudioDevicesPanelViewController::viewDidAppear(bool animated) {
    observations_.clear();
    if (Ref<Object> controller = audioController()) {
        WeakRef<MXTAudioDevicesPanelViewController> weak(this);
        for (const char* key : kObservedKeys) {
            observations_.push_back(controller->observe(key, ObservingNone, [weak](const Change&) {
                if (Ref<MXTAudioDevicesPanelViewController> self = weak.lock()) self->tableView().reloadData();
            }));
        }
    }
    // A change while the panel was away shows now.
    tableView().reloadData();
    TableViewController::viewDidAppear(animated);
}

void MXTAudioDevicesPanelViewController::viewWillDisappear(bool animated) {
    observations_.clear();
    TableViewController::viewWillDisappear(animated);
}

int MXTAudioDevicesPanelViewController::numberOfSections(TableView&) { return outputDevices().empty() ? 2 : 3; }

int MXTAudioDevicesPanelViewController::numberOfRows(TableView&, int section) {
    switch (section) {
    case MasterSection:
    case MonitorSection:
        return static_cast<int>(channelPairs().size());
    case OutputDeviceSection:
        return static_cast<int>(outputDevices().size());
    default:
        return 0;
    }
}

View* MXTAudioDevicesPanelViewController::headerForSection(int section) const {
    switch (section) {
    case MasterSection:
        return masterSectionHeader();
    case MonitorSection:
        return monitorSectionHeader();
    case OutputDeviceSection:
        return outputDeviceSectionHeader();
    default:
        return nullptr;
    }
}

Ref<View> MXTAudioDevicesPanelViewController::viewForHeader(TableView&, int section) {
    return Ref<View>(headerForSection(section));
}

double MXTAudioDevicesPanelViewController::heightForHeader(TableView&, int section) {
    const View* header = headerForSection(section);
    return header ? header->frame().size.height : -1;  // -1: the table's own height
}

Ref<TableViewCell> MXTAudioDevicesPanelViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
    }
    Label& title = cell->textLabel();
    Label& detail = *cell->detailTextLabel();
    detail.setText("");
    cell->setUserInteractionEnabled(true);
    title.setAlpha(1);
    detail.setAlpha(1);
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(TableViewCellAccessory::None);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Default);

    if (path.section == OutputDeviceSection) {
        const Array cards = outputDevices();
        if (path.row < 0 || path.row >= static_cast<int>(cards.size())) return cell;
        const std::string name = cards[static_cast<std::size_t>(path.row)].stringValue();
        title.setText(name);
        Ref<Object> controller = audioController();
        if (controller && controller->valueForKey("currentOutputDevice").stringValue() == name)
            cell->setAccessoryType(TableViewCellAccessory::Checkmark);
        return cell;
    }

    const Array pairs = channelPairs();
    if (path.row < 0 || path.row >= static_cast<int>(pairs.size())) {
        title.setText("");
        return cell;
    }
    const Value& pair = pairs[static_cast<std::size_t>(path.row)];
    title.setText(stringOf(pair, "portName"));
    detail.setText(stringOf(pair, "detail"));
    const bool monitorSection = path.section == MonitorSection;
    if (boolOf(pair, monitorSection ? "monitor" : "master")) {
        cell->setAccessoryType(TableViewCellAccessory::Checkmark);
    } else if (monitorSection && !boolOf(pair, "monitorSelectable")) {
        // The master's pair cannot carry the monitor too.
        cell->setUserInteractionEnabled(false);
        title.setAlpha(kDisabledAlpha);
        detail.setAlpha(kDisabledAlpha);
    }
    return cell;
}

void MXTAudioDevicesPanelViewController::didSelectRow(TableView& table, IndexPath path) {
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, true);
    MXTAudioDevicesPanelEngine* engine = MXTAudioDevicesPanelEngine::current();
    if (!engine || path.row < 0) return;
    if (path.section == OutputDeviceSection) {
        const Array cards = outputDevices();
        if (path.row < static_cast<int>(cards.size()))
            engine->chooseOutputDevice(cards[static_cast<std::size_t>(path.row)].stringValue());
        return;
    }
    // The table redraws through the observed choices.
    engine->chooseOutputChannelPair(static_cast<std::uint32_t>(path.row), path.section == MonitorSection);
}

}  // namespace mixlo
