// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Mixtour: asks for the controller's state 1 s after set-up.
class ReloopMixtourSender : public QOMidiPacketSender {
    MIXLO_OBJECT(ReloopMixtourSender)
public:
    static constexpr double kRequestDelay = 1.0;

    void setup() override;
    void teardown() override;
    void sendMessageRequestSysEx();

private:
    Ref<Timer> requestTimer_;
};

}  // namespace mixlo
