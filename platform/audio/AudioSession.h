#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace mixlo {

// The engine's session with the audio system: the rate and slice sizes, the
// device the graph plays through, and route changes.
//
// The device is chosen by `MIXLO_AUDIO_DEVICE` in the environment, else the
// user default "MXAudioDevice": "null" (no sound card), "jack", "alsa",
// "default", or part of a device's name. With neither, or when the named
// device is not there: JACK when a JACK server answers, else the system's
// default output device, else the null device.
//
// A change of device posts "MXAudioSessionRouteChangeNotification" on the
// main thread (user information: "previousDevice", "device" names).
class AudioSession : public Object {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    static constexpr const char* kDeviceDefaultsKey = "MXAudioDevice";
    static constexpr const char* kRouteChangeNotification = "MXAudioSessionRouteChangeNotification";

    static AudioSession& sharedInstance();

    double sampleRate() const { return kSessionSampleRate; }
    std::uint32_t maximumFramesPerSlice() const { return kMaxFramesPerSlice; }
    // The I/O buffer: 128 frames unless set (a wireless route wants 1024); 16 to 4096.
    std::uint32_t ioBufferFrames() const { return ioBufferFrames_; }
    void setIOBufferFrames(std::uint32_t frames);

    // The device the rules above pick; never null.
    Ref<AudioDevice> chooseDevice() const;
    // True when a JACK server (the one JACK_DEFAULT_SERVER names, else the default) answers.
    static bool jackServerAnswers();

    const Ref<AudioDevice>& device() const { return device_; }
    void setDevice(const Ref<AudioDevice>& device);
    // Output channels of the current route (2 without a device).
    std::uint32_t outputChannelCount() const;

private:
    std::uint32_t ioBufferFrames_ = kIOBufferFrames;
    Ref<AudioDevice> device_;
};

}  // namespace mixlo
