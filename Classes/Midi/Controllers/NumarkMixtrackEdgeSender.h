// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Mixtrack Edge: its start-up message 2 s after set-up, and one lit
// button per jog mode (1 browses the library).
class NumarkMixtrackEdgeSender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkMixtrackEdgeSender)
public:
    void setup() override;
    void teardown() override;
    void sendInitMessage();

    std::uint64_t jogMode() const { return m_jogMode; }
    void setJogMode(std::uint64_t mode);
    void setJogMode(std::uint64_t mode, bool on);

private:
    std::uint64_t m_jogMode = 0;
    Ref<Timer> initTimer_;
};

}  // namespace mixlo
