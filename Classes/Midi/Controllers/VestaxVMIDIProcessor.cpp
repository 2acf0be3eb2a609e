// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VestaxVMIDIProcessor.h"

#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VestaxVMIDIProcessor, QOMidiPacketProcessor) {}

void VestaxVMIDIProcessor::setup() {
    if (m_deviceCheckTimer) m_deviceCheckTimer->invalidate();
    WeakRef<VestaxVMIDIProcessor> weak(this);
    m_deviceCheckTimer = Timer::scheduledTimer(kCheckInterval, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->onCheckConnectedDevice();
    });
    onCheckConnectedDevice();
}

void VestaxVMIDIProcessor::teardown() {
    if (m_deviceCheckTimer) m_deviceCheckTimer->invalidate();
    m_deviceCheckTimer = nullptr;
}

void VestaxVMIDIProcessor::onCheckConnectedDevice() {
    static constexpr std::uint8_t kIdentityRequest[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    if (QOMidiPacketSender* sender = packetSender()) sender->sendSysex(kIdentityRequest, sizeof kIdentityRequest);
}

bool VestaxVMIDIProcessor::processEvent(const QOMidiEvent& event) {
    if (messageTypeOf(event) == 7 && event.object.kind() == Value::Kind::Data) {
        const Data& bytes = event.object.dataValue();
        if (bytes.size() >= 11 && bytes[3] == 0x06 && bytes[4] == 0x02) {
            // Five 7-bit groups: 35 bits, which a 32-bit id would alias.
            std::uint64_t id = 0;
            for (std::size_t i = 5; i <= 9; ++i) id = id << 7 | (bytes[i] & 0x7F);
            if (!m_currentDevice || m_currentDevice->USBID() != id) connectDevice(id);
        }
    }
    return QOMidiPacketProcessor::processEvent(event);
}

void VestaxVMIDIProcessor::connectDevice(std::uint64_t usbId) {
    dropCurrentDevice();
    auto* own = dynamic_cast<QOMidiDevice*>(device());
    if (!own) return;
    auto connected = make<QOMidiDevice>(own->midiSourceEndpoint(), own->midiDestinationEndpoint());
    connected->setUSBID(usbId);
    connected->setDisplayName(kConnectedDeviceName);
    Ref<QOMidiController> manager = QOMidiController::sharedMidiController();
    Ref<QOMidiConfiguration> configuration = manager ? manager->preferredConfigurationForDevice(*connected) : nullptr;
    if (!configuration) configuration = QOMidiConfiguration::initWithDevice(connected->displayName(), usbId);
    if (own->configuration() && configuration->isEqual(*own->configuration())) {
        log("Error: found invalid configuration for device connected via VMIDI: %@", configuration->name());
        return;
    }
    connected->setConfiguration(configuration);
    QOMidiController::logAddedController(*connected);
    m_currentDevice = connected;
    // Known to the manager, so to the MIDI clock and the device screens.
    if (manager) manager->addMidiDevice(connected);
}

void VestaxVMIDIProcessor::dropCurrentDevice() {
    Ref<QOMidiDevice> current = std::move(m_currentDevice);
    m_currentDevice = nullptr;
    if (!current) return;
    if (Ref<QOMidiController> manager = QOMidiController::sharedMidiController()) manager->removeMidiDevice(current);
    current->destroy();
}

void VestaxVMIDIProcessor::destroy() {
    teardown();
    dropCurrentDevice();
    QOMidiPacketProcessor::destroy();
}

}  // namespace mixlo
