// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerWegoSender.h"

namespace mixlo {

// The Wego2: its ±75 % range has an LED of its own.
class PioneerWego2Sender : public PioneerWegoSender {
    MIXLO_OBJECT(PioneerWego2Sender)
public:
    std::span<const PioneerTempoRange> tempoRanges() const override;
};

}  // namespace mixlo
