// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTThemeableButton.h"

namespace mixlo {

// A deck's sync button: enabled only while the deck can sync, selected while
// it is in sync mode (both bound by its host), and pressing and releasing the
// deck's `bpmSync` action like a hardware button. Nothing sets the connected
// (remote partner) state yet: while connected, presses send nothing. Main thread.
class MXTSyncButton : public MXTThemeableButton {
    MIXLO_OBJECT(MXTSyncButton)
public:
    MXTSyncButton();
    explicit MXTSyncButton(const Rect& frame);

    bool canSync() const { return m_canSync; }
    void setCanSync(bool canSync);
    bool isConnected() const { return m_isConnected; }
    void setIsConnected(bool connected);
    bool canSyncRemote() const { return m_canSyncRemote; }
    void setCanSyncRemote(bool canSyncRemote);
    std::int32_t turntableNumber() const { return m_turntableNumber; }
    void setTurntableNumber(std::int32_t number) { m_turntableNumber = number; }
    float bpm() const { return m_bpm; }
    void setBpm(float bpm);

private:
    void updateEnabled();
    void sendSync(int value);

    bool m_canSync = false;
    bool m_isConnected = false;
    bool m_canSyncRemote = false;
    std::int32_t m_turntableNumber = 0;
    float m_bpm = 0;
};

}  // namespace mixlo
