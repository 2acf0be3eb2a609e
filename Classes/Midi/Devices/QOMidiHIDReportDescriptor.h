// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiHIDElement.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// One report of a HID controller: its id (byte 0 of the report), its size in
// bytes with that byte, and its elements, which it owns. For output it keeps
// the report's buffer, the controller's current output state. Main thread.
class QOMidiHIDReportDescriptor : public Object {
    MIXLO_OBJECT(QOMidiHIDReportDescriptor)
public:
    static constexpr const char* kErrorDomain = "QOMidiHIDErrorDomain";
    enum ErrorCode : std::int64_t { kReportTooLarge = 1, kElementOutOfBounds = 2 };
    // The largest report a HID device carries (the kernel's HID buffer).
    static constexpr std::uint64_t kMaxReportSize = 16384;

    ~QOMidiHIDReportDescriptor() override;
    // A size of 0 counts as 1. A size above kMaxReportSize, or an element
    // that reaches past the report's end, gives none and the error.
    static Ref<QOMidiHIDReportDescriptor> reportDescriptorWithID(std::uint8_t reportID, std::uint64_t reportSize,
                                                                 std::vector<Ref<QOMidiHIDElement>> elements,
                                                                 Ref<Error>* error = nullptr);

    std::uint8_t reportID() const { return reportID_; }
    std::uint64_t reportSize() const { return reportSize_; }
    const std::vector<Ref<QOMidiHIDElement>>& elements() const { return elements_; }
    // The old elements leave the report; each new one joins it. False, with
    // the error and nothing changed, when one of them reaches past the report's end.
    bool setElements(std::vector<Ref<QOMidiHIDElement>> elements, Ref<Error>* error = nullptr);

    // Made on first use: zeroes, the id in byte 0, then each leading output
    // element's default value. Later calls give the same buffer.
    std::vector<std::uint8_t>& data();
    bool hasData() const { return data_.has_value(); }

    Ref<QOMidiHIDElement> elementForKey(const std::string& key) const;
    std::vector<Ref<QOMidiHIDElement>> elementsForKeys(const std::set<std::string>& keys) const;

private:
    QOMidiHIDReportDescriptor(std::uint8_t reportID, std::uint64_t reportSize);

    std::uint8_t reportID_;
    std::uint64_t reportSize_;
    std::vector<Ref<QOMidiHIDElement>> elements_;
    std::optional<std::vector<std::uint8_t>> data_;
};

}  // namespace mixlo
