// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>

#include "platform/midi/HidTransport.h"

namespace mixlo {

// HID devices inside the process, for tests: the test lists devices, sends
// their input reports (from any thread, through the same main-queue channel
// as a real connection), makes reads fail, refuses opens and reads the
// reports written to each device.
class FakeHidTransport : public HidTransport {
public:
    ~FakeHidTransport() override;

    // Test side, any thread.
    void addDevice(const HidDeviceInfo& device);
    // Opening the device at `path` fails with this message, as for a node the user may not open.
    void refuseOpen(const std::string& path, const std::string& message);
    // False when the device is not open or the report was dropped.
    bool sendInputReport(const std::string& path, std::vector<std::uint8_t> report);
    // The open connection to `path` ends with a read error.
    void failRead(const std::string& path);
    bool isOpen(const std::string& path) const;
    std::vector<std::vector<std::uint8_t>> writtenReports(const std::string& path) const;
    std::size_t openCount(const std::string& path) const;

    std::vector<HidDeviceInfo> devices(Ref<Error>* error = nullptr) override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo& device, HidReportChannel::ReportHandler onReport,
                                        HidReportChannel::CloseHandler onClose, Ref<Error>* error = nullptr) override;

private:
    class Connection;
    struct Node {
        HidDeviceInfo info;
        std::string refusal;
        std::shared_ptr<HidReportChannel> channel;  // while open
        std::vector<std::vector<std::uint8_t>> written;
        std::size_t opens = 0;
        bool failed = false;
    };
    void closed(const std::string& path);
    bool write(const std::string& path, std::span<const std::uint8_t> report, Ref<Error>* error);

    mutable std::mutex mutex_;
    std::map<std::string, Node> nodes_;
};

}  // namespace mixlo
