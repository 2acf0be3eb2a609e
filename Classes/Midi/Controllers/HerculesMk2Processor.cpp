// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/HerculesMk2Processor.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

namespace {

// The three buttons of each deck (data of deck 1, deck 2) and their actions in modes 1 and 2.
struct ModeButton {
    std::uint8_t data[2];
    const char* mode1;
    const char* mode2[2];
};
constexpr ModeButton kButtons[] = {
    {{0x0F, 0x10}, "jumpToCueConsideringPlayState1", {"autoLoopDurationDouble", "autoLoopDurationHalf"}},
    {{0x0E, 0x11}, "jumpToCueConsideringPlayState2", {"autoLoopOnOff", "autoLoopOnOff"}},
    {{0x0D, 0x12}, "jumpToCueConsideringPlayState3", {"autoLoopDurationHalf", "autoLoopDurationDouble"}},
};

}  // namespace

MIXLO_DEFINE_CLASS(HerculesMk2Processor, QOMidiPacketProcessor) {}

void HerculesMk2Processor::setup() {
    m_scratchingMode = true;
    m_buttonMode = {0, 0};
    updateButtonModeForTurntable(1);
    updateButtonModeForTurntable(2);
}

void HerculesMk2Processor::updateButtonModeForTurntable(std::int32_t deck) {
    QOMidiPacketSender* sender = packetSender();
    if (!sender || deck < 1 || deck > 2) return;
    const std::int8_t mode = m_buttonMode[static_cast<std::size_t>(deck - 1)];
    // The mode LEDs: deck 1 0x0F, 0x0E, 0x0D for modes 0, 1, 2; deck 2 0x10, 0x11, 0x12.
    for (std::int32_t m = 0; m < 3; ++m) sender->sendOn(m == mode, 0, 3, deck == 1 ? 0x0F - m : 0x10 + m);
}

bool HerculesMk2Processor::processEvent(const QOMidiEvent& event) {
    if (messageTypeOf(event) != 3) return QOMidiPacketProcessor::processEvent(event);
    const bool oldFile = device() && device()->mappingVersion() <= 2;
    if (oldFile && (event.data == 0x36 || event.data == 0x37)) {
        const std::int32_t deck = event.data == 0x36 ? 1 : 2;
        if (m_scratchingMode) m_scratchingEndTimer.jogMoved(deck);
        setJogMessage(*this, event, deck, "scratchingMove");
        return true;
    }
    if (event.data == 0x07 || event.data == 0x01) {
        const std::int32_t deck = event.data == 0x07 ? 1 : 2;
        if (event.value == 127) {
            std::int8_t& mode = m_buttonMode[static_cast<std::size_t>(deck - 1)];
            mode = static_cast<std::int8_t>((mode + 1) % 3);
            updateButtonModeForTurntable(deck);
        }
        return true;
    }
    for (const ModeButton& button : kButtons) {
        for (std::int32_t deck = 1; deck <= 2; ++deck) {
            if (event.data != button.data[deck - 1]) continue;
            const std::int8_t mode = m_buttonMode[static_cast<std::size_t>(deck - 1)];
            if (mode == 0) return QOMidiPacketProcessor::processEvent(event);
            const std::string keyPath =
                "turntable" + std::to_string(deck) + "." + (mode == 1 ? button.mode1 : button.mode2[deck - 1]);
            midiModel().setValueForKeyPath(midiModelValueForEvent(event, keyPath, nullptr), keyPath);
            return true;
        }
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
