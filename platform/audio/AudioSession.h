// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputRouter.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The engine's session with the audio system: the rate and slice sizes, the
// device the graph plays through, and route changes.
//
// The device is chosen by `MIXLO_AUDIO_DEVICE` in the environment, else the
// preferred device the engine sets: "null" (no sound card), "jack", "alsa",
// "default", or part of a sound card's name. With neither, or when the named
// device is not there: JACK when a JACK server at the session rate answers
// (the engine as a client of its own), else the system's default output
// device (through PortAudio), else the null device.
//
// A change of device posts kRouteChangeNotification on the
// main thread (user information: "previousDevice", "device" names) and logs
// one line naming the device.
//
// While watched, a device that goes away (its server shuts down, its card
// disappears) is replaced by the next one in that order, and a session that
// fell back from JACK returns to it once a server answers again. On a device
// that routes its outputs (JACK) the watch also compares the route's ports
// with those it saw last: a port plugged in or out is a route change too
// (the same device in both names), and on JACK one that changes how many
// outputs the engine's client should have opens a new JACK device. The watch
// is a timer on the main run loop; the render thread takes no part in it.
// The look for a JACK server while off JACK (a client opened and closed,
// some milliseconds) runs on a worker thread of its own, so that frames on
// the main thread do not wait for it; its answer comes back to the main run
// loop, which takes the server when the session still wants it.
class AudioSession : public Object {
    MIXLO_OBJECT(AudioSession)
public:
    static constexpr const char* kRouteChangeNotification = "AudioSessionRouteChangeNotification";

    static AudioSession& sharedInstance();

    double sampleRate() const { return kSessionSampleRate; }
    std::uint32_t maximumFramesPerSlice() const { return kMaxFramesPerSlice; }
    // The I/O buffer: 128 frames unless set (a wireless route wants 1024); 16 to 4096.
    std::uint32_t ioBufferFrames() const { return ioBufferFrames_; }
    void setIOBufferFrames(std::uint32_t frames);

    // The choice used when the environment names none; empty for none.
    void setPreferredDevice(std::string choice) { preferredDevice_ = std::move(choice); }
    const std::string& preferredDevice() const { return preferredDevice_; }

    // The sound cards a user can pick, by name (PortAudio's output devices).
    static std::vector<std::string> outputDeviceNames();
    // Makes `choice` the preferred device and, unless the environment names
    // one, moves to the device the rules now pick when that is another one.
    void switchToPreferredDevice(std::string choice);

    // The device the rules above pick, one that opens now; never null.
    Ref<AudioDevice> chooseDevice() const;
    // True when a JACK server (the one JACK_DEFAULT_SERVER names, else the default) answers.
    static bool jackServerAnswers();

    const Ref<AudioDevice>& device() const { return device_; }
    void setDevice(const Ref<AudioDevice>& device);
    // The route's ports on a device that routes its outputs, else none. The
    // watch compares the route with what was read here last.
    std::vector<AudioOutputPort> outputPorts();
    // Output channels of the current route (2 without a device).
    std::uint32_t outputChannelCount() const;

    // Main thread: checks the device every `interval` seconds of the run loop's clock.
    void startWatchingDevice(double interval = 0.5);
    // An answer of a look for JACK still under way is then dropped.
    void stopWatchingDevice();
    // One check: replaces a lost device; when a look for JACK is due, starts
    // it, and the session returns to JACK once its answer is back.
    void checkDevice();

    // Seconds between probes for a JACK server while off JACK.
    static constexpr double kJackProbeInterval = 2.0;

private:
    bool isOnJack() const;
    void checkRoutePorts(const AudioOutputRouter& router);
    // True while the rules would take a JACK server that answers.
    bool wantsJack() const;
    void probeForJack();
    // `jack` is the device for the server that answered, null for none the engine can use.
    void jackProbeAnswered(std::uint64_t generation, const Ref<AudioDevice>& jack);

    std::string choice() const;

    std::string preferredDevice_;
    std::uint32_t ioBufferFrames_ = kIOBufferFrames;
    Ref<AudioDevice> device_;
    Ref<Timer> watchTimer_;
    double nextJackProbe_ = 0.0;
    // Main thread: a look for JACK is under way; its answer counts only while
    // the generation is the one it started in.
    bool probingForJack_ = false;
    std::uint64_t probeGeneration_ = 0;
    std::unique_ptr<OperationQueue> probeQueue_;
    // The route's ports as last read or checked on this device; none before.
    std::optional<std::vector<AudioOutputPort>> watchedPorts_;
};

}  // namespace mixlo
