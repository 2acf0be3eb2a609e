// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

// One HID device the system lists: its USB ids, the node to open and its product name.
struct HidDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
    std::string name;
};

// Carries one connection's input reports and its end from the thread that
// reads the device to the main queue. Once the connection is closed or
// cancelled nothing more is delivered, not even what is still queued.
class HidReportChannel : public std::enable_shared_from_this<HidReportChannel> {
public:
    using ReportHandler = std::function<void(std::vector<std::uint8_t> report)>;
    using CloseHandler = std::function<void(const Ref<Error>& error)>;

    HidReportChannel(ReportHandler onReport, CloseHandler onClose)
        : onReport_(std::move(onReport)), onClose_(std::move(onClose)) {}

    // Reports waiting for the main thread beyond which new ones are dropped,
    // so a stalled main thread never lets a device fill memory.
    static constexpr int kMaxQueuedReports = 1024;

    // Any thread. False when the report was dropped.
    bool postReport(std::vector<std::uint8_t> report);
    // Any thread: the close handler runs once on the main thread, unless the
    // connection was cancelled first.
    void postClose(Ref<Error> error);
    // Main thread: nothing is delivered from now on.
    void cancel() { open_.store(false, std::memory_order_release); }
    bool isOpen() const { return open_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> open_{true};
    std::atomic<int> queued_{0};
    ReportHandler onReport_;
    CloseHandler onClose_;
};

// An open HID device. Destroying it closes the device; no handler runs after.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Main thread: queues one output report (byte 0 the report id). False,
    // with the error, once the connection has failed.
    virtual bool write(std::span<const std::uint8_t> report, Ref<Error>* error = nullptr) = 0;
};

// The HID devices of the machine. `shared()` is the process's transport:
// hidapi's unless a test installed another. Main thread.
class HidTransport {
public:
    static constexpr const char* kErrorDomain = "HidTransportErrorDomain";
    enum ErrorCode : std::int64_t { kListFailed = 1, kOpenFailed = 2, kReadFailed = 3, kWriteFailed = 4 };
    // The largest report the kernel's HID layer passes.
    static constexpr std::size_t kMaxReportSize = 16384;

    virtual ~HidTransport() = default;

    virtual std::vector<HidDeviceInfo> devices(Ref<Error>* error = nullptr) = 0;
    // Input reports and the end of the connection arrive through the handlers on the main thread.
    virtual std::unique_ptr<HidConnection> open(const HidDeviceInfo& device, HidReportChannel::ReportHandler onReport,
                                                HidReportChannel::CloseHandler onClose,
                                                Ref<Error>* error = nullptr) = 0;

    static HidTransport& shared();
    // Not owned; null brings hidapi's transport back.
    static void setShared(HidTransport* transport);
};

}  // namespace mixlo
