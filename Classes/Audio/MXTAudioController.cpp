// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/MXTAudioController.h"

#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/MXModelChangeDispatcher.h"
#include "Classes/Model/MXModel.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/Sampler/QOCAAudioSampler.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
constexpr const char* kSplitOutputKey = kMXTSplitOutput;
// The output device the user picked (see AudioSession for the names it takes).
constexpr const char* kAudioDeviceKey = kMXAudioDevice;
constexpr std::uint32_t kRecPlayerBus = 4;
// The main mixer's input of sampler deck 1; deck 2 takes the next.
constexpr std::uint32_t kSamplerBus = 2;
}  // namespace

MIXLO_DEFINE_CLASS(MXTAudioController, QOAudioController) {
    builder.classOperation("sharedInstance",
                           [] { return Value(static_cast<Object*>(MXTAudioController::sharedInstance())); });
    builder.property("mixer", &MXTAudioController::mixer);
    builder.property("limiter", &MXTAudioController::limiter);
    builder.property("hasMultiChannelOutput", &MXTAudioController::hasMultiChannelOutput);
    builder.property("multiRouteAudioEnabled", &MXTAudioController::isMultiRouteAudioEnabled,
                     &MXTAudioController::setMultiRouteAudioEnabled);
    builder.property("outputPorts", &MXTAudioController::outputPorts);
    builder
        .property("outputChannelPairCount",
                  [](MXTAudioController& c) { return Value(static_cast<std::int64_t>(c.outputChannelPairCount())); })
        .dependsOn({"outputPorts"});
    builder
        .property("outputChannelPairs",
                  [](MXTAudioController& c) {
                      Array rows;
                      for (const OutputChannelPair& pair : c.outputChannelPairs()) {
                          rows.push_back(Value(Dictionary{{"portName", Value(pair.portName)},
                                                          {"UID", Value(pair.uid)},
                                                          {"channel", Value(static_cast<std::int64_t>(pair.channel))},
                                                          {"detail", Value(pair.detail)},
                                                          {"master", Value(pair.master)},
                                                          {"monitor", Value(pair.monitor)},
                                                          {"monitorSelectable", Value(pair.monitorSelectable)}}));
                      }
                      return Value(std::move(rows));
                  })
        .dependsOn({"outputPorts", "channelMapMasterPortUID", "channelMapMasterPortChannel", "channelMapMonitorPortUID",
                    "channelMapMonitorPortChannel"});
    builder.property("outputDevices", &MXTAudioController::outputDevices);
    builder.property("currentOutputDevice", &MXTAudioController::currentOutputDevice);
    builder.property("channelMapMasterPortUID", &MXTAudioController::channelMapMasterPortUID,
                     &MXTAudioController::setChannelMapMasterPortUID);
    builder.property("channelMapMasterPortChannel", &MXTAudioController::channelMapMasterPortChannel,
                     &MXTAudioController::setChannelMapMasterPortChannel);
    builder.property("channelMapMonitorPortUID", &MXTAudioController::channelMapMonitorPortUID,
                     &MXTAudioController::setChannelMapMonitorPortUID);
    builder.property("channelMapMonitorPortChannel", &MXTAudioController::channelMapMonitorPortChannel,
                     &MXTAudioController::setChannelMapMonitorPortChannel);
    builder.property("interAppAudioConnected", &MXTAudioController::interAppAudioConnected);
    builder.property("audiobusActive", &MXTAudioController::audiobusActive);
}

MXTAudioController* MXTAudioController::sharedInstance() {
    return dynamic_cast<MXTAudioController*>(&SharedInstance<QOAudioController>::get(
        [] { return make<MXTAudioController>(Ref<MXGraph>(&MXGraph::sharedMXGraph())); }));
}

MXTAudioController::MXTAudioController(Ref<MXGraph> graph, Ref<AudioDevice> device) : device_(std::move(device)) {
    m_graph = graph ? std::move(graph) : make<MXGraph>();
}

