// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PhilipsM1XDJProcessor.h"

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PhilipsM1XDJProcessor, QOMidiPacketProcessor) {}

bool PhilipsM1XDJProcessor::processEvent(const QOMidiEvent& event) {
    if ((event.status & 15) != 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    if (isNoteType(type) && event.data == 0x0C) {
        m_usingBatteryPower = event.value == 0;
        if (event.value != 0) m_lowBatteryLastAlert.reset();
        return true;
    }
    if (type == 3 && event.data == 0x08) {
        const double now = RunLoop::main().clock().now();
        const bool due = !m_lowBatteryLastAlert || now - *m_lowBatteryLastAlert > kAlertInterval;
        if (m_usingBatteryPower && event.value <= 10 && due) {
            m_lowBatteryLastAlert = now;
            AlertPresenter::shared().present(make<Alert>(device() ? device()->displayName() : std::string(),
                                                         localizedString("Controller battery low.\nPlease recharge."),
                                                         nullptr, localizedString("OK"), std::vector<std::string>{}));
        }
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo
