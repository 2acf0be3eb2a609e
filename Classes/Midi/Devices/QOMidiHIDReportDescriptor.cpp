// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiHIDReportDescriptor.h"

#include <algorithm>

#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDReportDescriptor, Object) {}

QOMidiHIDReportDescriptor::QOMidiHIDReportDescriptor(std::uint8_t reportID, std::uint64_t reportSize)
    : reportID_(reportID), reportSize_(std::max<std::uint64_t>(reportSize, 1)) {}

QOMidiHIDReportDescriptor::~QOMidiHIDReportDescriptor() {
    for (const auto& element : elements_) element->setReportDescriptor(nullptr, 0);
}

Ref<QOMidiHIDReportDescriptor> QOMidiHIDReportDescriptor::reportDescriptorWithID(
    std::uint8_t reportID, std::uint64_t reportSize, std::vector<Ref<QOMidiHIDElement>> elements, Ref<Error>* error) {
    if (reportSize > kMaxReportSize) {
        if (error)
            *error =
                Error::make(kErrorDomain, kReportTooLarge,
                            format("A HID report of %u bytes is larger than %u bytes", reportSize, kMaxReportSize));
        return nullptr;
    }
    Ref<QOMidiHIDReportDescriptor> descriptor(new QOMidiHIDReportDescriptor(reportID, reportSize));
    if (!descriptor->setElements(std::move(elements), error)) return nullptr;
    return descriptor;
}

bool QOMidiHIDReportDescriptor::setElements(std::vector<Ref<QOMidiHIDElement>> elements, Ref<Error>* error) {
    for (const auto& element : elements) {
        if (element->fitsIn(reportSize_)) continue;
        if (error)
            *error = Error::make(kErrorDomain, kElementOutOfBounds,
                                 format("The HID element \"%@\" reaches past the end of report %d (%u bytes)",
                                        element->key(), static_cast<int>(reportID_), reportSize_));
        return false;
    }
    for (const auto& element : elements_) element->setReportDescriptor(nullptr, 0);
    elements_ = std::move(elements);
    for (const auto& element : elements_) element->setReportDescriptor(this, reportSize_);
    return true;
}

std::vector<std::uint8_t>& QOMidiHIDReportDescriptor::data() {
    if (data_) return *data_;
    data_.emplace(reportSize_, std::uint8_t{0});
    (*data_)[0] = reportID_;
    for (const auto& element : elements_) {
        auto* output = dynamic_cast<QOMidiHIDOutputElement*>(element.get());
        if (!output) break;
        output->setHidValue(output->defaultHidValue());
    }
    return *data_;
}

Ref<QOMidiHIDElement> QOMidiHIDReportDescriptor::elementForKey(const std::string& key) const {
    for (const auto& element : elements_)
        if (element->key() == key) return element;
    return nullptr;
}

std::vector<Ref<QOMidiHIDElement>> QOMidiHIDReportDescriptor::elementsForKeys(const std::set<std::string>& keys) const {
    std::vector<Ref<QOMidiHIDElement>> found;
    for (const auto& element : elements_)
        if (keys.contains(element->key())) found.push_back(element);
    return found;
}

}  // namespace mixlo
