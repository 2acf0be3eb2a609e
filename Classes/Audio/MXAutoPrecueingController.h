// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class MXModel;

// Puts the silent deck into pre-cue (headphones) whenever the crossfader
// reaches one of its ends, and takes the audible deck out of it, while the
// user default "MXAutomaticPrecueingEnabled" is on. Main thread.
class MXAutoPrecueingController : public Object {
    MIXLO_OBJECT(MXAutoPrecueingController)
public:
    // Follows the user default from now on; observes the crossfader at once when it is on.
    MXAutoPrecueingController();
    ~MXAutoPrecueingController() override;

    // Mirrors the crossfader into the pre-cue crossfade once, then follows the crossfader.
    void startObserving();
    void stopObserving();
    bool isObserving() const { return m_enabled; }

private:
    void crossfaderMoved(float position);
    MXModel& model() const;

    bool m_enabled = false;
    Ref<Observation> defaultsObservation_;
    Ref<Observation> crossfaderObservation_;
};

}  // namespace mixlo
