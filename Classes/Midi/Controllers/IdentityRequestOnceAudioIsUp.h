// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/Observation.h"

namespace mixlo {

class QOMidiPacketSender;

// Sends a controller's identity request once the app's audio set-up is
// done: at once when it already is, else when it becomes so.
class IdentityRequestOnceAudioIsUp {
public:
    void start(QOMidiPacketSender& sender, std::span<const std::uint8_t> request);
    void cancel() { observation_ = nullptr; }

private:
    Ref<Observation> observation_;
    bool sent_ = false;
};

}  // namespace mixlo
