// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Audio/QORealTimeProcessingDelegate.h"
#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "Classes/MXAudioUnits/QOLimiter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/units/MatrixMixerUnit.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// The audio controller of the application. Its set-up (`awakeFromNib`)
// builds the whole engine in this order: session and device; the model
// decks' audio-time source; the graph with both decks (each deck mixer's
// input pulls the deck's chain, which the deck owns; deck mixer -> main mixer
// bus 0 / 1), the main matrix mixer with its model and the limiter; I/O
// buffer; multichannel output; channel map; split mode; the mixer and
// limiter bindings; the model bindings; notifications; graph start; the
// model told that audio is set up.
//
// The output has the device's channels: with more than three the cue pair
// has channels 3 and 4 of its own (the limiter limits both pairs, the main
// fader is a matrix gain and split output is switched off); with fewer the
// main fader drives the output's software volume, and pre-cueing needs split
// output. Inter-app audio routing does not exist here: its state is NO and
// its operations do nothing. Main thread.
class MXTAudioController : public QOAudioController, public AwakeFromNib {
    MIXLO_OBJECT(MXTAudioController)
public:
    // The shared controller, made on first call on the shared graph with the
    // device the session chooses.
    static MXTAudioController* sharedInstance();

    // A controller on its own graph (tests, several engines); a null device
    // lets the session choose one at set-up.
    explicit MXTAudioController(Ref<MXGraph> graph = nullptr, Ref<AudioDevice> device = nullptr);
    ~MXTAudioController() override;

    void awakeFromNib() override;

    // The main mix.
    const Ref<MXMainMixer>& mixer() const { return mainMixer_; }
    const Ref<QOLimiter>& limiter() const { return limiter_; }
    const Ref<MatrixMixerUnit>& mainMixerUnit() const { return mainMixerUnit_; }
    const Ref<OutputUnit>& outputUnit() const { return outputUnit_; }
    // 1 or 2; null for other numbers.
    Ref<MultichannelMixerUnit> deckMixerUnit(std::int32_t turntableNumber) const;
    // What the deck's effects ask when they are switched on.
    Ref<QORealTimeProcessingDelegate> realTimeProcessingDelegate(std::int32_t turntableNumber) const;
    const Ref<AudioDevice>& device() const { return device_; }

    // The sampler decks' sub-mixers (deck 1 into main bus 2, deck 2 into bus
    // 3); 1 or 2, null for other numbers.
    Ref<MultichannelMixerUnit> samplerMixerUnit(std::int32_t turntableNumber) const;

    // Also YES while a sampler pad plays.
    bool isAnythingPlaying() override;
    float currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus) override;
    float currentMeteringValueForOutputChannel(std::uint32_t channel) override;
    AudioUnit* recordingAU() override;
    Ref<QOAudioFilePlayer> recPlayer() override;

    // The output has more than two channels.
    bool hasMultiChannelOutput() const;
    // The rules that follow the output's channel count (set-up and route changes).
    void updateMultiChannelOutput();
    // The model's "mixer.preCueingPossible": a cue pair of its own, or split output.
    void updatePreCueingPossible();

    // Routing. There is one output route and no multi-route audio: the flag
    // stays NO, there are no output ports, and the channel map keeps the
    // output's own order (main pair on channels 1-2, cue pair on 3-4).
    bool isMultiRouteAudioEnabled() const { return false; }
    void setMultiRouteAudioEnabled(bool enabled);
    Value outputPorts() const { return Value(); }
    std::uint32_t outputChannelPairCount() const { return 0; }
    Value outputPortForChannelPairIndex(std::uint32_t pairIndex, std::uint32_t* channelIndex) const;
    const std::string& channelMapMasterPortUID() const { return channelMapMasterPortUID_; }
    void setChannelMapMasterPortUID(std::string uid) {
        setAndNotify(channelMapMasterPortUID_, std::move(uid), "channelMapMasterPortUID");
    }
    std::int64_t channelMapMasterPortChannel() const { return channelMapMasterPortChannel_; }
    void setChannelMapMasterPortChannel(std::int64_t c) {
        setAndNotify(channelMapMasterPortChannel_, c, "channelMapMasterPortChannel");
    }
    const std::string& channelMapMonitorPortUID() const { return channelMapMonitorPortUID_; }
    void setChannelMapMonitorPortUID(std::string uid) {
        setAndNotify(channelMapMonitorPortUID_, std::move(uid), "channelMapMonitorPortUID");
    }
    std::int64_t channelMapMonitorPortChannel() const { return channelMapMonitorPortChannel_; }
    void setChannelMapMonitorPortChannel(std::int64_t c) {
        setAndNotify(channelMapMonitorPortChannel_, c, "channelMapMonitorPortChannel");
    }
    // Applies the port choices; without multi-route audio there is nothing to apply.
    void updateChannelMap() {}

    // Inter-app audio: never connected here.
    bool interAppAudioConnected() const { return false; }
    bool audiobusActive() const { return false; }

private:
    void setupSession();
    void setupGraph();
    void setupDeckChain(std::int32_t turntableNumber, AUNode mainMixerNode);
    void setupSampler();
    void bindMixer();
    void setupNotifications();
    void routeChanged();
    std::uint32_t outputChannelCount() const;

    Ref<AudioDevice> device_;
    Ref<OutputUnit> outputUnit_;
    Ref<MatrixMixerUnit> mainMixerUnit_;
    Ref<MXMainMixer> mainMixer_;
    Ref<QOLimiter> limiter_;
    std::array<Ref<MultichannelMixerUnit>, 2> deckMixerUnits_;
    std::array<Ref<MultichannelMixerUnit>, 2> samplerMixerUnits_;
    std::array<Ref<QORealTimeProcessingDelegate>, 2> realTimeDelegates_;
    Ref<MXModelChangeDispatcher> mixerChangeDispatcher_;
    Ref<NotificationObserver> routeChangeObserver_;
    Ref<NotificationObserver> graphUpdateObserver_;
    Ref<Observation> splitOutputObservation_;
    std::string channelMapMasterPortUID_;
    std::int64_t channelMapMasterPortChannel_ = 0;
    std::string channelMapMonitorPortUID_;
    std::int64_t channelMapMonitorPortChannel_ = 0;
};

}  // namespace mixlo
