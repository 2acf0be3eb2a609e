// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/NumarkScratchButtons.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The iDJ Flex's scratch buttons (NumarkScratchButtons).
class NumarkiDJFlexProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkiDJFlexProcessor)
public:
    void setup() override { buttons_.setup(); }
    void teardown() override { buttons_.teardown(); }
    bool processEvent(const QOMidiEvent& event) override;

private:
    NumarkScratchButtons buttons_{*this};
};

}  // namespace mixlo
