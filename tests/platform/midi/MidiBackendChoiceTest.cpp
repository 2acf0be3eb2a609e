// SPDX-License-Identifier: GPL-3.0-or-later
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/midi/AlsaSequencerInfo.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/RtMidiBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// What the process writes to its standard error while `call` runs.
template <class F>
std::string stderrOf(F&& call) {
    TempFolder folder;
    const std::string path = folder.path() + "/stderr";
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* file = std::fopen(path.c_str(), "w");
    ::dup2(::fileno(file), 2);
    call();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Choice {
    const char* api;      // MIXLO_MIDI_API, or null for none
    const char* backend;  // the back end's name, or null for none
    std::vector<std::string> lines;
};

// Here no JACK server answers under the test's name, and (on machines
// without a sequencer device) the ALSA sequencer does not open: the library's
// own complaints must not reach stderr, and one line says what happened.
TEST(MidiBackendChoice, FollowsTheEnvironmentAndSaysOnceWhenThereIsNoMidiSystem) {
    ::setenv("JACK_DEFAULT_SERVER", ("mixlo-absent-" + std::to_string(::getpid())).c_str(), 1);
    const bool alsa = AlsaSequencerInfo::deviceOpens();
    const std::string noSystem =
        "Warning: MIDI: no JACK server answers and the ALSA sequencer does not open; no MIDI ports";
    const std::string noJack =
        "Warning: MIDI: No JACK server \"mixlo-absent-" + std::to_string(::getpid()) + "\" answers; no MIDI ports";
    std::vector<Choice> choices = {
        {"none", nullptr, {}},
        {"virtual", "virtual", {}},
        {"jack", nullptr, {noJack}},
    };
    if (alsa) {
        choices.push_back({nullptr, "alsa", {}});
    } else {
        choices.push_back({nullptr, nullptr, {noSystem}});
        choices.push_back(
            {"ALSA",
             nullptr,
             {"Warning: MIDI: MIXLO_MIDI_API=ALSA is not jack, alsa, virtual or none (ignored)", noSystem}});
        choices.push_back(
            {"alsa", nullptr, {"Warning: MIDI: The ALSA sequencer (/dev/snd/seq) does not open; no MIDI ports"}});
    }
    for (const auto& c : choices) {
        if (c.api)
            ::setenv("MIXLO_MIDI_API", c.api, 1);
        else
            ::unsetenv("MIXLO_MIDI_API");
        test::LogCapture log;
        std::unique_ptr<MidiBackend> backend;
        const std::string errors = stderrOf([&] { backend = MidiBackend::makeDefault(); });
        EXPECT_EQ(backend ? backend->name() : "none", c.backend ? c.backend : "none") << (c.api ? c.api : "unset");
        EXPECT_EQ(log.lines, c.lines) << (c.api ? c.api : "unset");
        EXPECT_EQ(errors, "") << (c.api ? c.api : "unset");
    }
    ::unsetenv("MIXLO_MIDI_API");
}

// The one test that needs the sequencer's kernel device; no package provides it.
TEST(AlsaMidi, ListsAnotherClientsPortsUnderItsClientNumber) {
    if (!AlsaSequencerInfo::deviceOpens())
        GTEST_SKIP() << "/dev/snd/seq does not open here: the ALSA sequencer's kernel device is missing";
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Alsa, &error);
    ASSERT_TRUE(backend) << error->localizedDescription();
    snd_seq_t* seq = nullptr;
    ASSERT_EQ(snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(seq, "ALSA test controller");
    const unsigned type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
    ASSERT_GE(snd_seq_create_simple_port(seq, "ctl out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, type), 0);
    ASSERT_GE(snd_seq_create_simple_port(seq, "ctl in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, type), 0);
    const std::string client = std::to_string(snd_seq_client_id(seq));
    backend->restart();
    auto find = [&](const std::vector<Ref<MidiEndpoint>>& list, const char* name) -> Ref<MidiEndpoint> {
        for (const auto& e : list)
            if (e->displayName() == name) return e;
        return nullptr;
    };
    Ref<MidiEndpoint> source = find(backend->sources(), "ctl out");
    Ref<MidiEndpoint> destination = find(backend->destinations(), "ctl in");
    snd_seq_close(seq);
    ASSERT_TRUE(source);
    ASSERT_TRUE(destination);
    EXPECT_EQ(source->entity(), client);
    EXPECT_EQ(destination->entity(), client);
    EXPECT_EQ(source->clientName(), "ALSA test controller");
    EXPECT_EQ(source->usbID(), 0u);  // a program's client has no card
    backend->restart();
    EXPECT_FALSE(source->isOnline());
}

}  // namespace
}  // namespace mixlo
