// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWTransitionsInterfaceController.h"

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "watch/Extension/WatchDisplayRules.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWTransitionsInterfaceController, MXAWInterfaceController) { builder.mainThreadOnly(); }

MXAWTransitionsInterfaceController::MXAWTransitionsInterfaceController()
    : MXAWInterfaceController("MXAWTransitionsInterfaceController"), mixer_(model().mixer()) {
    action("toggleTransitionMode", [this] { toggleTransitionMode(); });
    action("transitionDurationSelectNext", [this] { mixer_->sendActionMessage(8); });
    action("transitionDurationSelectPrevious", [this] { mixer_->sendActionMessage(9); });
}

MXAWTransitionsInterfaceController::~MXAWTransitionsInterfaceController() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

void MXAWTransitionsInterfaceController::viewDidLoad() {
    if (auto* modeSwitch = outlet<Switch>("transitionModeSwitch")) modeSwitch->setOnTintColor(orange());
    if (auto* view = outlet<TableView>("table")) {
        table_ = std::make_unique<WatchTable>(*view);
        table_->setSelectionHandler([this](std::size_t row) { didSelectRow(row); });
    }
}

void MXAWTransitionsInterfaceController::toggleTransitionMode() {
    const std::int64_t mode = mixer_->transitionMode();
    if (mode == kTransitionModeManual) mixer_->setTransitionMode(kTransitionModeAutomatic);
    if (mode == kTransitionModeAutomatic) mixer_->setTransitionMode(kTransitionModeManual);
}

void MXAWTransitionsInterfaceController::didSelectRow(std::size_t row) {
    const std::vector<std::string>& types = mixer_->availableTransitionTypes();
    // The rows may come from an older list than the mixer holds now.
    if (row == 0 || row > types.size()) return;
    mixer_->sendActionMessage(10, Dictionary{{"transitionType", Value(types[row - 1])}});
}

void MXAWTransitionsInterfaceController::willActivate() {
    (void)view();
    observations_.push_back(mixer_->observe("transitionMode", ObservingNew | ObservingInitial, [this](const Change&) {
        auto* modeSwitch = outlet<Switch>("transitionModeSwitch");
        const std::int64_t mode = mixer_->transitionMode();
        if (modeSwitch && (mode == kTransitionModeManual || mode == kTransitionModeAutomatic))
            modeSwitch->setOn(mode == kTransitionModeAutomatic);
        updateUI();
    }));
    observations_.push_back(
        mixer_->observe("transitionDuration", ObservingNew | ObservingInitial, [this](const Change&) {
            if (auto* label = outlet<Label>("transitionDurationLabel"))
                label->setText(formatTransitionDuration(mixer_->transitionDuration()) + "s");
        }));
    observations_.push_back(mixer_->observe("transitionType", ObservingNew | ObservingInitial,
                                            [this](const Change&) { updateTransitionTypeSelection(); }));
    // The list follows the phone's transitions as they arrive.
    observations_.push_back(
        mixer_->observe("availableTransitionTypes", ObservingNew, [this](const Change&) { updateUI(); }));
}

void MXAWTransitionsInterfaceController::didDeactivate() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    observations_.clear();
}

void MXAWTransitionsInterfaceController::updateUI() {
    const bool manual = mixer_->transitionMode() == kTransitionModeManual;
    if (auto* group = outlet<View>("transitionDurationGroup")) group->setHidden(manual);
    if (!table_) return;
    std::vector<WatchTable::Row> rows;
    const std::vector<std::string>& types = mixer_->availableTransitionTypes();
    if (!manual && !types.empty()) {
        rows.push_back({"transitionTypeSectionRowType", watchString("Transition"), "", "", nullptr, true});
        for (const std::string& type : types)
            rows.push_back({"transitionTypeRowType", watchString(type), "", "", nullptr});
    }
    table_->setRows(std::move(rows));
    updateTransitionTypeSelection();
}

void MXAWTransitionsInterfaceController::updateTransitionTypeSelection() {
    if (!table_ || table_->numberOfRows() == 0) return;
    const std::vector<std::string>& types = mixer_->availableTransitionTypes();
    const Value& current = mixer_->transitionType();
    for (std::size_t i = 0; i < types.size() && i + 1 < table_->numberOfRows(); ++i)
        table_->setTitleColor(i + 1,
                              current.isString() && current.stringValue() == types[i] ? orange() : Color::white(1));
}

}  // namespace mixlo::watch
