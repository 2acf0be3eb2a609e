// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FakeHidTransport.h"

namespace mixlo {

class FakeHidTransport::Connection : public HidConnection {
public:
    Connection(FakeHidTransport& transport, std::string path, std::shared_ptr<HidReportChannel> channel)
        : transport_(transport), path_(std::move(path)), channel_(std::move(channel)) {}
    ~Connection() override {
        channel_->cancel();
        transport_.closed(path_);
    }
    bool write(std::span<const std::uint8_t> report, Ref<Error>* error) override {
        return transport_.write(path_, report, error);
    }

private:
    FakeHidTransport& transport_;
    std::string path_;
    std::shared_ptr<HidReportChannel> channel_;
};

FakeHidTransport::~FakeHidTransport() = default;

void FakeHidTransport::addDevice(const HidDeviceInfo& device) {
    std::lock_guard lock(mutex_);
    nodes_[device.path].info = device;
}

void FakeHidTransport::refuseOpen(const std::string& path, const std::string& message) {
    std::lock_guard lock(mutex_);
    nodes_[path].refusal = message;
}

bool FakeHidTransport::sendInputReport(const std::string& path, std::vector<std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(path);
    if (node == nodes_.end() || !node->second.channel || node->second.failed) return false;
    return node->second.channel->postReport(std::move(report));
}

void FakeHidTransport::failRead(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(path);
    if (node == nodes_.end() || !node->second.channel || node->second.failed) return;
    node->second.failed = true;
    node->second.channel->postClose(Error::make(kErrorDomain, kReadFailed, "read error on " + path));
}

bool FakeHidTransport::isOpen(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(path);
    return node != nodes_.end() && node->second.channel != nullptr;
}

std::vector<std::vector<std::uint8_t>> FakeHidTransport::writtenReports(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(path);
    return node == nodes_.end() ? std::vector<std::vector<std::uint8_t>>{} : node->second.written;
}

std::size_t FakeHidTransport::openCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(path);
    return node == nodes_.end() ? 0 : node->second.opens;
}

std::vector<HidDeviceInfo> FakeHidTransport::devices(Ref<Error>*) {
    std::lock_guard lock(mutex_);
    std::vector<HidDeviceInfo> list;
    for (const auto& [path, node] : nodes_) {
        if (!node.info.path.empty()) list.push_back(node.info);
    }
    return list;
}

std::unique_ptr<HidConnection> FakeHidTransport::open(const HidDeviceInfo& device,
                                                      HidReportChannel::ReportHandler onReport,
                                                      HidReportChannel::CloseHandler onClose, Ref<Error>* error) {
    std::lock_guard lock(mutex_);
    const auto node = nodes_.find(device.path);
    const bool listed = node != nodes_.end() && !node->second.info.path.empty();
    if (!listed || !node->second.refusal.empty() || node->second.channel) {
        if (error) {
            *error = Error::make(kErrorDomain, kOpenFailed,
                                 !listed                ? "no HID device at " + device.path
                                 : node->second.channel ? device.path + " is already open"
                                                        : node->second.refusal);
        }
        return nullptr;
    }
    node->second.channel = std::make_shared<HidReportChannel>(std::move(onReport), std::move(onClose));
    node->second.failed = false;
    ++node->second.opens;
    return std::make_unique<Connection>(*this, device.path, node->second.channel);
}

void FakeHidTransport::closed(const std::string& path) {
    std::lock_guard lock(mutex_);
    nodes_[path].channel = nullptr;
}

bool FakeHidTransport::write(const std::string& path, std::span<const std::uint8_t> report, Ref<Error>* error) {
    std::lock_guard lock(mutex_);
    Node& node = nodes_[path];
    if (node.failed) {
        if (error) *error = Error::make(kErrorDomain, kWriteFailed, "the HID connection has ended");
        return false;
    }
    node.written.emplace_back(report.begin(), report.end());
    return true;
}

}  // namespace mixlo
