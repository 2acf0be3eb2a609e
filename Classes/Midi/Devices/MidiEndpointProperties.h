// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/midi/MidiEndpoint.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The small memory kept for a MIDI endpoint across runs (the file chosen for
// a controller, the newest built-in file offered, MIDI clock). No MIDI system
// here keeps properties with the hardware, so the values live in the standard
// user defaults under "<client name>:<display name>.<key>" ("<display
// name>.<key>" for an endpoint without a client name). A value stored under
// the bare display name is read when the endpoint has none of its own, and
// removed with it; writes go to the endpoint's own key only. An endpoint
// without a display name has no key: reads give none or 0 and writes store
// nothing. Reads check the stored type. Main thread.
namespace MidiEndpointProperties {

std::optional<std::string> userDefaultsKey(const MidiEndpoint& endpoint, std::string_view key);

std::optional<std::string> stringProperty(const MidiEndpoint& endpoint, std::string_view key);
std::optional<Dictionary> dictionaryProperty(const MidiEndpoint& endpoint, std::string_view key);
// The stored integer, else 0.
std::int64_t integerProperty(const MidiEndpoint& endpoint, std::string_view key);

void setStringProperty(const MidiEndpoint& endpoint, std::string_view key, const std::string& value);
void setDictionaryProperty(const MidiEndpoint& endpoint, std::string_view key, const Dictionary& value);
void setIntegerProperty(const MidiEndpoint& endpoint, std::string_view key, std::int64_t value);
void removeProperty(const MidiEndpoint& endpoint, std::string_view key);

}  // namespace MidiEndpointProperties
}  // namespace mixlo
