// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerWego2Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr PioneerTempoRange kRanges[] = {{0.08f, 0x24}, {0.10f, 0x28}, {0.25f, 0x40}, {0.50f, 0x48}, {0.75f, 0x50}};
}  // namespace

MIXLO_DEFINE_CLASS(PioneerWego2Sender, PioneerWegoSender) {}

std::span<const PioneerTempoRange> PioneerWego2Sender::tempoRanges() const { return kRanges; }

}  // namespace mixlo
