// SPDX-License-Identifier: GPL-3.0-or-later
// Reads bytes as a MIDI source's settings, packets and waits (see
// MidiParserFuzzInput.h) and checks every event the parser makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/MidiParserFuzzInput.h"
#include "platform/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    mixlo::fuzz::runMidiParserInput(bytes, size);
    return 0;
}

// The parser's warnings (bad settings, long SysEx) would flood the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mixlo::setLogSink([](const std::string&) {});
    return 0;
}
