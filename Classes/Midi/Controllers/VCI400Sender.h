// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The VCI400's sender: the base rules under the model's name.
class VCI400Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(VCI400Sender)
};

}  // namespace mixlo
