// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/MidiMappingEntry.h"
#include "tests/support/Processes.h"

namespace mixlo::test {

using Bytes = std::vector<std::uint8_t>;

// Writes a user mapping file for the controller whose client is `endpointName`
// into `documents`; its path.
inline std::string writeUserMapping(const std::filesystem::path& documents, const std::string& name,
                                    const std::string& endpointName, const Array& controls, const Array& outputs) {
    std::filesystem::create_directories(documents);
    const std::string path = (documents / (name + "." + kMidiMappingFileExtension)).string();
    const Dictionary file{{"endpointName", Value(endpointName)},
                          {"schemeVersion", Value(1)},
                          {"controls", Value(controls)},
                          {"outputs", Value(outputs)}};
    Ref<Error> error;
    EXPECT_TRUE(PropertyList::writeFile(Value(file), path, PropertyList::Format::XML, &error)) << path;
    return path;
}

// What arrived at the controller from index `from` on.
inline std::vector<Bytes> receivedSince(JackMidiController& controller, std::size_t from) {
    std::vector<Bytes> out;
    const auto all = controller.received();
    for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].bytes);
    return out;
}

inline bool contains(const std::vector<Bytes>& list, const Bytes& bytes) {
    return std::find(list.begin(), list.end(), bytes) != list.end();
}

// The controller sends `send` and waits for `expected` to come back. A loaded
// machine makes JACK miss cycles, whose events are lost on the way: the
// exchange is tried up to three times.
inline bool exchange(JackMidiController& controller, const Bytes& send, const Bytes& expected, double seconds = 2.0) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::size_t before = controller.received().size();
        if (!controller.schedule(send)) return false;
        if (waitFor([&] { return contains(receivedSince(controller, before), expected); }, seconds)) return true;
    }
    return false;
}

}  // namespace mixlo::test
