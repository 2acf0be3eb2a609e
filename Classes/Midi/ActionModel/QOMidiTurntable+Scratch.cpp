// SPDX-License-Identifier: GPL-3.0-or-later
// Jog wheels: the touch, the movements and how they choose between scratch,
// pitch bend and seek, the seek timer and the deck's scratching controller.
#include <cmath>
#include <functional>
#include <map>

#include "Classes/Decks/Scratching/MXScratchableTurntable.h"
#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
constexpr double kPositionPerCount = 0.0125;  // 80 jog counts make one second of track
constexpr double kSeekInterval = 0.05;

using Maker = std::function<Ref<QOScratchingController>(Ref<MXScratchableTurntable>, const Dictionary&)>;

// The scratching controllers a mapping can name. The object is made with its
// deck and options, which a class made by name alone could not take.
const std::map<std::string, Maker, std::less<>>& scratchingControllerMakers() {
    static const std::map<std::string, Maker, std::less<>> makers = {
        {"QOScratchingSecondOrderController", [](Ref<MXScratchableTurntable> element, const Dictionary& info) {
             return Ref<QOScratchingController>(make<QOScratchingSecondOrderController>(std::move(element), info));
         }}};
    return makers;
}

QOMidiMixer& applicationMixer() { return *QOMidiModel::applicationMidiModel().mixer(); }
}  // namespace

void QOMidiTurntable::describeScratchActions(Keys& keys) {
    using Handler = void (QOMidiTurntable::*)(QOScratchingEvent&);
    struct Key {
        const char* name;
        Handler handler;
    };
    for (const Key& entry : {Key{"scratchingMode", &QOMidiTurntable::setScratchingMode},
                             Key{"scratchingMove", &QOMidiTurntable::setScratchingMove},
                             Key{"scratchingNoTouchMove", &QOMidiTurntable::setScratchingNoTouchMove},
                             Key{"scratchingWheelMove", &QOMidiTurntable::setScratchingWheelMove},
                             Key{"pitchBendMove", &QOMidiTurntable::setPitchBendMove},
                             Key{"jogSeekMove", &QOMidiTurntable::setJogSeekMove}}) {
        std::string key = entry.name;
        const Handler handler = entry.handler;
        std::function<Value(QOMidiTurntable&)> getter;
        if (key == "scratchingMode") getter = [](QOMidiTurntable& t) { return Value(t.scratchingMode()); };
        keys.object(
            key,
            [key, handler](QOMidiTurntable& t, const Value& v) {
                // Jog keys take scratch events only; a number has no time stamp to order it by.
                Ref<QOScratchingEvent> e = v.objectAs<QOScratchingEvent>();
                if (e && std::isfinite(e->timeStamp()) && std::isfinite(e->midiValue()) && std::isfinite(e->position()))
                    (t.*handler)(*e);
                else
                    log("Warning: invalid value %@ for key \"%@\" in %@", v.description(), key, t.className());
            },
            getter);
    }
}

Ref<QOScratchingController> QOMidiTurntable::scratchingController() {
    if (scratchingController_) return scratchingController_;
    auto element = make<MXScratchableTurntable>(turntable_);
    Dictionary info = parentMidiModel() ? parentMidiModel()->userInfo() : Dictionary{};
    Value named = info.get("scratchingControllerClass");
    const auto& makers = scratchingControllerMakers();
    auto it = named.isString() ? makers.find(named.stringValue()) : makers.end();
    if (it == makers.end()) {
        if (!named.isNilOrNull())
            log("Warning: unknown scratching controller class '%@'",
                named.isString() ? named.stringValue() : named.description());
        it = makers.find(QOScratchingSecondOrderController::staticClassInfo().name());
    }
    scratchingController_ = it->second(std::move(element), info);
    return scratchingController_;
}

bool QOMidiTurntable::ownModelIsApplicationModel() const {
    return parentMidiModel() == &QOMidiModel::applicationMidiModel();
}

// The messages of one packet share a time stamp, so only older events are
// stale; an equal stamp is a further movement of the same moment.
bool QOMidiTurntable::acceptsEventTime(const QOScratchingEvent& e) {
    if (e.timeStamp() < scratchingLastTimeStamp_) return false;
    scratchingLastTimeStamp_ = e.timeStamp();
    return true;
}

// The counts are outside input: a sum that overflows starts over rather
// than reach the deck's rate.
bool QOMidiTurntable::addCounts(double counts) {
    const double sum = scratchingTickCounter_ + counts;
    if (!std::isfinite(sum)) {
        scratchingTickCounter_ = 0.0;
        return false;
    }
    scratchingTickCounter_ = sum;
    return true;
}

std::optional<double> QOMidiTurntable::countsOrPosition(const QOScratchingEvent& e) {
    if (e.position() != 0.0) return e.position();
    if (!addCounts(e.midiValue())) return std::nullopt;
    return scratchingTickCounter_;
}

