// SPDX-License-Identifier: GPL-3.0-or-later
// The user's corrections of the analysed tempo and beat grid.
#include <cmath>

#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableBPMTapper.h"

namespace mixlo {

namespace {
template <class F>
std::function<void(QOMidiTurntable&, std::int32_t)> when(std::int32_t wanted, F f) {
    return [wanted, f](QOMidiTurntable& t, std::int32_t v) {
        if (v == wanted) f(*t.turntable());
    };
}

void applyBpmTap(Turntable& d) {
    d.song()->setBpmIsPrecise(false);
    MXBpmSavingUtils::updateBeatGridForTurntable(d, std::nullopt);
    d.turntableBPMTapper()->setCanApplyTaps(false);
}
}  // namespace

void QOMidiTurntable::describeAnalysisActions(Keys& keys) {
    keys.integer("bpmHalf", when(127, [](Turntable& d) { MXBpmSavingUtils::scaleBpmOfTurntable(d, 0.5f); }))
        .integer("bpmDouble", when(127, [](Turntable& d) { MXBpmSavingUtils::scaleBpmOfTurntable(d, 2.0f); }))
        .integer("bpmRestoreAnalyzed", when(127, &MXBpmSavingUtils::restoreAnaylzedBpmOfTuntable))
        .integer("downBeat", when(127, [](Turntable& d) { MXBpmSavingUtils::setDownBeatForTurntable(d); }))
        .integer("downBeatRestoreAnalyzed", when(0, &MXBpmSavingUtils::restoreAnalyzedDownBeatOfTuntable))
        .integer("applyBpmTap", when(0, &applyBpmTap))
        .integer("beatShiftLeft", [](QOMidiTurntable& t, std::int32_t v) { t.beatShift(v, -1.0f); })
        .integer("beatShiftRight", [](QOMidiTurntable& t, std::int32_t v) { t.beatShift(v, 1.0f); });
}

void QOMidiTurntable::beatShift(std::int32_t v, float delta) {
    setValueForKeyTimerDelta(
        v, "nrOfBeatShift",
        [](QOMidiActionObject& s, Timer&, const std::string&, float d) {
            Song& song = *static_cast<QOMidiTurntable&>(s).turntable()->song();
            song.setNrOfBeatShift(static_cast<std::int64_t>(std::trunc(d + static_cast<double>(song.nrOfBeatShift()))));
        },
        delta);
}

}  // namespace mixlo
