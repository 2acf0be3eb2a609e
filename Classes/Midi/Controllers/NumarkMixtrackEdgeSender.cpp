// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixtrackEdgeSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

namespace {
constexpr double kInitDelay = 2.0;
}  // namespace

MIXLO_DEFINE_CLASS(NumarkMixtrackEdgeSender, QOMidiPacketSender) {
    builder.property("jogMode", [](NumarkMixtrackEdgeSender& s) { return Value(static_cast<double>(s.jogMode())); });
}

void NumarkMixtrackEdgeSender::setup() {
    WeakRef<NumarkMixtrackEdgeSender> weak(this);
    if (initTimer_) initTimer_->invalidate();
    initTimer_ = Timer::scheduledTimer(kInitDelay, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->sendInitMessage();
    });
}

void NumarkMixtrackEdgeSender::teardown() {
    if (initTimer_) initTimer_->invalidate();
    initTimer_ = nullptr;
}

void NumarkMixtrackEdgeSender::sendInitMessage() {
    initTimer_ = nullptr;
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x2A, 0x60, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kInit, sizeof kInit);
}

void NumarkMixtrackEdgeSender::setJogMode(std::uint64_t mode) {
    if (mode == m_jogMode) return;
    setJogMode(m_jogMode, false);
    m_jogMode = mode;
    setJogMode(m_jogMode, true);
}

void NumarkMixtrackEdgeSender::setJogMode(std::uint64_t mode, bool on) {
    static constexpr std::int32_t kNotes[] = {0, 0x24, 0x22, 0x23, 0x1B, 0x1A};
    if (mode >= 1 && mode <= 5) sendMidiNote(kNotes[mode], on);
}

}  // namespace mixlo
