// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiTurntable, QOMidiActionObject) {
    builder.property("parentMidiModel", [](QOMidiTurntable& t) { return Value(t.parentMidiModel()); });
    builder.property("turntable", [](QOMidiTurntable& t) { return Value(t.turntable()); });
    builder.property("turntableNumber", [](QOMidiTurntable& t) { return Value(t.turntableNumber()); });
    Keys keys(builder);
    describeCoreActions(keys);
    describeCueActions(keys);
    describeEQActions(keys);
    describeJogActions(keys);
    describeScratchActions(keys);
    describePitchActions(keys);
    describeLoopActions(keys);
    describeSlicerActions(keys);
    describeEffectActions(keys);
    describeVideoActions(keys);
    describeMediaLibraryActions(keys);
    describeOutPointActions(keys);
    describeAnalysisActions(keys);
    describeLoadingActions(keys);
}

QOMidiTurntable::QOMidiTurntable(QOMidiModel* parent, Ref<Turntable> turntable)
    : QOMidiActionObject(parent), turntable_(std::move(turntable)) {
    WeakRef<QOMidiTurntable> weak(this);
    // A new song ends every press of the old one.
    loadingObservation_ = turntable_->observe("song.loadingSuccess", ObservingNone, [weak](const Change&) {
        if (Ref<QOMidiTurntable> self = weak.lock()) self->invalidateAllKeyDownTimers();
    });
    jogSeekPitchBendObservation_ = UserDefaults::standard().observe(
        kMXMidiJogSeekPitchBendMode, ObservingNew | ObservingInitial, [weak](const Change& change) {
            Ref<QOMidiTurntable> self = weak.lock();
            if (self && !change.newValue.isNilOrNull()) self->jogSeekPitchBendMode_ = change.newValue.boolValue();
        });
}

QOMidiTurntable::~QOMidiTurntable() { detachFromModel(); }

void QOMidiTurntable::detachFromModel() {
    if (loadingObservation_) {
        setDeckSlip(0);
        loadingObservation_->invalidate();
        loadingObservation_ = nullptr;
    }
    if (pitchBendTimer_) {
        pitchBendTimer_->invalidate();
        pitchBendTimer_ = nullptr;
    }
    stopSeeking();
    // A controller that goes away mid-scratch must not leave the deck held.
    if (scratchingController_ && scratchingController_->isScratching()) scratchingController_->endScratching();
    if (jogSeekPitchBendObservation_) {
        jogSeekPitchBendObservation_->invalidate();
        jogSeekPitchBendObservation_ = nullptr;
    }
    QOMidiActionObject::detachFromModel();
}

std::int32_t QOMidiTurntable::turntableNumber() const { return turntable_->turntableNumber(); }

}  // namespace mixlo
