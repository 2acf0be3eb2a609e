// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

namespace mixlo {

class Turntable;

// The "application." actions: play/pause across the decks, sync of all,
// recording, waveform zoom, tools, view mode, ramp delays, tempo range,
// deck selection, the shift modifier and closing alerts and panels.
class QOMidiApplication : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiApplication)
public:
    explicit QOMidiApplication(QOMidiModel* parent = nullptr) : QOMidiActionObject(parent) {}

    bool modifier() const { return modifier_; }
    // Key-value validation of "toggleShowTools": a press while tools can show.
    bool validateToggleShowTools(const Value& value) const;

    void setModifier(std::int32_t v);
    void setPlayPause(std::int32_t v);
    void setPlayPauseWithoutRamping(std::int32_t v);
    void setTempoSliderRangeNext(std::int32_t v);
    void setStartDelay(float v);
    void setStopDelay(float v);
    void setJogSeekMode(std::int32_t v);
    void setTurntableSelected(const Value& turntable);

private:
    bool modifier_ = false;
};

}  // namespace mixlo
