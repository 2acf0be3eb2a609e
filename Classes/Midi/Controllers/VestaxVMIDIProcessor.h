// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class QOMidiDevice;

// The VMIDI multiplexer: asks every few seconds which controller sits behind
// it, and gives that controller a device of its own (on the multiplexer's
// ports, with the mapping file of the id it answers), registered with the
// device manager while it lasts. Another id replaces the device; the same
// id keeps it.
class VestaxVMIDIProcessor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(VestaxVMIDIProcessor)
public:
    static constexpr double kCheckInterval = 5.0;
    static constexpr const char* kConnectedDeviceName = "VMIDI connected device";

    void setup() override;
    void teardown() override;
    // Sends the identity request.
    void onCheckConnectedDevice();
    bool processEvent(const QOMidiEvent& event) override;
    void destroy() override;
    QOMidiDevice* currentDevice() const { return m_currentDevice.get(); }

private:
    void connectDevice(std::uint64_t usbId);
    void dropCurrentDevice();

    Ref<Timer> m_deviceCheckTimer;
    Ref<QOMidiDevice> m_currentDevice;
};

}  // namespace mixlo
