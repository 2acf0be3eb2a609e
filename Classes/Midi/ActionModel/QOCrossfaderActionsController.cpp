// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOCrossfaderActionsController.h"

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/CurrentModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCrossfaderActionsController, Object) {}

QOCrossfaderActionsController::QOCrossfaderActionsController() {
    // The block holds the controller weakly: the model outlives it.
    WeakRef<QOCrossfaderActionsController> weak(this);
    crossfaderObservation_ =
        currentModel().observe("mixer.masterCrossfade", ObservingNew | ObservingOld, [weak](const Change& change) {
            if (Ref<QOCrossfaderActionsController> self = weak.lock())
                self->crossfaderMoved(change.oldValue.floatValue(), change.newValue.floatValue());
        });
}

QOCrossfaderActionsController::~QOCrossfaderActionsController() { stopObserving(); }

void QOCrossfaderActionsController::stopObserving() {
    if (crossfaderObservation_) crossfaderObservation_->invalidate();
    crossfaderObservation_ = nullptr;
}

void QOCrossfaderActionsController::crossfaderMoved(float o, float n) {
    // The ends are exact: 0.999 is already away from deck 2's end.
    const char* action = nullptr;
    if (n == 0.0f && o > 0.0f)
        action = "turntable2.gotoBeginningAndPause";
    else if (n == 1.0f && o < 1.0f)
        action = "turntable1.gotoBeginningAndPause";
    else if (o == 0.0f && n > 0.0f)
        action = "turntable2.gotoBeginningAndPlay";
    else if (o == 1.0f && n < 1.0f)
        action = "turntable1.gotoBeginningAndPlay";
    else
        return;
    // A momentary press (127, then 0), as a controller button would send it.
    QOMidiModel::applicationMidiModel().triggerAction(action);
}

}  // namespace mixlo
