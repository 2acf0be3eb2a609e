// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Alerts/Alert.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

// The Spin 2: its audio-mode messages decide the split output, and the user
// is told (1 s after the last) about any mode but the controller's own.
class Spin2Processor : public QOMidiPacketProcessor, public AlertDelegate {
    MIXLO_OBJECT(Spin2Processor)
public:
    static constexpr double kAlertDelay = 1.0;

    bool processEvent(const QOMidiEvent& event) override;
    void showAudioModeAlert();
    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;
    void teardown() override;
    void destroy() override;

private:
    void dismissAlert();

    std::int32_t m_audioMode = 0;
    Ref<Alert> m_audioModeAlert;
    Ref<Timer> alertTimer_;
};

}  // namespace mixlo