MXTAudioController::~MXTAudioController() {
    AudioSession::sharedInstance().stopWatchingDevice();
    if (routeChangeObserver_) routeChangeObserver_->invalidate();
    if (splitOutputObservation_) splitOutputObservation_->invalidate();
    if (m_graph) m_graph->stop();
    // Nothing renders now: the callbacks and notifications can go with their contexts.
    for (auto& unit : deckMixerUnits_)
        if (unit) unit->setRenderCallback(0, {});
    if (limiter_ && mainMixerUnit_) limiter_->removeFromAudioUnit(mainMixerUnit_.get());
}

void MXTAudioController::awakeFromNib() {
    // The shared controller outlives a launch, and a later launch in the same
    // process wakes it again: building the engine a second time would add a
    // second chain to the running graph and free the limiter it still renders.
    if (awake_) return;
    awake_ = true;
    setupSession();
    setupAudioTimeDelegateInModel();
    setupGraph();
    AudioSession::sharedInstance().setIOBufferFrames(kIOBufferFrames);
    updateMultiChannelOutput();
    updateChannelMap();
    updatePreCueingPossible();
    bindMixer();
    bindModel();
    bindModelFX();
    bindSamplerModel();
    setupNotifications();
    startGraph();
    model().setAudioSetupInitialized(true);
}

void MXTAudioController::setupSession() {
    AudioSession& session = AudioSession::sharedInstance();
    session.setPreferredDevice(UserDefaults::standard().stringForKey(kAudioDeviceKey));
    if (!device_) device_ = session.chooseDevice();
    session.setDevice(device_);
    m_graph->setDevice(device_);
    session.startWatchingDevice();
}

void MXTAudioController::setupGraph() {
    const StreamFormat chain = customRenderChainFormat();
    outputUnit_ = make<OutputUnit>();
    mainMixerUnit_ = make<MatrixMixerUnit>(5, 4);
    mainMixerUnit_->setMeteringEnabled(true);
    const AUNode outputNode = m_graph->addNode(outputUnit_);
    const AUNode mainMixerNode = m_graph->addNode(mainMixerUnit_);
    for (std::uint32_t bus = 0; bus < 5; ++bus) mainMixerUnit_->setStreamFormat(AudioUnitScope::Input, bus, chain);
    // The output takes all four channels of the mix; its channel map picks what the device has room for.
    outputUnit_->setStreamFormat(AudioUnitScope::Input, 0, mainMixerUnit_->streamFormat(AudioUnitScope::Output, 0));
    m_graph->connectSourceNode(mainMixerNode, 0, outputNode, 0);

    for (std::int32_t number = 1; number <= 2; ++number) setupDeckChain(number, mainMixerNode);
    setupSampler();

    mainMixer_ = MXMainMixer::initWithAudioUnit(mainMixerUnit_);
    mainMixer_->setInitialVolumes();
    limiter_ = QOLimiter::initWithFormat(mainMixerUnit_->streamFormat(AudioUnitScope::Output, 0), kMaxFramesPerSlice);
    if (limiter_) {
        limiter_->setMultiChannelOutput(outputChannelCount() > 3);
        limiter_->addToAudioUnit(mainMixerUnit_.get());
    }
    m_graph->update();
}

void MXTAudioController::setupDeckChain(std::int32_t number, AUNode mainMixerNode) {
    const std::size_t index = static_cast<std::size_t>(number - 1);
    const StreamFormat chain = customRenderChainFormat();
    Ref<Turntable> modelDeck = model().turntableNumber(number);

    m_audioTurntable[index] = QOAudioTurntable::deckWithFormat(number, modelDeck, chain);
    // The chain's last unit, the effect container, answers its effects' questions through this.
    realTimeDelegates_[index] = QORealTimeProcessingDelegate::initWithTurntable(modelDeck.get());
    m_audioTurntable[index]->chain().setRealTimeDelegate(realTimeDelegates_[index]);

    Ref<MultichannelMixerUnit> deckMixer = make<MultichannelMixerUnit>(1);
    deckMixer->setStreamFormat(AudioUnitScope::Input, 0, chain);
    deckMixer->setStreamFormat(AudioUnitScope::Output, 0, chain);
    deckMixer->setRenderCallback(0, m_audioTurntable[index]->chain().renderCallback());
    const AUNode deckNode = m_graph->addNode(deckMixer);
    m_graph->connectSourceNode(deckNode, 0, mainMixerNode, static_cast<std::uint32_t>(index));
    deckMixerUnits_[index] = deckMixer;
}

void MXTAudioController::setupSampler() {
    const StreamFormat chain = customRenderChainFormat();
    const auto perDeck = static_cast<std::uint32_t>(DeviceProfile::current().samplerPlayersPerDeck());
    std::vector<Ref<QOAbstractAudioSampler>> decks;
    for (std::uint32_t index = 0; index < 2; ++index) {
        Ref<MultichannelMixerUnit> unit = make<MultichannelMixerUnit>(perDeck);
        for (std::uint32_t bus = 0; bus < perDeck; ++bus) unit->setStreamFormat(AudioUnitScope::Input, bus, chain);
        unit->setStreamFormat(AudioUnitScope::Output, 0, chain);
        // A node, not yet connected: a detached sampler is never pulled.
        m_graph->addNode(unit);
        samplerMixerUnits_[index] = unit;
        decks.push_back(make<QOCAAudioSampler>(perDeck, index + 1, unit, mainMixerUnit_, kSamplerBus + index, m_graph));
    }
    m_sampler = make<QOAudioSamplerContainer>(std::move(decks));
    // The sample recorders record the decks as they leave their chains; there is no microphone unit.
    m_sampleRecorderController = make<QOAudioSampleRecorderController>(deckMixerUnits_[0], deckMixerUnits_[1], nullptr);
}

void MXTAudioController::bindMixer() {
    MXModel& model = this->model();
    mixerChangeDispatcher_ = make<MXModelChangeDispatcher>(Ref<Object>(&model), this, 30, true);
    MXModelChangeDispatcher& d = *mixerChangeDispatcher_;
    d.bind("mixer.mainOutVolume", "mixer.masterVolume", {}, false);
    d.bind("mixer.masterCrossfade", "mixer.masterCrossfade");
    d.bind("mixer.masterCrossfadeStyle", "mixer.masterCrossfadeStyle");
    d.bind("mixer.preCueVolume", "mixer.preCueVolume");
    d.bind("mixer.preCueMix", "mixer.preCueMix");
    d.bind("mixer.preCueingPossible", "mixer.preCueingPossible");
    for (int n = 1; n <= 2; ++n) {
        d.bind(format("mixer.isPrecueing%d", n), format("mixer.isPrecueing%d", n));
        d.bind(format("mixer.turntable%dInputVolume", n), format("mixer.volumeEffectChannel%d.currentValue", n));
        d.bind(format("mixer.turntable%dGain", n), format("turntable%d.effects.gain.currentValue", n));
        d.bind(format("mixer.turntable%dPan", n), format("turntable%d.effects.pan.currentValue", n));
        d.bind(format("mixer.turntable%dCrossfadeAssignment", n), format("mixer.crossfadeAssignment%d", n));
    }
    d.bind("mixer.splitOutputMode", format("userDefaults.%@", kSplitOutputKey));
    d.bind("limiter.enabled", "userDefaults.QOLimiterEnabled");
    d.bind("limiter.useSplitOutput", format("userDefaults.%@", kSplitOutputKey));
}

void MXTAudioController::setupNotifications() {
    WeakRef<MXTAudioController> weak(this);
    routeChangeObserver_ = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, nullptr, [weak](const Notification&) {
            if (Ref<MXTAudioController> self = weak.lock()) self->routeChanged();
        });
    // The application knows a stalled graph by its own name.
    graphUpdateObserver_ = NotificationCenter::defaultCenter().addObserver(
        MXGraph::kUpdateTimedOutNotification, m_graph.get(),
        [](const Notification& n) { NotificationCenter::defaultCenter().post(kMXGraphUnknownUpdateError, n.object); });
    splitOutputObservation_ = UserDefaults::standard().observe(kSplitOutputKey, ObservingNew, [weak](const Change&) {
        Ref<MXTAudioController> self = weak.lock();
        if (!self) return;
        self->updatePreCueingPossible();
        // Split output takes the monitor pair's choice away; without it the monitor gets one back.
        self->settleChoices();
        self->updateChannelMap();
    });
}

