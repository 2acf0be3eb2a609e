// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// One jog or touch input for scratching: when it happened, where the platter
// is (seconds of track time relative to the scratch start, once converted),
// the controller's value (127 touch, 0 release, else the movement) and the
// mapping's acceleration.
class QOScratchingEvent : public Object {
    MIXLO_OBJECT(QOScratchingEvent)
public:
    QOScratchingEvent() = default;
    QOScratchingEvent(double position, double atTime) : position_(position), timeStamp_(atTime) {}
    static Ref<QOScratchingEvent> eventWithPosition(double position, double atTime);

    double timeStamp() const { return timeStamp_; }
    double position() const { return position_; }
    void setPosition(double v) { position_ = v; }
    double midiValue() const { return midiValue_; }
    void setMidiValue(double v) { midiValue_ = v; }
    float rotaryAcceleration() const { return rotaryAcceleration_; }
    void setRotaryAcceleration(float v) { rotaryAcceleration_ = v; }

private:
    double position_ = 0.0;
    double timeStamp_ = 0.0;
    double midiValue_ = 0.0;
    float rotaryAcceleration_ = 0.0f;
};

}  // namespace mixlo
