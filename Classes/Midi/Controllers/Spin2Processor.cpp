// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/Spin2Processor.h"

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Spin2Processor, QOMidiPacketProcessor) {}

bool Spin2Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (!isNoteType(type)) return QOMidiPacketProcessor::processEvent(event);
    const std::uint8_t data = event.data;
    if (data >= 0x41 && data <= 0x43) {
        if (data == 0x42) UserDefaults::standard().setObject(Value(event.value == 127), kMXTSplitOutput);
        if (event.value == 127) {
            m_audioMode = data;
            dismissAlert();
            if (alertTimer_) alertTimer_->invalidate();
            WeakRef<Spin2Processor> weak(this);
            alertTimer_ = Timer::scheduledTimer(kAlertDelay, false, [weak](Timer&) {
                if (auto self = weak.lock()) self->showAudioModeAlert();
            });
        }
        return true;
    }
    if (data == 0x68 && event.value == 127) {
        QOMidiEvent rewritten = event;
        rewritten.status = static_cast<std::uint8_t>(0x80 | (event.status & 15));
        rewritten.data = 0x33;
        rewritten.value = 0;
        return QOMidiPacketProcessor::processEvent(rewritten);
    }
    if ((data == 0x68 || data == 0x33) && event.value == 0) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

void Spin2Processor::showAudioModeAlert() {
    alertTimer_ = nullptr;
    if (m_audioMode == 0x43) return;
    m_audioModeAlert =
        make<Alert>(format(localizedString("spin2AudioModeTitle"), device() ? device()->displayName() : std::string()),
                    localizedString("spin2AudioModeMsg"), this, localizedString("OK"), std::vector<std::string>{});
    AlertPresenter::shared().present(m_audioModeAlert);
}

void Spin2Processor::alertViewClickedButtonAtIndex(Alert& alert, int) {
    if (&alert == m_audioModeAlert.get()) m_audioModeAlert = nullptr;
}

void Spin2Processor::dismissAlert() {
    Ref<Alert> alert = std::move(m_audioModeAlert);
    m_audioModeAlert = nullptr;
    if (alert) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
}

void Spin2Processor::teardown() {
    if (alertTimer_) alertTimer_->invalidate();
    alertTimer_ = nullptr;
}

void Spin2Processor::destroy() {
    teardown();
    dismissAlert();
    QOMidiPacketProcessor::destroy();
}

}  // namespace mixlo
