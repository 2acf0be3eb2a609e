// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Numark Mixtrack with a version-1 file: each deck's scratch button
// switches its wheel between scratching and seeking on release; the wheel's
// touch sensor counts only while it scratches.
class NumarkMixtrackProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(NumarkMixtrackProcessor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
    void updateScratchingMode();

private:
    std::array<bool, 2> m_scratchingMode{};
};

}  // namespace mixlo
