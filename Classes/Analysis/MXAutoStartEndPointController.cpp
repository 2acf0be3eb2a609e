// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXAutoStartEndPointController.h"

#include "Classes/Analysis/AnalysisNotifications.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAutoStartEndPointController, Object) {}

MXAutoStartEndPointController::MXAutoStartEndPointController(MXModel& model) {
    for (const Value& value : model.turntables()) {
        Ref<Turntable> deck = value.objectAs<Turntable>();
        Turntable* observed = deck.get();
        observations_.push_back(deck->observe(
            "song.processors.beatGridInfo.processingSuccess", ObservingNew, [this, observed](const Change& change) {
                if (UserDefaults::standard().boolForKey(kMXAutoStartEndPointEnabled) && change.newValue.boolValue())
                    processingSuccessForTurntable(*observed);
            }));
    }
}

std::size_t MXAutoStartEndPointController::calculatedStartPointIndexForOnsets(const Array& energies) {
    for (std::size_t i = 0; i < energies.size(); ++i)
        if (static_cast<double>(energies[i].floatValue()) > kEnergyThreshold) return i;
    return 0;
}

std::size_t MXAutoStartEndPointController::calculatedEndPointIndexForOnsets(const Array& energies) {
    for (std::size_t i = energies.size(); i-- > 0;)
        if (static_cast<double>(energies[i].floatValue()) > kEnergyThreshold) return i;
    return energies.empty() ? 0 : energies.size() - 1;
}

void MXAutoStartEndPointController::processingSuccessForTurntable(Turntable& turntable) {
    Ref<Song> song = turntable.song();
    const Value onsets = song->onsets();
    const Value energies = song->onsetTransitionEnergies();
    if (onsets.kind() != Value::Kind::Array || energies.kind() != Value::Kind::Array) return;
    const Array& times = onsets.arrayValue();
    const Array& levels = energies.arrayValue();
    if (times.empty() || levels.empty()) return;
    const std::size_t start = calculatedStartPointIndexForOnsets(levels);
    const std::size_t end = calculatedEndPointIndexForOnsets(levels);
    // Energies and times come from one analysis; guard a stored pair that disagrees.
    if (start >= times.size() || end >= times.size()) return;
    song->setSongStartAuto(times[start].floatValue());
    song->setSongEndAuto(times[end].floatValue());
}

}  // namespace mixlo
