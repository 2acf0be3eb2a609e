// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiHIDDefinition.h"

#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDDefinition, Object) {}

void QOMidiHIDDefinition::setInputReportDescriptors(Descriptors descriptors) {
    if (descriptors == inputReportDescriptors_) return;
    inputReportDescriptors_ = std::move(descriptors);
    if (!inputReportDescriptors_.empty() && !outputReportDescriptors_.empty()) assignOutputElements();
}

void QOMidiHIDDefinition::setOutputReportDescriptors(Descriptors descriptors) {
    if (descriptors == outputReportDescriptors_) return;
    outputReportDescriptors_ = std::move(descriptors);
    if (!outputReportDescriptors_.empty() && !inputReportDescriptors_.empty()) assignOutputElements();
}

void QOMidiHIDDefinition::assignOutputElements() {
    for (const auto& descriptor : inputReportDescriptors_)
        for (const auto& element : descriptor->elements())
            if (auto* input = dynamic_cast<QOMidiHIDInputElement*>(element.get()))
                input->setOutputElement(Ref<QOMidiHIDOutputElement>(
                    dynamic_cast<QOMidiHIDOutputElement*>(outputElementForKey(input->key()).get())));
}

Ref<QOMidiHIDElement> QOMidiHIDDefinition::elementForKey(const std::string& key, const Descriptors& descriptors) {
    for (const auto& descriptor : descriptors)
        if (Ref<QOMidiHIDElement> element = descriptor->elementForKey(key)) return element;
    return nullptr;
}

QOMidiHIDDefinition::Elements QOMidiHIDDefinition::elementsForKeys(const std::set<std::string>& keys,
                                                                   const Descriptors& descriptors) {
    Elements found;
    for (const auto& descriptor : descriptors)
        for (const auto& element : descriptor->elementsForKeys(keys)) found.push_back(element);
    return found;
}

Ref<QOMidiHIDReportDescriptor> QOMidiHIDDefinition::reportDescriptorWithID(std::uint8_t reportID,
                                                                           const Descriptors& descriptors) {
    for (const auto& descriptor : descriptors)
        if (descriptor->reportID() == reportID) return descriptor;
    return nullptr;
}

Ref<QOMidiHIDElement> QOMidiHIDDefinition::inputElementForKey(const std::string& key) const {
    return elementForKey(key, inputReportDescriptors_);
}
QOMidiHIDDefinition::Elements QOMidiHIDDefinition::inputElementsForKeys(const std::set<std::string>& keys) const {
    return elementsForKeys(keys, inputReportDescriptors_);
}
Ref<QOMidiHIDReportDescriptor> QOMidiHIDDefinition::inputReportDescriptorWithID(std::uint8_t reportID) const {
    return reportDescriptorWithID(reportID, inputReportDescriptors_);
}
Ref<QOMidiHIDElement> QOMidiHIDDefinition::outputElementForKey(const std::string& key) const {
    return elementForKey(key, outputReportDescriptors_);
}
QOMidiHIDDefinition::Elements QOMidiHIDDefinition::outputElementsForKeys(const std::set<std::string>& keys) const {
    return elementsForKeys(keys, outputReportDescriptors_);
}
Ref<QOMidiHIDReportDescriptor> QOMidiHIDDefinition::outputReportDescriptorWithID(std::uint8_t reportID) const {
    return reportDescriptorWithID(reportID, outputReportDescriptors_);
}

}  // namespace mixlo
