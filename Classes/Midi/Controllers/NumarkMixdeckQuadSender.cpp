// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixdeckQuadSender.h"

#include <cmath>

#include "Classes/Effects/Catalogue/FXNameTransformer.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

constexpr const char* kObserved[] = {"autoLoopBeatInterval",
                                     "song.currentTime",
                                     "displayBPM",
                                     "effects.pitch.currentValue",
                                     "effects.tempo.currentValue",
                                     "display.title",
                                     "effects.tempo.maxValue",
                                     "fx1.type"};

// The display takes printable ASCII only: other characters show as "?", control characters as a space.
std::string displayText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

std::string effectName(const Value& type) {
    const Value name = FXNameTransformer().transformedValue(type);
    return name.isString() ? name.stringValue() : std::string();
}

Ref<Turntable> deckNumber(std::int32_t deck) { return MXModel::sharedMXModel().turntableNumber(deck); }

}  // namespace

MIXLO_DEFINE_CLASS(NumarkMixdeckQuadSender, QOMidiPacketSender) {}

void NumarkMixdeckQuadSender::setup() {
    setupPlatterLED(0, 0);
    setupPlatterLED(0xFFFFF8, 1);
    static constexpr std::uint8_t kInit[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x43, 0x60, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kInit, sizeof kInit);
    setupTurntable(1, false);
    setupTurntable(2, false);
}

void NumarkMixdeckQuadSender::teardown() {
    for (auto& timer : m_lcdTextTimer) {
        if (timer) timer->invalidate();
        timer = nullptr;
    }
}

void NumarkMixdeckQuadSender::startObserving() {
    WeakRef<NumarkMixdeckQuadSender> weak(this);
    for (const char* deck : {"turntable1.", "turntable2."})
        for (const char* key : kObserved) {
            const std::string keyPath = std::string(deck) + key;
            observations_.push_back(MXModel::sharedMXModel().observe(keyPath, ObservingNew | ObservingInitial,
                                                                     [weak, keyPath](const Change& c) {
                                                                         if (auto self = weak.lock())
                                                                             self->observed(keyPath, c.newValue);
                                                                     }));
        }
    QOMidiPacketSender::startObserving();
}

void NumarkMixdeckQuadSender::stopObserving() {
    observations_.clear();
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        updateLCDText(std::string("  Goodbye!  "), deck);
        updatePreservesPitch(false, deck);
        selectPlatterLEDFrame(0, deck);
    }
    QOMidiPacketSender::stopObserving();
}

void NumarkMixdeckQuadSender::observed(const std::string& keyPath, const Value& value) {
    const std::int32_t deck = keyPath.rfind("turntable2.", 0) == 0 ? 2 : 1;
    const std::int32_t channel = deck - 1;
    const auto endsWith = [&keyPath](std::string_view end) { return keyPath.ends_with(end); };
    if (endsWith(".autoLoopBeatInterval")) {
        const float beats = value.floatValue();
        std::int32_t code = 0;
        for (const auto& [b, c] : {std::pair{0.0625f, 1}, {0.125f, 2}, {0.25f, 3}, {0.5f, 4}, {1.0f, 5}})
            if (beats == b) code = c;
        sendValue(code, channel, 3, 0x20);
    } else if (endsWith(".song.currentTime")) {
        updateCurrentTime(value.floatValue(), deck);
    } else if (endsWith(".displayBPM")) {
        const float tenths = value.floatValue() * 10;
        sendHighResValue(std::isfinite(tenths) ? static_cast<std::int32_t>(std::clamp(tenths, 0.0f, 16383.0f)) : 0,
                         channel, 3, 0x2C);
    } else if (endsWith(".effects.pitch.currentValue")) {
        Ref<Turntable> t = deckNumber(deck);
        if (t && t->preservesPitch()) updateKey(static_cast<std::int32_t>(value.floatValue()), deck);
    } else if (endsWith(".effects.tempo.currentValue")) {
        const float change = (value.floatValue() - 1.0f) * 1000;
        const auto v = std::isfinite(change) ? static_cast<std::int32_t>(std::round(change)) : 0;
        sendHighResValue(v & 0x3FFF, channel, 3, 0x2D);
    } else if (endsWith(".display.title")) {
        updateLCDText(value.isString() ? std::optional(value.stringValue()) : std::nullopt, deck);
    } else if (endsWith(".effects.tempo.maxValue")) {
        updateRange(value.doubleValue() - 1.0, deck);
    } else if (endsWith(".fx1.type")) {
        updateTemporaryLCDText(effectName(value), deck);
    }
}

