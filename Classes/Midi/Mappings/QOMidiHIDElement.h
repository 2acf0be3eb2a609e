// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// An element of a controller's HID report, as the mapping records see it.
// The HID definitions that make elements come with HID support; until then
// no element exists and every "hidElementKey" of a file is kept unresolved.
class QOMidiHIDElement : public Object {
    MIXLO_OBJECT(QOMidiHIDElement)
public:
    virtual std::string key() const = 0;
    virtual std::string name() const = 0;
    virtual std::int32_t midiMessageType() const = 0;  // −1 when none
    virtual std::string controlType() const = 0;       // empty when none
    virtual Ref<QOMidiHIDElement> outputElement() const = 0;
};

}  // namespace mixlo
