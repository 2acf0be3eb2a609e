// SPDX-License-Identifier: GPL-3.0-or-later
// The HID side of a device: the connection to the HID device of its USB id,
// input reports turned into events, output reports written when they change.
#include <algorithm>

#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

void QOMidiDevice::openHID() {
    if (!hidDefinition_ || hidConnection_) return;
    const std::uint64_t usbId = USBID();
    // A wider id (behind a multiplexer) names no USB device.
    if (usbId == 0 || usbId > 0xFFFFFFFFu) return;
    HidTransport& transport = HidTransport::shared();
    Ref<Error> error;
    const auto list = transport.devices(&error);
    if (error) log("Warning: HID devices could not be listed for %@: %@", displayName(), error->localizedDescription());
    const auto found = std::find_if(list.begin(), list.end(), [usbId](const HidDeviceInfo& d) {
        return d.vendorId == usbId >> 16 && d.productId == (usbId & 0xFFFF);
    });
    if (found == list.end()) return;
    WeakRef<QOMidiDevice> weak(this);
    hidConnection_ = transport.open(
        *found,
        [weak](std::vector<std::uint8_t> report) {
            if (auto self = weak.lock()) self->hidReportReceived(report);
        },
        [weak](const Ref<Error>& ended) {
            if (auto self = weak.lock()) self->hidConnectionEnded(ended);
        },
        &error);
    if (!hidConnection_) {
        // Typically a node the user may not open: said once per node, not at every reload.
        if (hidOpenWarnings_.insert(found->path).second) {
            log("Warning: the HID device %@ of %@ could not be opened: %@", found->path, displayName(),
                error ? error->localizedDescription() : std::string("unknown error"));
        }
        return;
    }
    setHidActive(true);
}

void QOMidiDevice::closeHID() {
    hidConnection_.reset();
    lastHidReport_.clear();
    firstHidReportNs_.reset();
    changedHidReports_.clear();
    writtenHidReports_.clear();
    setHidActive(false);
}

void QOMidiDevice::hidConnectionEnded(const Ref<Error>& error) {
    log("Warning: the HID device of %@ was closed: %@", displayName(),
        error ? error->localizedDescription() : std::string("unknown error"));
    closeHID();
}

void QOMidiDevice::hidReportReceived(const std::vector<std::uint8_t>& report) {
    lastHidReport_ = report;
    if (report.empty() || !isEnabled() || !processor_ || !hidDefinition_) return;
    const Ref<QOMidiHIDReportDescriptor> descriptor = hidDefinition_->inputReportDescriptorWithID(report[0]);
    if (!descriptor) return;
    const std::uint64_t now = hostTimeNanoseconds();
    if (!firstHidReportNs_) firstHidReportNs_ = now;
    // Handling an event may replace the processor or the definition: work on what this report found.
    const Ref<QOMidiPacketProcessor> processor = processor_;
    const auto elements = descriptor->elements();
    for (const Ref<QOMidiHIDElement>& element : elements) {
        auto* input = dynamic_cast<QOMidiHIDInputElement*>(element.get());
        if (!input) continue;
        const std::int32_t type = input->midiMessageType();
        if (type < 0) continue;
        const std::optional<double> value = input->midiValueForHidReport(report);
        if (!value) continue;
        QOMidiEvent event;
        event.time = static_cast<double>(now - *firstHidReportNs_) / 1e9;
        event.hidElement = element;
        event.value = *value;
        event.status = static_cast<std::uint8_t>(0x80 | (type << 4));
        event.data = 0;
        processor->processEvent(event);
    }
}

std::int64_t QOMidiDevice::readHIDData(std::span<std::uint8_t> buffer) const {
    if (!hidConnection_) return -1;
    const std::size_t n = std::min(buffer.size(), lastHidReport_.size());
    std::copy_n(lastHidReport_.begin(), n, buffer.begin());
    return static_cast<std::int64_t>(n);
}

void QOMidiDevice::writeHIDData(std::span<const std::uint8_t> report) {
    if (!hidConnection_) return;
    Ref<Error> error;
    // A failed connection also ends through its close handler; this says why the report was lost.
    if (!hidConnection_->write(report, &error))
        log("Warning: a HID report was not written to %@: %@", displayName(), error->localizedDescription());
}

Ref<QOMidiHIDElement> QOMidiDevice::hidElementForKey(const std::string& key, bool output) const {
    if (!hidDefinition_) return nullptr;
    return output ? hidDefinition_->outputElementForKey(key) : hidDefinition_->inputElementForKey(key);
}

void QOMidiDevice::sendHIDValue(QOMidiHIDElement& element, double midiValue) {
    auto* output = dynamic_cast<QOMidiHIDOutputElement*>(&element);
    QOMidiHIDReportDescriptor* report = output ? output->reportDescriptor() : nullptr;
    if (!report || !hidDefinition_) return;
    report->data();  // the buffer, with its defaults, before the first value goes in
    output->setMidiValue(midiValue);
    changedHidReports_.insert(report);
    if (hidWriteQueued_) return;
    // Many outputs change together (a deck loads, a page flips): one write per report and turn.
    hidWriteQueued_ = true;
    WeakRef<QOMidiDevice> weak(this);
    RunLoop::main().dispatchAsync([weak] {
        if (auto self = weak.lock()) self->writeChangedHIDReports();
    });
}

void QOMidiDevice::writeChangedHIDReports() {
    hidWriteQueued_ = false;
    if (!hidDefinition_) return;
    for (const Ref<QOMidiHIDReportDescriptor>& descriptor : hidDefinition_->outputReportDescriptors()) {
        if (!changedHidReports_.contains(descriptor.get())) continue;
        const std::vector<std::uint8_t>& data = descriptor->data();
        std::vector<std::uint8_t>& written = writtenHidReports_[descriptor.get()];
        if (data == written) continue;
        written = data;
        writeHIDData(data);
    }
    changedHidReports_.clear();
}

}  // namespace mixlo
