// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <utility>

namespace mixlo {

// The controller bar shown for a controller, by its USB id.
inline constexpr std::pair<std::uint32_t, const char*> kMXTMidiBarClassesByUSBID[] = {
    {0x08E401A0, "MXTMidiBar3FXViewController"}, {0x2B730010, "MXTMidiBar3FXViewController"},
    {0x26AD8893, "MXTMidiBar2FXViewController"}, {0x26AD65A2, "MXTMidiBar1FXViewController"},
    {0x26AD8EB6, "MXTMidiBar3FXViewController"},
};

void registerMidiBarClasses();

}  // namespace mixlo