void QOMidiTurntable::setScratchingMode(QOScratchingEvent& e) {
    scratchingLastTimeStamp_ = e.timeStamp();
    if (e.midiValue() == 127.0) {
        if (jogMode_ != 0) return;
        // Seek and bend modes bind the controllers' jogs, never the screen's vinyl.
        if (!ownModelIsApplicationModel() && (turntable_->jogSeekMode() || turntable_->jogPitchBendMode())) return;
        if (pitchBendTimer_) {
            pitchBendTimer_->invalidate();
            pitchBendTimer_ = nullptr;
        }
        if (turntable_->scratchingMode()) turntable_->setScratchingModeConsistentPitch(false);
        scratchingTickCounter_ = 0.0;
        scratchingController()->startScratching();
        scratchingMode_ = true;
        return;
    }
    scratchingController()->endScratching();
    scratchingMode_ = false;
    applicationMixer().stopModifierCutting();
}

void QOMidiTurntable::setScratchingMove(QOScratchingEvent& e) {
    const bool playing = turntable_->isPlaying();
    switch (jogMode_) {
    case 1:
        setPitchBendMove(e);
        return;
    case 2:
        if (playing)
            setPitchBendMove(e);
        else
            setJogSeekMove(e);
        return;
    case 0:
        break;
    default:
        return;
    }
    const bool controller = !ownModelIsApplicationModel();
    if (controller && turntable_->jogSeekMode()) {
        if (jogSeekPitchBendMode_ && playing)
            setPitchBendMove(e);
        else
            setJogSeekMove(e);
    } else if (controller && turntable_->jogPitchBendMode()) {
        setPitchBendMove(e);
    } else if (scratchingMode_ || scratchingController()->isSpinning()) {
        setScratchingWheelMove(e);
    } else {
        setPitchBendMove(e);
    }
}

void QOMidiTurntable::setScratchingNoTouchMove(QOScratchingEvent& e) {
    if (turntable_->jogSeekMode())
        setJogSeekMove(e);
    else if ((jogSeekPitchBendMode_ && turntable_->isPlaying()) || turntable_->jogPitchBendMode())
        setPitchBendMove(e);
    else
        setScratchingWheelMove(e);
}

void QOMidiTurntable::setScratchingWheelMove(QOScratchingEvent& e) {
    if (!acceptsEventTime(e)) return;
    if (QOMidiModel::isModifierPressed())
        applicationMixer().setupModifierCuttingForTurntableNr(turntableNumber());
    else
        applicationMixer().stopModifierCutting();
    Ref<QOScratchingController> controller = scratchingController();
    if (!controller->isScratching()) scratchingTickCounter_ = 0.0;
    auto v = countsOrPosition(e);
    if (!v) return;
    e.setPosition(*v * kPositionPerCount);
    controller->newScratchingEvent(e);
}

void QOMidiTurntable::setPitchBendMove(QOScratchingEvent& e) {
    if (!turntable_->isPlaying()) {
        setScratchingWheelMove(e);
        return;
    }
    if (!acceptsEventTime(e)) return;
    auto v = countsOrPosition(e);
    if (!v) return;
    e.setPosition(*v * kPositionPerCount);
    scratchingController()->newPitchBendEvent(e);
}

void QOMidiTurntable::setJogSeekMove(QOScratchingEvent& e) {
    if (!acceptsEventTime(e) || !addCounts(e.midiValue())) return;
    if (seekingTimer_ && seekingTimer_->isValid()) return;
    stopSeeking();
    scratchingTickLast_ = 0.0;
    seekingTimer_ = scheduleWeakTimer(kSeekInterval, true, [](QOMidiActionObject& self, Timer&) {
        static_cast<QOMidiTurntable&>(self).onJogSeekStep();
    });
}

// The first step takes the baseline; later steps jump by whole beats, 1.25
// beats a count, truncated; a step without movement ends seeking.
void QOMidiTurntable::onJogSeekStep() {
    if (scratchingTickLast_ != 0.0) {
        const float d = static_cast<float>((scratchingTickCounter_ - scratchingTickLast_) * kPositionPerCount);
        const float beats = std::trunc(d * 100.0f);
        if (beats == 0.0f) {
            stopSeeking();
            return;
        }
        const float offset = beats * turntable_->song()->durationOfBeat();
        if (turntable_->currentAudioTime() + offset < 0.0f)
            turntable_->setStartPosition(0.0f);
        else
            turntable_->setPositionOffset(offset);
    }
    scratchingTickLast_ = scratchingTickCounter_;
}

void QOMidiTurntable::stopSeeking() {
    if (!seekingTimer_) return;
    seekingTimer_->invalidate();
    seekingTimer_ = nullptr;
}

}  // namespace mixlo
