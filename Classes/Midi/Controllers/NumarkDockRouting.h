// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/Observation.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class QOMidiPacketSender;

// The audio routing of the iDJ docking controllers (control change 0x0F on
// channel 1): 2 while the controller's audio is switched off, 3 for its
// four-channel mode, else the split-output setting (0 or 1). While
// connected it flags the DJ model so the settings offer the audio switch.
class NumarkDockRouting {
public:
    // `fourChannels` answers whether the controller takes its four-channel mode.
    NumarkDockRouting(QOMidiPacketSender& sender, std::function<bool()> fourChannels)
        : sender_(sender), fourChannels_(std::move(fourChannels)) {}

    static Dictionary userDefaultOverrides();
    void startObserving();
    void stopObserving();

private:
    void sendRouting(bool disabledChanged);

    QOMidiPacketSender& sender_;
    std::function<bool()> fourChannels_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
