// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/IdentityRequestOnceAudioIsUp.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

void IdentityRequestOnceAudioIsUp::start(QOMidiPacketSender& sender, std::span<const std::uint8_t> request) {
    WeakRef<QOMidiPacketSender> weak(&sender);
    std::vector<std::uint8_t> bytes(request.begin(), request.end());
    sent_ = false;
    observation_ = MXModel::sharedMXModel().observe("audioSetupInitialized", ObservingInitial | ObservingNew,
                                                    [this, weak, bytes](const Change& change) {
                                                        Ref<QOMidiPacketSender> self = weak.lock();
                                                        if (!self || !change.newValue.boolValue() || sent_) return;
                                                        sent_ = true;
                                                        self->sendSysex(bytes.data(), bytes.size());
                                                    });
}

}  // namespace mixlo
