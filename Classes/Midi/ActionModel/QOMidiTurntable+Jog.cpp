// SPDX-License-Identifier: GPL-3.0-or-later
// The jog-mode and slip switches of a deck.
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableView.h"
#include "Classes/Model/TurntableViewState.h"

namespace mixlo {

void QOMidiTurntable::describeJogActions(Keys& keys) {
    keys.integer(
            "jogMode", [](QOMidiTurntable& t, std::int32_t v) { t.jogMode_ = v; },
            [](QOMidiTurntable& t) { return Value(t.jogMode()); })
        .integer("jogSeekMode", &QOMidiTurntable::setJogSeekMode,
                 [](QOMidiTurntable& t) { return Value(t.jogSeekMode()); })
        .integer("jogSeekModeToggle",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.setJogSeekMode(t.turntable()->jogSeekMode() ? 0 : 127);
                 })
        .integer("jogPitchBendMode",
                 [](QOMidiTurntable& t, std::int32_t v) { t.turntable()->setJogPitchBendMode(v == 127); })
        .integer("jogPitchBendModeToggle",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.turntable()->setJogPitchBendMode(!t.turntable()->jogPitchBendMode());
                 })
        .integer("deckSlip", &QOMidiTurntable::setDeckSlip)
        .integer("deckSlipToggle",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     bool wasOn = t.turntable()->deckSlip();
                     t.setDeckSlip(wasOn ? 0 : 127);
                     if (wasOn) t.setWaveSlip(0);
                 })
        .integer("waveSlip", &QOMidiTurntable::setWaveSlip)
        .integer("waveSlipToggle", [](QOMidiTurntable& t, std::int32_t v) {
            if (v != 127) return;
            bool wasOn = t.turntable()->view()->state()->waveSlip();
            t.setWaveSlip(wasOn ? 0 : 127);
            if (wasOn) t.setDeckSlip(0);
        });
    keys.integer(
        "jogSeekPitchBendMode", [](QOMidiTurntable& t, std::int32_t v) { t.jogSeekPitchBendMode_ = v == 127; },
        [](QOMidiTurntable& t) { return Value(t.jogSeekPitchBendMode()); });
}

bool QOMidiTurntable::jogSeekMode() const { return turntable_->jogSeekMode(); }

void QOMidiTurntable::setJogSeekMode(std::int32_t v) {
    turntable_->setJogSeekMode(v == 127);
    if (v != 127) stopSeeking();
}

void QOMidiTurntable::setDeckSlip(std::int32_t v) { turntable_->setDeckSlip(v == 127); }

void QOMidiTurntable::setWaveSlip(std::int32_t v) { turntable_->view()->state()->setWaveSlip(v == 127); }

}  // namespace mixlo
