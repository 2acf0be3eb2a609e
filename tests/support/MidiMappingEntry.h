// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"

namespace mixlo::test {

// One entry of a mapping file's "controls" or "outputs" list.
inline Value controlEntry(int channel, int type, int data, const char* keyPath, Dictionary more = {}) {
    Dictionary d{{"midiChannel", Value(channel)},
                 {"midiMessageType", Value(type)},
                 {"midiData", Value(data)},
                 {"keyPath", Value(keyPath)}};
    for (const auto& [k, v] : more) d.set(k, v);
    return Value(d);
}

}  // namespace mixlo::test
