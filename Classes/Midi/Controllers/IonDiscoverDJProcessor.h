// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Ion Discover DJ with a version-1 file: in scratch mode a wheel
// scratches only while its deck is touched; otherwise it seeks.
class IonDiscoverDJProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(IonDiscoverDJProcessor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
    void updateScratchingMode();

private:
    bool m_scratchingMode = false;
};

}  // namespace mixlo