void NumarkMixdeckQuadSender::modelValueChanged(const std::string& keyPath, const Change& change) {
    const std::int32_t deck = keyPath.rfind("turntable2.", 0) == 0 ? 2 : 1;
    if (keyPath.ends_with(".preservesPitch")) updatePreservesPitch(change.newValue.boolValue(), deck);
    if (keyPath.ends_with(".fx1.enabled") && change.newValue.boolValue())
        if (Ref<Turntable> t = deckNumber(deck))
            updateTemporaryLCDText(effectName(t->valueForKeyPath("fx1.type")), deck);
    QOMidiPacketSender::modelValueChanged(keyPath, change);
}

void NumarkMixdeckQuadSender::sendModelValue(float modelValue, QOMidiOutputMapping& mapping) {
    if (mapping.keyPath().rfind("mixer.isPrecueing", 0) == 0)
        if (QOMidiPacketProcessor* processor = packetProcessor())
            processor->ignoreNextEventForMapping(mapping.control());
    QOMidiPacketSender::sendModelValue(modelValue, mapping);
}

void NumarkMixdeckQuadSender::setupPlatterLED(std::uint32_t pattern, std::uint8_t frame) {
    std::uint8_t message[35] = {0xF0, 0x00, 0x01, 0x3F, 0x00, 0x43, 0x40, 0x00, 0x19, frame};
    for (int i = 0; i < 5; ++i) message[10 + i] = static_cast<std::uint8_t>((pattern >> (20 - 4 * i)) & 0x0F);
    message[15] = (pattern & 0x08) ? 8 : 0;
    message[34] = 0xF7;
    sendSysex(message, sizeof message);
}

void NumarkMixdeckQuadSender::updateLCDText(const std::optional<std::string>& text, std::int32_t deck) {
    std::string shown;
    if (text) {
        shown = displayText(*text);
        if (shown.size() <= kTextLength - 1) shown += std::string(kTextLength, ' ');
        shown.resize(std::min(shown.size(), kTextLength));
    }
    const std::size_t n = shown.size();
    std::vector<std::uint8_t> message(n + 10);
    const std::uint8_t head[] = {0xF0,
                                 0x00,
                                 0x01,
                                 0x3F,
                                 0x00,
                                 0x43,
                                 static_cast<std::uint8_t>(deck == 2 ? 0x22 : 0x02),
                                 static_cast<std::uint8_t>((n >> 7) & 0x7F),
                                 static_cast<std::uint8_t>(n & 0x7F)};
    std::copy(std::begin(head), std::end(head), message.begin());
    std::copy(shown.begin(), shown.end(), message.begin() + 9);
    message.back() = 0xF7;
    sendSysex(message.data(), message.size());
}

void NumarkMixdeckQuadSender::updateTemporaryLCDText(const std::string& text, std::int32_t deck) {
    Ref<Timer>& timer = m_lcdTextTimer[index(deck)];
    if (timer) timer->invalidate();
    WeakRef<NumarkMixdeckQuadSender> weak(this);
    timer = Timer::scheduledTimer(kTemporaryTextDuration, false, [weak, deck](Timer&) {
        auto self = weak.lock();
        if (!self) return;
        self->m_lcdTextTimer[index(deck)] = nullptr;
        Ref<Turntable> t = deckNumber(deck);
        const Value title = t ? t->valueForKeyPath("display.title") : Value();
        self->updateLCDText(title.isString() ? std::optional(title.stringValue()) : std::nullopt, deck);
    });
    std::string shown = displayText(text);
    if (shown.size() >= kTextLength) {
        shown.resize(kTextLength);
    } else {
        std::string centred(kTextLength, ' ');
        centred.replace((kTextLength - shown.size()) / 2, shown.size(), shown);
        shown = centred;
    }
    updateLCDText(shown, deck);
}

void NumarkMixdeckQuadSender::sendIfChanged(std::uint8_t value, std::uint8_t& cache, std::int32_t deck,
                                            std::int32_t data) {
    if (value == cache) return;
    cache = value;
    sendValue(value, deck - 1, 3, data);
}

