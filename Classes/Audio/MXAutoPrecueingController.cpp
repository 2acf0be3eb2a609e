// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/MXAutoPrecueingController.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAutoPrecueingController, Object) {}

MXAutoPrecueingController::MXAutoPrecueingController() {
    // The observer blocks hold the controller weakly: it may go before the defaults do.
    WeakRef<MXAutoPrecueingController> weak(this);
    defaultsObservation_ = UserDefaults::standard().observe(kMXAutomaticPrecueingEnabled, ObservingNew | ObservingOld,
                                                            [weak](const Change& change) {
                                                                Ref<MXAutoPrecueingController> self = weak.lock();
                                                                if (!self) return;
                                                                if (change.newValue.boolValue())
                                                                    self->startObserving();
                                                                else
                                                                    self->stopObserving();
                                                            });
    if (UserDefaults::standard().boolForKey(kMXAutomaticPrecueingEnabled)) startObserving();
}

MXAutoPrecueingController::~MXAutoPrecueingController() {
    if (defaultsObservation_) defaultsObservation_->invalidate();
    if (crossfaderObservation_) crossfaderObservation_->invalidate();
}

MXModel& MXAutoPrecueingController::model() const { return currentModel(); }

void MXAutoPrecueingController::startObserving() {
    if (m_enabled) return;
    m_enabled = true;
    MXModel& model = this->model();
    const float crossfade = model.valueForKeyPath("mixer.masterCrossfade").floatValue();
    model.setValueForKeyPath(Value(1.0f - crossfade), "mixer.preCueCrossfade");
    WeakRef<MXAutoPrecueingController> weak(this);
    crossfaderObservation_ = model.observe("mixer.masterCrossfade", ObservingNew, [weak](const Change& change) {
        if (Ref<MXAutoPrecueingController> self = weak.lock()) self->crossfaderMoved(change.newValue.floatValue());
    });
}

void MXAutoPrecueingController::stopObserving() {
    if (!m_enabled) return;
    m_enabled = false;
    if (crossfaderObservation_) crossfaderObservation_->invalidate();
    crossfaderObservation_ = nullptr;
}

void MXAutoPrecueingController::crossfaderMoved(float position) {
    if (position != 0.0f && position != 1.0f) return;
    Mixer& mixer = *model().mixer();
    // The silent side goes into the headphones first, then the audible side
    // comes out; channels without a side keep their flags.
    static constexpr std::int32_t kChannelOrder[] = {3, 1, 2, 4};
    for (std::int32_t channel : kChannelOrder)
        if (mixer.crossfadeAssignmentForChannel(channel) == 1) mixer.setIsPrecueing(position == 1.0f, channel);
    for (std::int32_t channel : kChannelOrder)
        if (mixer.crossfadeAssignmentForChannel(channel) == 2) mixer.setIsPrecueing(position == 0.0f, channel);
}

}  // namespace mixlo
