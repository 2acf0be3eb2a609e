// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/PioneerWego3Sender.h"

namespace mixlo {

// The Wego4's sender: the Wego3's.
class PioneerWego4Sender : public PioneerWego3Sender {
    MIXLO_OBJECT(PioneerWego4Sender)
};

}  // namespace mixlo
