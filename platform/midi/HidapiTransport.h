// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/midi/HidTransport.h"

namespace mixlo {

// HID devices through hidapi's hidraw back end. Each connection has a thread
// of its own that alone touches the device: it reads input reports (posting
// them to the main queue) and writes the reports `write` queued, so the main
// thread never waits on the device. A failed read or write ends the connection.
class HidapiTransport : public HidTransport {
public:
    ~HidapiTransport() override;

    std::vector<HidDeviceInfo> devices(Ref<Error>* error = nullptr) override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo& device, HidReportChannel::ReportHandler onReport,
                                        HidReportChannel::CloseHandler onClose, Ref<Error>* error = nullptr) override;

private:
    bool initialize(Ref<Error>* error);
    bool initialized_ = false;
};

}  // namespace mixlo