void MXTAudioController::routeChanged() {
    const Ref<AudioDevice>& current = AudioSession::sharedInstance().device();
    willChangeValueForKey("outputDevices");
    willChangeValueForKey("currentOutputDevice");
    if (current && current != device_) {
        // The output unit takes the new device's channel count when the graph initialises it again.
        const bool wasRunning = isGraphRunning();
        m_graph->setDevice(current);
        outputUnit_->uninitialize();
        device_ = current;
        if (wasRunning) startGraph();
    }
    outputDevices_.reset();
    didChangeValueForKey("currentOutputDevice");
    didChangeValueForKey("outputDevices");
    updateMultiChannelOutput();
    updateOutputPorts();
    settleChoices();
    updateChannelMap();
    updatePreCueingPossible();
}

std::uint32_t MXTAudioController::outputChannelCount() const { return device_ ? device_->outputChannelCount() : 2; }

bool MXTAudioController::hasMultiChannelOutput() const { return outputChannelCount() > 2; }

void MXTAudioController::updateMultiChannelOutput() {
    const bool cuePairOfItsOwn = outputChannelCount() > 3;
    if (mainMixer_) mainMixer_->setUseSystemVolume(!cuePairOfItsOwn);
    if (limiter_) limiter_->setMultiChannelOutput(cuePairOfItsOwn);
    if (cuePairOfItsOwn && UserDefaults::standard().boolForKey(kSplitOutputKey))
        UserDefaults::standard().setObject(Value(false), kSplitOutputKey);
}

void MXTAudioController::updatePreCueingPossible() {
    const bool possible = outputChannelCount() > 3 || UserDefaults::standard().boolForKey(kSplitOutputKey);
    Mixer& mixer = *model().mixer();
    if (mixer.preCueingPossible() != possible) mixer.setPreCueingPossible(possible);
}

Ref<MultichannelMixerUnit> MXTAudioController::deckMixerUnit(std::int32_t number) const {
    if (number < 1 || number > 2) return nullptr;
    return deckMixerUnits_[static_cast<std::size_t>(number - 1)];
}

Ref<MultichannelMixerUnit> MXTAudioController::samplerMixerUnit(std::int32_t number) const {
    if (number < 1 || number > 2) return nullptr;
    return samplerMixerUnits_[static_cast<std::size_t>(number - 1)];
}

bool MXTAudioController::isAnythingPlaying() {
    if (QOAudioController::isAnythingPlaying()) return true;
    if (!m_sampler) return false;
    for (const Ref<QOAbstractAudioSampler>& deck : m_sampler->audioSamplers())
        if (deck->anyPlayerPlaying()) return true;
    return false;
}

Ref<QORealTimeProcessingDelegate> MXTAudioController::realTimeProcessingDelegate(std::int32_t number) const {
    if (number < 1 || number > 2) return nullptr;
    return realTimeDelegates_[static_cast<std::size_t>(number - 1)];
}

float MXTAudioController::currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus) {
    // Bus 2 would be the microphone, which has no input in this graph.
    if (!mainMixerUnit_ || onBus > 1 || channel > 1) return 0.0f;
    return mainMixerUnit_->inputLevel(onBus, channel);
}

float MXTAudioController::currentMeteringValueForOutputChannel(std::uint32_t channel) {
    if (!mainMixerUnit_ || channel > 1) return 0.0f;
    return mainMixerUnit_->outputLevel(channel);
}

AudioUnit* MXTAudioController::recordingAU() { return mainMixerUnit_.get(); }

Ref<QOAudioFilePlayer> MXTAudioController::recPlayer() {
    if (!m_recPlayer && mainMixerUnit_) {
        const Dictionary options{{QOFilePlayerOptionIsOptimizedForPlaybackOnly, Value(true)},
                                 {QOFilePlayerOptionForceSynchrousLoading, Value(false)},
                                 {QOFilePlayerOptionIsRecPlayer, Value(true)}};
        m_recPlayer = QOAudioFilePlayer::initWithAudioUnit(mainMixerUnit_, kRecPlayerBus, nullptr, options);
    }
    return m_recPlayer;
}

}  // namespace mixlo
