// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Classes/Midi/Devices/QOMidiHIDReportDescriptor.h"

namespace mixlo {

class QOMidiDevice;

// The reports of one HID controller model: a subclass named after the model
// ("<customClassName>HIDDefinition") declares its input and output reports in
// `load`; this base declares none. Input elements are linked to the output
// element of the same key. Main thread.
class QOMidiHIDDefinition : public Object {
    MIXLO_OBJECT(QOMidiHIDDefinition)
public:
    using Descriptors = std::vector<Ref<QOMidiHIDReportDescriptor>>;
    using Elements = std::vector<Ref<QOMidiHIDElement>>;

    explicit QOMidiHIDDefinition(QOMidiDevice* device = nullptr) : device_(device) {}
    // For a definition made by class name: the device it serves.
    void initForDevice(QOMidiDevice* device) { device_ = device; }

    // Declares the reports; called by the device right after making the definition.
    virtual void load() {}

    QOMidiDevice* device() const { return device_; }
    const Descriptors& inputReportDescriptors() const { return inputReportDescriptors_; }
    const Descriptors& outputReportDescriptors() const { return outputReportDescriptors_; }
    // Setting the same list again does nothing; otherwise, once both lists are set, the elements are linked.
    void setInputReportDescriptors(Descriptors descriptors);
    void setOutputReportDescriptors(Descriptors descriptors);
    // Every input element gets the output element of its key (or none).
    void assignOutputElements();

    static Ref<QOMidiHIDElement> elementForKey(const std::string& key, const Descriptors& inReportDescriptors);
    // Empty when no report has any of the keys.
    static Elements elementsForKeys(const std::set<std::string>& keys, const Descriptors& inReportDescriptors);
    static Ref<QOMidiHIDReportDescriptor> reportDescriptorWithID(std::uint8_t reportID,
                                                                 const Descriptors& inReportDescriptors);

    Ref<QOMidiHIDElement> inputElementForKey(const std::string& key) const;
    Elements inputElementsForKeys(const std::set<std::string>& keys) const;
    Ref<QOMidiHIDReportDescriptor> inputReportDescriptorWithID(std::uint8_t reportID) const;
    Ref<QOMidiHIDElement> outputElementForKey(const std::string& key) const;
    Elements outputElementsForKeys(const std::set<std::string>& keys) const;
    Ref<QOMidiHIDReportDescriptor> outputReportDescriptorWithID(std::uint8_t reportID) const;

private:
    QOMidiDevice* device_;  // not retained: the device owns its definition
    Descriptors inputReportDescriptors_;
    Descriptors outputReportDescriptors_;
};

}  // namespace mixlo
