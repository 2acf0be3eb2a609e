// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The Mixdeck Quad: a 12-character display per deck (the title, or an
// effect's name for 2 s), time digits and a progress ring, tempo, key, BPM,
// loop and range displays, and platter LED frames.
class NumarkMixdeckQuadSender : public QOMidiPacketSender {
    MIXLO_OBJECT(NumarkMixdeckQuadSender)
public:
    static constexpr std::size_t kTextLength = 12;
    static constexpr double kTemporaryTextDuration = 2.0;

    void setup() override;
    void teardown() override;
    void startObserving() override;
    void stopObserving() override;
    void sendModelValue(float modelValue, QOMidiOutputMapping& mapping) override;

    void setupPlatterLED(std::uint32_t pattern, std::uint8_t frame);
    void selectPlatterLEDFrame(std::uint8_t frame, std::int32_t deck) { sendValue(frame, deck - 1, 3, 0x39); }
    // A missing text sends a message without text bytes.
    void updateLCDText(const std::optional<std::string>& text, std::int32_t deck);
    void updateTemporaryLCDText(const std::string& text, std::int32_t deck);
    void updateCurrentTime(float seconds, std::int32_t deck);
    void updateKey(std::int32_t key, std::int32_t deck);
    void updatePreservesPitch(bool on, std::int32_t deck);
    void updateRange(double range, std::int32_t deck);
    void setShowElapsed(bool elapsed, std::int32_t deck);
    void toggleTimeForTurntable(std::int32_t deck) { setShowElapsed(!m_showElapsed[index(deck)], deck); }
    void setupTurntable(std::int32_t deck, bool updateLEDs);

protected:
    void modelValueChanged(const std::string& keyPath, const Change& change) override;

private:
    static std::size_t index(std::int32_t deck) { return deck == 2 ? 1 : 0; }
    void observed(const std::string& keyPath, const Value& value);
    void sendIfChanged(std::uint8_t value, std::uint8_t& cache, std::int32_t deck, std::int32_t data);

    std::array<Ref<Timer>, 2> m_lcdTextTimer;
    std::array<std::uint8_t, 2> m_progress{0xFF, 0xFF}, m_timeMinutes{0xFF, 0xFF}, m_timeSeconds{0xFF, 0xFF},
        m_timeFrames{0xFF, 0xFF};
    std::array<bool, 2> m_showElapsed{};
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
