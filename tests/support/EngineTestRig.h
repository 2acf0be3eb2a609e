// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {

// A profile folder of the test's own (documents, defaults, caches), with the
// application's registered defaults and this thread as the main thread.
class EngineTestHome : public TestHome {
public:
    EngineTestHome();
};

// A device that claims to run but never pulls: the test pulls the graph
// itself, offline, once the controller's set-up has stopped it.
class StubAudioDevice : public AudioDevice {
public:
    explicit StubAudioDevice(std::uint32_t channels) : channels_(channels) {}
    bool start(AudioRenderSource*, Ref<Error>*) override { return running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    std::string name() const override { return "stub"; }
    std::uint32_t outputChannelCount() const override { return channels_; }
    std::uint32_t bufferFrames() const override { return kIOBufferFrames; }

private:
    std::uint32_t channels_;
    bool running_ = false;
};

// Puts the shared model back to rest: decks stopped, crossfader centred with
// deck 1 on side 1 and deck 2 on side 2, no pre-cue, microphone off, full master volume.
void resetModel();

}  // namespace mixlo::test
