// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DeckMeterLEDs.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

bool DeckMeterLEDs::modelValueChanged(const std::string& keyPath, const Change& change) {
    const bool first = keyPath == "turntable1.leftMeter" || keyPath == "turntable1.rightMeter";
    const bool second = keyPath == "turntable2.leftMeter" || keyPath == "turntable2.rightMeter";
    if (!first && !second) return false;
    if (change.oldValue == change.newValue) return true;
    const std::size_t index = first ? 0 : 1;
    const bool left = keyPath.ends_with("leftMeter");
    (left ? left_ : right_)[index] = change.newValue.floatValue();
    updateMeters(index);
    return true;
}

void DeckMeterLEDs::updateMeters(std::size_t deckIndex) {
    const float lit = std::floor((left_[deckIndex] + right_[deckIndex]) * 0.5f * static_cast<float>(count_));
    const auto n = std::isfinite(lit) ? static_cast<std::int32_t>(std::clamp(lit, 0.0f, static_cast<float>(count_)))
                                      : 0;
    for (std::int32_t i = 0; i < count_; ++i)
        if ((i < n) != (i < lastIndex_[deckIndex])) send_(deckIndex, i, i < n);
    lastIndex_[deckIndex] = n;
}

}  // namespace mixlo
