// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/QORealTimeProcessingDelegate.h"

#include <cmath>

#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/audio/AudioTypes.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QORealTimeProcessingDelegate, Object) {}

namespace {
// Seconds of the song as frames of the deck's output: the effects count bars
// at the deck's tempo (the grid's times its speed) in the frames they are handed.
std::int64_t outputFrames(const Turntable& turntable, float songSeconds) {
    const float speed = turntable.masterSpeed();
    const double seconds = speed > 0.0f ? static_cast<double>(songSeconds) / speed : songSeconds;
    return static_cast<std::int64_t>(seconds * kSessionSampleRate);
}
}  // namespace

std::int64_t QORealTimeProcessingDelegate::frameOffsetInCurrentBar() {
    if (!m_turntable) return 0;
    const float d =
        m_turntable->currentAudioTime() - TurntableSyncAdditions::closestDownBeatPreviousOrEqual(*m_turntable);
    // The negated test also refuses NaN.
    if (!(d >= 0.0 && d <= 10.0)) return 0;
    return outputFrames(*m_turntable, d);
}

std::int64_t QORealTimeProcessingDelegate::framesUntilNextBeat() {
    if (!m_turntable) return 0;
    const float d = std::fabs(TurntableSyncAdditions::closestBeatNext(*m_turntable) - m_turntable->currentAudioTime());
    if (!(d < 5.0)) return 0;
    return outputFrames(*m_turntable, d);
}

bool QORealTimeProcessingDelegate::isPlaying() { return m_turntable && m_turntable->isPlaying(); }

}  // namespace mixlo
