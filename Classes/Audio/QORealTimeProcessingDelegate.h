// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/MXAudioUnits/RealTimeProcessingDelegate.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class Turntable;

// Answers, for one model deck, where the deck stands in its bar and how far
// the next beat is, in frames of its output at 44100 Hz (song time divided by
// the deck's speed). The deck belongs to the shared model, which outlives the
// engine, so it is not retained.
class QORealTimeProcessingDelegate : public Object, public RealTimeProcessingDelegate {
    MIXLO_OBJECT(QORealTimeProcessingDelegate)
public:
    explicit QORealTimeProcessingDelegate(Turntable* turntable = nullptr) : m_turntable(turntable) {}
    static Ref<QORealTimeProcessingDelegate> initWithTurntable(Turntable* turntable) {
        return make<QORealTimeProcessingDelegate>(turntable);
    }

    Turntable* turntable() const { return m_turntable; }

    // 0 when the last down-beat is more than 10 s back or ahead of the position.
    std::int64_t frameOffsetInCurrentBar() override;
    // 0 when the next beat is 5 s or more away.
    std::int64_t framesUntilNextBeat() override;
    bool isPlaying() override;

private:
    Turntable* m_turntable;
};

}  // namespace mixlo
