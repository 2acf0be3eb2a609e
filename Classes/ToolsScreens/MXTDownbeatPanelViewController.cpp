// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTDownbeatPanelViewController.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/DeckTempoChoices.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTDownbeatPanelViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

// Always the landscape file (or the one named): the panel is the same in every layout.
MXTDownbeatPanelViewController::MXTDownbeatPanelViewController(int turntableNumber, int /*viewMode*/,
                                                               std::optional<std::string> nibName)
    : MXTAbstractDeckToolViewController(turntableNumber, 0, std::move(nibName)) {
    WeakRef<MXTDownbeatPanelViewController> weak(this);
    registerAction("a_toggleWaveformDetailMode", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleWaveformDetailMode(sender);
    });
    registerAction("a_toggleStraightTempo", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleStraightTempo(sender);
    });
}

MXTDownbeatPanelViewController::~MXTDownbeatPanelViewController() { endObservations(); }

std::string MXTDownbeatPanelViewController::waveformModeKey() const {
    return "MXTWaveformMode-" + std::to_string(turntableNumber());
}

void MXTDownbeatPanelViewController::viewDidLoad() {
    MXTAbstractDeckToolViewController::viewDidLoad();
    View& root = *view();
    const Ref<Color> pressed = Color::hsb(0.616, 0.222, 0.279);
    for (int tag = 1; tag <= 5; ++tag) {
        auto* button = dynamic_cast<MXTStyledStateButton*>(root.viewWithTag(tag));
        if (!button) continue;
        button->setBackgroundColor(pressed, ControlStateHighlighted);
        if (tag >= 3) button->setBackgroundColor(pressed, ControlStateSelected | ControlStateHighlighted);
        if (tag == 5)
            button->Button::setTitle(button->titleForState(ControlStateSelected),
                                     ControlStateSelected | ControlStateHighlighted);
    }
    // Without straight-tempo analysis its row at the bottom is left out of the popover.
    if (View* straight = root.viewWithTag(5);
        straight && !UserDefaults::standard().boolForKey(kMXBeatAnalysisTempoStraight)) {
        Rect b = root.bounds();
        b.size.height -= straight->frame().size.height + 1.0;
        root.setBounds(b);
    }
}

void MXTDownbeatPanelViewController::viewWillAppear(bool animated) {
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    endObservations();
    WeakRef<MXTDownbeatPanelViewController> weak(this);
    if (Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber())) {
        for (const char* key : {"song.manualFirstDownBeatIndex", "song.manualGridStartPoint", "song.isProcessing"}) {
            const unsigned options =
                std::string_view(key) == "song.manualFirstDownBeatIndex" ? unsigned(ObservingInitial) : 0u;
            observations_.push_back(deck->observe(key, options, [weak](const Change&) {
                if (auto self = weak.lock()) self->updateRestoreButton();
            }));
        }
    }
    observations_.push_back(MXTApplicationStateController::applicationUserInfo()->observe(
        waveformModeKey(), ObservingNew | ObservingInitial, [weak](const Change& change) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* detail = dynamic_cast<Control*>(self->view()->viewWithTag(3)))
                detail->setSelected(change.newValue.isNumber() && change.newValue.intValue() == 1);
        }));
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTDownbeatPanelViewController::viewWillDisappear(bool animated) {
    mixlo::unbindControls(*view());
    endObservations();
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

void MXTDownbeatPanelViewController::endObservations() {
    for (const Ref<Observation>& o : observations_) o->invalidate();
    observations_.clear();
}

void MXTDownbeatPanelViewController::updateRestoreButton() {
    auto* restore = dynamic_cast<Control*>(view()->viewWithTag(2));
    if (!restore) return;
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber());
    DeckTempoChoices* rules = DeckTempoChoices::current();
    restore->setEnabled(deck && rules && rules->canRestoreAnalyzedDownBeat(*deck));
}

void MXTDownbeatPanelViewController::a_toggleWaveformDetailMode(Control& sender) {
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(std::int64_t{sender.isSelected() ? 0 : 1}),
                                                                    waveformModeKey());
}

void MXTDownbeatPanelViewController::a_toggleStraightTempo(Control& /*sender*/) {
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber());
    if (DeckTempoChoices* rules = DeckTempoChoices::current(); rules && deck)
        rules->toggleStraightTempoBeatAnalysis(*deck);
}

}  // namespace mixlo
