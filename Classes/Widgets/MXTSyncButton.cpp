// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSyncButton.h"

#include "Classes/Model/Bindings/QOTMidiModelController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSyncButton, MXTThemeableButton) {
    builder.mainThreadOnly()
        .property("canSync", &MXTSyncButton::canSync, &MXTSyncButton::setCanSync)
        .property("isConnected", &MXTSyncButton::isConnected, &MXTSyncButton::setIsConnected)
        .property("canSyncRemote", &MXTSyncButton::canSyncRemote, &MXTSyncButton::setCanSyncRemote)
        .property("turntableNumber", &MXTSyncButton::turntableNumber, &MXTSyncButton::setTurntableNumber)
        .property("bpm", &MXTSyncButton::bpm, &MXTSyncButton::setBpm);
}

MXTSyncButton::MXTSyncButton() {
    addTarget(
        nullptr, [this](Control&) { sendSync(127); }, ControlEventTouchDown);
    addTarget(
        nullptr, [this](Control&) { sendSync(0); }, ControlEventTouchUpInside | ControlEventTouchUpOutside);
    updateEnabled();
}

MXTSyncButton::MXTSyncButton(const Rect& frame) : MXTSyncButton() { setFrame(frame); }

void MXTSyncButton::setCanSync(bool canSync) {
    m_canSync = canSync;
    updateEnabled();
}

void MXTSyncButton::setIsConnected(bool connected) {
    m_isConnected = connected;
    updateEnabled();
}

void MXTSyncButton::setCanSyncRemote(bool canSyncRemote) {
    m_canSyncRemote = canSyncRemote;
    updateEnabled();
}

void MXTSyncButton::setBpm(float bpm) {
    m_bpm = bpm;
    updateEnabled();
}

void MXTSyncButton::updateEnabled() {
    setEnabled(!m_canSync && m_isConnected && m_bpm > 0 ? m_canSyncRemote : m_canSync);
}

// While connected a tap would offer local or remote sync; nothing offers that yet.
void MXTSyncButton::sendSync(int value) {
    if (m_isConnected || m_turntableNumber < 1) return;
    if (const Ref<Object>& actions = QOTMidiModelController::sharedInstance()->midiModel())
        actions->setValueForKeyPath(Value(value), "turntable" + std::to_string(m_turntableNumber) + ".bpmSync");
}

}  // namespace mixlo
