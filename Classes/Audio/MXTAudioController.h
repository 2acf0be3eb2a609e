// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Audio/QORealTimeProcessingDelegate.h"
#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "Classes/MXAudioUnits/QOLimiter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputRouter.h"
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
    // The output's channels; 2 before set-up.
    std::uint32_t outputChannelCount() const;
    // The rules that follow the output's channel count (set-up and route changes).
    void updateMultiChannelOutput();
    // The model's "mixer.preCueingPossible": a cue pair of its own, or split output.
    void updatePreCueingPossible();

    // Routing (MXTAudioController+Routing.cpp). On a device that routes its
    // outputs (JACK) the route's cards are output ports, and each stereo
    // pair of a port can carry the main pair (outputs 1-2) or the cue pair
    // (outputs 3-4). Multi-route audio is on while the route has two ports
    // or more; a user's setting is kept until the next route change. After
    // a route change a choice that is missing or names a pair no longer in
    // the route takes the pair the outputs would take without choices (the
    // main choice the first pair, the monitor choice the first other one),
    // so that no output is left playing into a card pulled out. Pairs
    // are numbered across the ports in route order, pair k of a port
    // starting at its channel 2k; a port with an odd channel count ends with
    // a pair of one channel. The choices live as long as the controller.
    bool isMultiRouteAudioEnabled() const { return multiRouteAudioEnabled_; }
    // Without a routing device it stays NO.
    void setMultiRouteAudioEnabled(bool enabled);
    // The ports as dictionaries ("portName", "UID", "channels"); nil
    // without a routing device.
    const Value& outputPorts() const { return outputPortsValue_; }
    std::uint32_t outputChannelPairCount() const;
    // Pair `pairIndex`'s port (a dictionary as in `outputPorts`) and, in
    // `channelIndex` when given, its first channel in the port; nil, with
    // `channelIndex` untouched, for a pair that does not exist.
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

    // The rows of a pair chooser: every pair in numbering order with its
    // port's name, "ch 1-2"-style detail when the port has three channels
    // or more ("ch 3" for the lone channel of an odd port's last pair), and
    // whether it is the main choice, the monitor choice, and selectable as
    // the monitor (not while it is the main choice, unless it is the monitor
    // choice too). Observable as
    // "outputChannelPairs" (dictionaries with these keys).
    struct OutputChannelPair {
        std::string portName;
        std::string uid;
        std::uint32_t channel = 0;  // first channel within the port
        std::string detail;
        bool master = false;
        bool monitor = false;
        bool monitorSelectable = true;
        bool operator==(const OutputChannelPair&) const = default;
    };
    std::vector<OutputChannelPair> outputChannelPairs() const;
    // A tapped row: pair `pairIndex` becomes the main (or monitor) choice and
    // the choices are applied. A pair that no longer exists stores no port
    // and channel 0.
    void chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor);

    // Applies the choices to a running routing device; nothing otherwise.
    // Every output is disconnected first. Without a main port the outputs
    // take the route's first four channels in order. With one, the main pair
    // goes to the main choice and the cue pair to the monitor choice; split
    // output clears the monitor choice, and a monitor choice
    // equal to the main one moves to the first other pair. A choice whose
    // port or channel is not in the route connects nothing, and nothing past
    // a port's last channel is addressed.
    void updateChannelMap();

    // Where outputs are not routed (one sound card): the cards a user can
    // pick by name (empty on a routing device), the device played now, and a
    // pick, which is remembered in the user defaults and moves the engine to
    // that card with the decks playing on (unless MIXLO_AUDIO_DEVICE names a
    // device, which wins).
    Value outputDevices() const;
    std::string currentOutputDevice() const { return device_ ? device_->name() : std::string(); }
    void chooseOutputDevice(const std::string& name);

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
    // Reads the route's ports again and sets what follows from them.
    void updateOutputPorts();
    // Makes every choice name a pair of the route (route changes).
    void settleChoices();
    // The first pair that is not the main choice; no port when there is none.
    std::pair<std::string, std::int64_t> firstPairOtherThanMaster() const;
    void setMonitorChoice(const std::string& uid, std::int64_t channel);
    // The channels of the pair starting at `channel` of the port `uid`: none, one or two.
    std::vector<std::string> pairChannels(const std::string& uid, std::int64_t channel) const;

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
    // The route's ports, read at each route change.
    std::vector<AudioOutputPort> ports_;
    Value outputPortsValue_;
    bool multiRouteAudioEnabled_ = false;
    bool awake_ = false;
    // Read when first asked after a route change.
    mutable std::optional<Value> outputDevices_;
    std::string channelMapMasterPortUID_;
    std::int64_t channelMapMasterPortChannel_ = 0;
    std::string channelMapMonitorPortUID_;
    std::int64_t channelMapMonitorPortChannel_ = 0;
};

}  // namespace mixlo
