// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Fader start: when the crossfader leaves one of its ends the deck faded in
// starts from its beginning; when it arrives at an end the deck faded out is
// parked at its beginning. It presses the application's own deck actions, so
// the deck logic stays in one place. Each decision rests only on the old and
// new value of one change. Observes from creation until destroyed; main thread.
class QOCrossfaderActionsController : public Object {
    MIXLO_OBJECT(QOCrossfaderActionsController)
public:
    // Observes "mixer.masterCrossfade" of the current model from now on.
    QOCrossfaderActionsController();
    ~QOCrossfaderActionsController() override;

    // Ends the observation; the owner calls it before letting go.
    void stopObserving();

private:
    void crossfaderMoved(float oldValue, float newValue);

    Ref<Observation> crossfaderObservation_;
};

}  // namespace mixlo
