// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/BeatpadJogRings.h"

#include <algorithm>
#include <cmath>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {

std::uint8_t step(float value, float low, float high) {
    return static_cast<std::uint8_t>(std::isfinite(value) ? std::clamp(value, low, high) : low);
}

}  // namespace

void BeatpadJogRings::reset() {
    m_jogLEDsLastValues.fill({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    m_loadingAnimationProgress.fill(0);
}

void BeatpadJogRings::update(QOMidiPacketSender& sender, Turntable& deck, std::size_t i, Red red,
                             const Colours& colours) {
    if (i > 1) return;
    LEDs now{};
    Ref<Song> song = deck.song();
    float& progress = m_loadingAnimationProgress[i];
    if (deck.loading() || progress > 0) {
        now.red = step(progress * 23 + 25, 25, 48);
        progress += 0.04f;
        if (progress > 1.0f) progress = 0;
    } else if (song && song->loadingSuccess()) {
        const float t = deck.currentAudioTime();
        if (red == Red::Rotation) now.red = step(std::fmod(t * (1.0f / 1.8f), 1.0f) * 23 + 1, 1, 24);
        if (red == Red::Position) now.red = step(t / song->duration() * 23 + 25, 25, 48);
        if (deck.looping() && deck.isPlaying()) {
            const float beats = deck.autoLoopBeatInterval();
            const float p = (t - song->loopStart()) / (song->durationOfBeat() * beats);
            // A loop of no length flashes nothing.
            if (std::isfinite(p) && p <= (beats <= 1 ? 0.5f : 1 / beats)) now.blue = 127;
        }
        colours(now);
    }
    LEDs& last = m_jogLEDsLastValues[i];
    const auto channel = static_cast<std::int32_t>(i);
    const auto send = [&sender, channel](std::uint8_t value, std::uint8_t& cache, std::int32_t data) {
        if (value == cache) return;
        cache = value;
        sender.sendValue(value, channel, 1, data);
    };
    send(now.red, last.red, 0x67);
    send(now.blue, last.blue, 0x68);
    send(now.rgb1, last.rgb1, 0x69);
    send(now.rgb2, last.rgb2, 0x6A);
    send(now.rgb3, last.rgb3, 0x6B);
    send(now.rgb4, last.rgb4, 0x6C);
}

}  // namespace mixlo
