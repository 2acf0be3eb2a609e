// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/HidapiTransport.h"

#include <hidapi/hidapi.h>

#include <deque>
#include <mutex>
#include <thread>

#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

// How long a read waits for a report before the thread looks at queued writes and at `stop`.
constexpr int kReadTimeoutMs = 10;
// Writes the device has not taken yet; beyond this the oldest go, as a
// controller only shows its newest state.
constexpr std::size_t kMaxQueuedWrites = 64;

std::string utf8FromWide(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) appendUtf8(out, static_cast<std::uint32_t>(*text));
    return out;
}

std::string hidapiMessage(hid_device* device) {
    const std::string text = utf8FromWide(hid_error(device));
    return text.empty() ? std::string("unknown hidapi error") : text;
}

class HidapiConnection : public HidConnection {
public:
    HidapiConnection(hid_device* device, std::shared_ptr<HidReportChannel> channel)
        : device_(device), channel_(std::move(channel)) {
        thread_ = std::thread([this] { serve(); });
    }

    ~HidapiConnection() override {
        channel_->cancel();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        thread_.join();
        hid_close(device_);
    }

    bool write(std::span<const std::uint8_t> report, Ref<Error>* error) override {
        std::lock_guard lock(mutex_);
        if (failed_ || report.empty() || report.size() > HidTransport::kMaxReportSize) {
            if (error) {
                *error = Error::make(HidTransport::kErrorDomain, HidTransport::kWriteFailed,
                                     failed_ ? "the HID connection has ended" : "the HID report has no valid size");
            }
            return false;
        }
        if (writes_.size() == kMaxQueuedWrites) writes_.pop_front();
        writes_.emplace_back(report.begin(), report.end());
        return true;
    }

private:
    // The connection's thread: the only one that touches the device.
    void serve() {
        std::vector<std::uint8_t> buffer(HidTransport::kMaxReportSize);
        std::deque<std::vector<std::uint8_t>> writes;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                writes.swap(writes_);
            }
            for (const auto& report : writes) {
                if (hid_write(device_, report.data(), report.size()) < 0) {
                    fail(HidTransport::kWriteFailed);
                    return;
                }
            }
            writes.clear();
            const int n = hid_read_timeout(device_, buffer.data(), buffer.size(), kReadTimeoutMs);
            if (n < 0) {
                fail(HidTransport::kReadFailed);
                return;
            }
            if (n > 0) channel_->postReport(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n));
        }
    }

    void fail(HidTransport::ErrorCode code) {
        auto error = Error::make(HidTransport::kErrorDomain, code, hidapiMessage(device_));
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
        }
        channel_->postClose(std::move(error));
    }

    hid_device* device_;
    std::shared_ptr<HidReportChannel> channel_;
    std::mutex mutex_;
    std::deque<std::vector<std::uint8_t>> writes_;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace

HidapiTransport::~HidapiTransport() {
    if (initialized_) hid_exit();
}

bool HidapiTransport::initialize(Ref<Error>* error) {
    if (!initialized_) initialized_ = hid_init() == 0;
    if (!initialized_ && error) {
        *error = Error::make(kErrorDomain, kListFailed, "hidapi did not start: " + hidapiMessage(nullptr));
    }
    return initialized_;
}

std::vector<HidDeviceInfo> HidapiTransport::devices(Ref<Error>* error) {
    std::vector<HidDeviceInfo> list;
    if (!initialize(error)) return list;
    // No list at all is how hidapi says there is no device.
    hid_device_info* all = hid_enumerate(0, 0);
    for (const hid_device_info* d = all; d; d = d->next) {
        list.push_back({d->vendor_id, d->product_id, d->path ? d->path : "", utf8FromWide(d->product_string)});
    }
    hid_free_enumeration(all);
    return list;
}

std::unique_ptr<HidConnection> HidapiTransport::open(const HidDeviceInfo& device,
                                                     HidReportChannel::ReportHandler onReport,
                                                     HidReportChannel::CloseHandler onClose, Ref<Error>* error) {
    if (!initialize(error)) return nullptr;
    // Paths come from hidapi's own list: it leaks a small record when given
    // a node that opens but is no hidraw device.
    hid_device* handle = hid_open_path(device.path.c_str());
    if (!handle) {
        if (error) *error = Error::make(kErrorDomain, kOpenFailed, hidapiMessage(nullptr));
        return nullptr;
    }
    return std::make_unique<HidapiConnection>(
        handle, std::make_shared<HidReportChannel>(std::move(onReport), std::move(onClose)));
}

}  // namespace mixlo
