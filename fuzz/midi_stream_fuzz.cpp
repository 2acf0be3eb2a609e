// SPDX-License-Identifier: GPL-3.0-or-later
// Reads bytes as a source's stream that opens a SysEx and never closes it
// (see MidiStreamFuzzInput.h) and checks what the parser makes of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/MidiStreamFuzzInput.h"
#include "platform/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    mixlo::fuzz::runMidiStreamInput(bytes, size);
    return 0;
}

// The parser's warning for each dropped SysEx would flood the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mixlo::setLogSink([](const std::string&) {});
    return 0;
}
