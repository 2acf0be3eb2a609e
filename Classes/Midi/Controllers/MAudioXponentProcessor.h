// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Xponent with a version-1 file: each deck's wheel (on the deck's
// channel) scratches or seeks, switched by that deck's scratch button on
// its release; the touch sensor counts only while it scratches.
class MAudioXponentProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(MAudioXponentProcessor)
public:
    void setup() override;
    void teardown() override;
    bool processEvent(const QOMidiEvent& event) override;
    void updateScratchingModeLEDs();

private:
    std::array<bool, 2> m_scratchingMode{};
    Ref<Timer> ledTimer_;
};

}  // namespace mixlo
