// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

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

}  // namespace mixlo::test