void NumarkMixdeckQuadSender::updateCurrentTime(float seconds, std::int32_t deck) {
    const std::size_t i = index(deck);
    Ref<Turntable> t = deckNumber(deck);
    Ref<Song> song = t ? t->song() : nullptr;
    float progress = 0;
    if (song && song->loadingSuccess()) {
        // A song without a length shows no progress; once it plays it counts as ended.
        progress = song->duration() > 0 ? seconds / song->duration() : (seconds > 0 ? 1.0f : 0.0f);
        if (!m_showElapsed[i]) seconds = song->duration() - seconds;
    }
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const std::uint8_t ring =
        progress == 1.0f ? 0x3D : static_cast<std::uint8_t>(std::clamp(std::ceil(progress * 60), 0.0f, 60.0f));
    sendIfChanged(ring, m_progress[i], deck, 0x25);
    sendIfChanged(static_cast<std::uint8_t>(std::min(seconds / 60, 127.0f)), m_timeMinutes[i], deck, 0x29);
    sendIfChanged(static_cast<std::uint8_t>(static_cast<std::int64_t>(seconds) % 60), m_timeSeconds[i], deck, 0x2A);
    sendIfChanged(0, m_timeFrames[i], deck, 0x2B);
}

void NumarkMixdeckQuadSender::updateKey(std::int32_t key, std::int32_t deck) {
    sendValue(key & 0x7F, deck - 1, 3, 0x2E);
}

void NumarkMixdeckQuadSender::updatePreservesPitch(bool on, std::int32_t deck) {
    if (on) {
        Ref<Turntable> t = deckNumber(deck);
        updateKey(t ? static_cast<std::int32_t>(t->valueForKeyPath("effects.pitch.currentValue").floatValue()) : 0,
                  deck);
        return;
    }
    updateKey(0, deck);
    sendValue(0, deck - 1, 3, 0x33);
}

void NumarkMixdeckQuadSender::updateRange(double range, std::int32_t deck) {
    std::int32_t code = 0;
    for (const auto& [r, c] : {std::pair{0.08, 1}, {0.1, 2}, {0.25, 3}, {0.75, 4}})
        if (code == 0 && std::fabs(range - r) <= 0.01) code = c;
    sendValue(code, deck - 1, 3, 0x21);
}

void NumarkMixdeckQuadSender::setShowElapsed(bool elapsed, std::int32_t deck) {
    const std::size_t i = index(deck);
    m_showElapsed[i] = elapsed;
    m_timeMinutes[i] = m_timeSeconds[i] = m_timeFrames[i] = 0xFF;
    sendValue(elapsed ? 1 : 0, deck - 1, 1, 0x47);
    sendValue(elapsed ? 0 : 1, deck - 1, 1, 0x4A);
    Ref<Turntable> t = deckNumber(deck);
    Ref<Song> song = t ? t->song() : nullptr;
    updateCurrentTime(song ? song->currentTime() : 0.0f, deck);
}

void NumarkMixdeckQuadSender::setupTurntable(std::int32_t deck, bool updateLEDs) {
    const std::int32_t channel = deck - 1;
    selectPlatterLEDFrame(1, deck);
    m_progress[index(deck)] = 0xFF;
    setShowElapsed(m_showElapsed[index(deck)], deck);
    sendValue(1, channel, 1, 0x51);
    sendValue(1, channel, 3, 0x35);
    sendValue(1, channel, 1, 0x52);
    sendValue(1, channel, 3, 0x37);
    sendValue(1, channel, 3, 0x38);
    sendValue(3, channel, 3, 0x24);
    Ref<Turntable> t = deckNumber(deck);
    updatePreservesPitch(t && t->preservesPitch(), deck);
    updateRange(UserDefaults::standard().floatForKey(kMXTempoSliderRange), deck);
    Ref<Song> song = t ? t->song() : nullptr;
    if (!song || !song->loadingSuccess()) updateLCDText(std::string("  Welcome!  "), deck);
    if (!updateLEDs) return;
    const std::string prefix = "turntable" + std::to_string(deck) + ".";
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    for (const auto& m : mappings)
        if (m->keyPath().rfind(prefix, 0) == 0) sendCurrentValueForMapping(*m);
}

}  // namespace mixlo
