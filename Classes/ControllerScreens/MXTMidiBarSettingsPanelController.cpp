// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/MXTMidiBarSettingsPanelController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "Cell";
// The user default each switch row writes, by row.
constexpr const char* kSwitchDefaults[] = {kMXMidiHamsterSwitch};
}  // namespace

MIXLO_DEFINE_CLASS(MXTMidiBarSettingsPanelController, TableViewController) { builder.mainThreadOnly(); }

MXTMidiBarSettingsPanelController::MXTMidiBarSettingsPanelController() : TableViewController(TableViewStyle::Grouped) {
    WeakRef<MXTMidiBarSettingsPanelController> weak(this);
    styleObservation_ = currentModel().mixer()->observe("masterCrossfadeStyle", 0, [weak](const Change&) {
        if (auto self = weak.lock(); self && self->isViewLoaded()) self->tableView().reloadData();
    });
}

MXTMidiBarSettingsPanelController::~MXTMidiBarSettingsPanelController() {
    if (styleObservation_) styleObservation_->invalidate();
}

void MXTMidiBarSettingsPanelController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("Controller Settings"));
    WeakRef<MXTMidiBarSettingsPanelController> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) dismissAnimated(*self);
    }));
    setPreferredContentSize(contentSizeForPopover());
}

void MXTMidiBarSettingsPanelController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    if (Window* window = view()->window()) updateStatusBarHiddenState(*this, window->interfaceOrientation());
}

void MXTMidiBarSettingsPanelController::willRotateToInterfaceOrientation(int orientation, double duration) {
    TableViewController::willRotateToInterfaceOrientation(orientation, duration);
    updateStatusBarHiddenState(*this, orientation);
}

Size MXTMidiBarSettingsPanelController::contentSizeForPopover() {
    tableView().reloadData();
    tableView().layoutIfNeeded();
    return {kWidth, tableView().contentSize().height};
}

std::string MXTMidiBarSettingsPanelController::titleForHeader(TableView&, int section) {
    return section == kCurveSection ? localizedString("CrossfadeStyle") : std::string();
}

Ref<TableViewCell> MXTMidiBarSettingsPanelController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
    }
    if (path.section != kCurveSection) {
        const bool known = path.row >= 0 && path.row < static_cast<int>(std::size(kSwitchDefaults));
        cell->textLabel().setText(known ? localizedString("MidiHamsterSwitch") : std::string());
        cell->imageView().setImage(nullptr);
        cell->setAccessoryType(TableViewCellAccessory::None);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto toggle = make<Switch>();
        toggle->setTag(path.row);
        if (known) toggle->setOn(UserDefaults::standard().boolForKey(kSwitchDefaults[path.row]));
        WeakRef<MXTMidiBarSettingsPanelController> weak(this);
        toggle->addTarget(
            this,
            [weak](Control& sender) {
                auto self = weak.lock();
                if (auto* s = dynamic_cast<Switch*>(&sender); self && s) self->toggleSwitch(*s);
            },
            ControlEventValueChanged);
        cell->setAccessoryView(toggle);
        return cell;
    }
    cell->setAccessoryView(nullptr);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
    if (path.row < 0 || path.row >= kCurveCount) return cell;
    const Curve& curve = kCurves[path.row];
    cell->textLabel().setText(localizedString(curve.titleKey));
    cell->imageView().setImage(platformImageNamed(curve.imageName));
    cell->setAccessoryType(currentModel().mixer()->masterCrossfadeStyle() == curve.style
                               ? TableViewCellAccessory::Checkmark
                               : TableViewCellAccessory::None);
    return cell;
}

void MXTMidiBarSettingsPanelController::toggleSwitch(Switch& sender) {
    const std::int64_t row = sender.tag();
    if (row < 0 || row >= static_cast<std::int64_t>(std::size(kSwitchDefaults))) return;
    UserDefaults::standard().setObject(Value(sender.isOn()), kSwitchDefaults[row]);
}

void MXTMidiBarSettingsPanelController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (path.section != kCurveSection || path.row < 0 || path.row >= kCurveCount) return;
    // The observation reloads the table and moves the checkmark.
    currentModel().mixer()->setMasterCrossfadeStyle(kCurves[path.row].style);
}

}  // namespace mixlo
