// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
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

// "b0 07 64", as jack_midi_dump writes a message.
inline std::string hex(const Bytes& message) {
    std::string out;
    for (std::uint8_t b : message) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x", b);
        out += (out.empty() ? "" : " ") + std::string(two);
    }
    return out;
}

inline std::string hex(const std::vector<Bytes>& messages) {
    std::string out;
    for (const auto& m : messages) out += hex(m) + "\n";
    return out;
}

// The (last) port connected to `port` in a `jack_lsp -c` listing; empty when none.
inline std::string connectedPort(const std::string& listing, const std::string& port) {
    std::istringstream lines(listing);
    std::string found;
    bool underPort = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ')
            underPort = line == port;
        else if (underPort)
            found = line.substr(line.find_first_not_of(' '));
    }
    return found;
}

// Starts `jack_midi_dump -a` (into `log`) as an independent reader of the
// port of ours that feeds a scripted controller's `inPort`; it reads from
// when this returns.
inline void dumpOurPortInto(const JackTestServer& server, const std::string& inPort, const std::string& log,
                            std::optional<ChildGuard>& dump) {
    const std::string ourPort = connectedPort(server.ports("-c"), inPort);
    ASSERT_EQ(ourPort.rfind(RtMidiBackend::kClientName, 0), 0u) << server.ports("-c");
    dump.emplace(spawnProcess({"jack_midi_dump", "-a", "dump"}, {log, "", true}));
    ASSERT_GT(dump->pid(), 0);
    ASSERT_TRUE(waitFor([&] { return server.ports().find("dump:input") != std::string::npos; }, kArrivalSeconds));
    ASSERT_EQ(std::system(("jack_connect '" + ourPort + "' dump:input").c_str()), 0);
    ASSERT_TRUE(
        waitFor([&] { return server.ports("-c").find("   dump:input") != std::string::npos; }, kArrivalSeconds));
}

inline bool contains(const std::vector<Bytes>& list, const Bytes& bytes) {
    return std::find(list.begin(), list.end(), bytes) != list.end();
}

// The controller sends `send` and waits for `expected` to come back. A loaded
// machine makes JACK miss cycles, whose events are lost on the way: the
// exchange is tried up to three times.
inline bool exchange(JackMidiController& controller, const Bytes& send, const Bytes& expected,
                     double seconds = kArrivalSeconds) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::size_t before = controller.received().size();
        if (!controller.schedule(send)) return false;
        if (waitFor([&] { return contains(receivedSince(controller, before), expected); }, seconds)) return true;
    }
    return false;
}

}  // namespace mixlo::test
