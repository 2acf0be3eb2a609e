// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopMixtourSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopMixtourSender, QOMidiPacketSender) {}

void ReloopMixtourSender::setup() {
    WeakRef<ReloopMixtourSender> weak(this);
    requestTimer_ = Timer::scheduledTimer(kRequestDelay, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->sendMessageRequestSysEx();
    });
}

void ReloopMixtourSender::teardown() {
    if (requestTimer_) requestTimer_->invalidate();
    requestTimer_ = nullptr;
}

void ReloopMixtourSender::sendMessageRequestSysEx() {
    requestTimer_ = nullptr;
    static constexpr std::uint8_t kRequest[] = {0xF0, 0x26, 0x2D, 0x65, 0x22, 0xF7};
    sendSysex(kRequest, sizeof kRequest);
}

}  // namespace mixlo
