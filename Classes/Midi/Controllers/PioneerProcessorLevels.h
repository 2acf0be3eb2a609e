// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class QOMidiControlMapping;
class QOMidiPacketProcessor;

// What the Ergo and Wego processors share: the app's master and headphone
// levels at full 1 s after set-up, and the first cue button's value echoed
// to its LED.
class PioneerProcessorLevels {
public:
    static constexpr double kOutputVolumeDelay = 1.0;

    explicit PioneerProcessorLevels(QOMidiPacketProcessor& processor) : processor_(processor) {}

    void setup();
    void teardown();
    void updateOutputVolume();
    // Before the inherited handling of a value a mapping delivers.
    void echoCueLED(const Value& value, const QOMidiControlMapping& mapping);

private:
    QOMidiPacketProcessor& processor_;
    Ref<Timer> volumeTimer_;
};

}  // namespace mixlo
