// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WatchBridge/MXTAppleWatchController.h"

#include <cmath>

#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/TrackKeys.h"
#include "Classes/WatchBridge/QOTrackWatchExtensions.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/ValueTransformer.h"
#include "watch/Messages/MXAWMessageChannel.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAppleWatchController, Object) {}

using namespace watch;

namespace {

constexpr double kSkipRepeatInterval = 2.0;
constexpr float kSkipBeats = 16.0f;
constexpr float kRepeatedSkipBeats = 32.0f;
constexpr double kFilterPostDelay = 0.2;
constexpr double kCrossfaderPostDelay = 0.5;
constexpr float kCrossfaderJump = 0.2f;

std::string numbered(const char* identifier, std::int64_t number) { return identifier + std::to_string(number); }

Value transformed(const char* transformer, const Value& value) {
    Ref<ValueTransformer> t = ValueTransformer::valueTransformerForName(transformer);
    return t ? t->transformedValue(value) : Value();
}

}  // namespace

MXTAppleWatchController::MXTAppleWatchController()
    : model_(currentModel()), actions_(QOMidiModel::applicationMidiModel()), defaults_(UserDefaults::standard()) {
    channel_ = MXAWMessageChannel::openPhone(ipc::runtimeFolderPath(), QORampController::availableTransitions(),
                                             [this](const Dictionary& request, const MXAWMessageChannel::Reply& reply) {
                                                 if (requestHandler_) {
                                                     requestHandler_(request, reply);
                                                 } else if (reply) {
                                                     reply({});
                                                 }
                                             });
    poster_ = [this](const std::string& identifier, const Dictionary& contents) {
        if (channel_) channel_->storeMessage(identifier, contents);
    };
    // The link and its thread end with the application, before the process tears down.
    terminateObserver_ = NotificationCenter::defaultCenter().addObserver(kApplicationWillTerminateNotification, nullptr,
                                                                         [this](const Notification&) { stop(); });
    start();
}

MXTAppleWatchController::MXTAppleWatchController(MXModel& model, QOMidiModel& actions, UserDefaults& defaults,
                                                 Poster poster)
    : model_(model), actions_(actions), defaults_(defaults), poster_(std::move(poster)) {
    start();
}

MXTAppleWatchController::~MXTAppleWatchController() { stop(); }

void MXTAppleWatchController::start() {
    for (int n = 1; n <= 2; ++n) observeTurntable(*model_.turntableNumber(n));
    auto mixerStatus = [this](const Change&) { postMixerStatusMessage(); };
    for (const char* keyPath : {"automix", "isInSyncMode"})
        observations_.push_back(model_.observe(keyPath, ObservingNew, mixerStatus));
    observations_.push_back(
        model_.observe("mixer.masterCrossfade", ObservingNew, [this](const Change&) { crossfaderMoved(); }));
    for (const char* key : {kMXAutomaticCrossfadeDuration, kMXTransitionName})
        observations_.push_back(defaults_.observe(key, ObservingNew, mixerStatus));
    // The glance shows whatever deck is active, so a change of deck must carry
    // that deck's song even though the song itself did not change.
    observations_.push_back(model_.observe("activeTurntable", ObservingNew, [this](const Change&) {
        Ref<Turntable> active = model_.activeTurntable();
        if (active && active.get() != activeSongInfoDeck_) postActiveTurntableSongInfo(*active, songInfo(*active));
    }));

    for (int n = 1; n <= 2; ++n) postTurntableSongInfoMessage(*model_.turntableNumber(n));
    postMixerStatusMessage();
}

void MXTAppleWatchController::stop() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    observations_.clear();
    if (crossfaderTimer_) crossfaderTimer_->invalidate();
    for (Ref<Timer>& timer : filterTimers_)
        if (timer) timer->invalidate();
    if (terminateObserver_) terminateObserver_->invalidate();
    terminateObserver_ = nullptr;
    channel_.reset();
}

void MXTAppleWatchController::observeTurntable(Turntable& turntable) {
    const int number = turntable.turntableNumber();
    const std::string root = "turntable" + std::to_string(number) + ".";
    auto songInfo = [this, number](const Change&) { postTurntableSongInfoMessage(*model_.turntableNumber(number)); };
    auto status = [this, number](const Change&) { postTurntableStatusMessage(*model_.turntableNumber(number)); };
    auto filters = [this, number](const Change&) { postTurntableStatusLater(number); };
    for (const char* key : {"song", "song.track.artworkImage"})
        observations_.push_back(model_.observe(root + key, ObservingNew, songInfo));
    for (const char* key : {"isPlaying", "autoLoopBeatInterval", "looping", "fx1.type", "fx1.enabled",
                            "fx1.parameterValue", "fx1.wetDryValue", "displayBPM", "displayKeyIndex"})
        observations_.push_back(model_.observe(root + key, ObservingNew, status));
    for (const char* key : {"lowPassEnabled", "highPassEnabled"})
        observations_.push_back(model_.observe(root + key, ObservingNew, filters));
}

void MXTAppleWatchController::postTurntableStatusLater(int turntableNumber) {
    Ref<Timer>& timer = filterTimers_[turntableNumber - 1];
    if (timer) timer->invalidate();
    timer = Timer::scheduledTimer(kFilterPostDelay, false, [this, turntableNumber](Timer&) {
        postTurntableStatusMessage(*model_.turntableNumber(turntableNumber));
    });
}

void MXTAppleWatchController::crossfaderMoved() {
    const float value = model_.mixer()->masterCrossfade();
    if (crossfaderTimer_) crossfaderTimer_->invalidate();
    crossfaderTimer_ = nullptr;
    if (!lastCrossfaderSent_ || std::fabs(value - *lastCrossfaderSent_) >= kCrossfaderJump) {
        postMixerStatusMessage();
        return;
    }
    crossfaderTimer_ = Timer::scheduledTimer(kCrossfaderPostDelay, false, [this](Timer&) { postMixerStatusMessage(); });
}

// Requests.

void MXTAppleWatchController::processMessageWithIdentifier(const std::string& identifier, const Dictionary& contents) {
    if (identifier == MXAWTurntableActionMessageIdentifier)
        processTurntableAction(contents);
    else if (identifier == MXAWMixerActionMessageIdentifier)
        processMixerAction(contents);
}

void MXTAppleWatchController::processTurntableAction(const Dictionary& contents) {
    const std::int64_t number = contents.get("turntable").int64Value();
    Ref<Turntable> turntable = number == 0 ? model_.activeTurntable()
                                           : model_.turntableNumber(static_cast<std::int32_t>(number));
    if (!turntable) return;
    const std::int64_t action = contents.get("action").int64Value();
    if (action < 0 || action > MXAWTurntableActionSongInfoRequest) return;
    const std::string root = "turntable" + std::to_string(turntable->turntableNumber());
    const Dictionary params = contents.get("params").dictionaryValue();
    switch (static_cast<MXAWTurntableAction>(action)) {
    case MXAWTurntableActionPlay:
    case MXAWTurntableActionPause:
        turntable->togglePlayback();
        break;
    case MXAWTurntableActionSkipForward:
        skip(*turntable, (root + ".skipForward").c_str(), lastSkipForward_);
        break;
    case MXAWTurntableActionSkipBackward:
        skip(*turntable, (root + ".skipBackward").c_str(), lastSkipBackward_);
        break;
    case MXAWTurntableActionNext:
        QOAutomixController::sharedInstance()->loadNextTrackFromLoadingSourceOnTurntable(*turntable);
        break;
    case MXAWTurntableActionPrevious:
        QOAutomixController::sharedInstance()->loadPreviousTrackFromLoadingSourceOnTurntable(*turntable);
        break;
    case MXAWTurntableActionLoadItem: {
        Value itemID = params.get(MXAWLibraryItemIDKey);
        if (!itemID.isString()) break;
        Ref<MXTMediaItemTrack> track =
            MXTMediaItemTrack::trackWithAttributes(Value(Dictionary{{kTrackPersistentIDKey, itemID}}));
        if (track) QOSongLoader::loadMediaObject(Value(track), turntable.get(), true);
        break;
    }
    case MXAWTurntableActionNone:
        break;
    case MXAWTurntableActionAutoLoopHalf:
        actions_.triggerAction(root + ".autoLoopDurationHalf");
        break;
    case MXAWTurntableActionAutoLoopDouble:
        actions_.triggerAction(root + ".autoLoopDurationDouble");
        break;
    case MXAWTurntableActionLoopOnOff:
        actions_.triggerAction(root + ".autoLoopOnOff");
        break;
    case MXAWTurntableActionFxNext:
        actions_.triggerAction(root + ".fx1SelectNext");
        prepareFx1(*turntable);
        break;
    case MXAWTurntableActionFxPrevious:
        actions_.triggerAction(root + ".fx1SelectPrev");
        prepareFx1(*turntable);
        break;
    case MXAWTurntableActionFxOnOff:
        if (!turntable->fx1()->enabled()) prepareFx1(*turntable);
        actions_.triggerAction(root + ".fx1Enabled");
        break;
    case MXAWTurntableActionLowPassOnOff:
        actions_.triggerAction(root + ".fxLowPassOnOff");
        break;
    case MXAWTurntableActionHighPassOnOff:
        actions_.triggerAction(root + ".fxHighPassOnOff");
        break;
    case MXAWTurntableActionStatusRequest:
        postTurntableStatusMessage(*turntable);
        break;
    case MXAWTurntableActionSongInfoRequest:
        postTurntableSongInfoMessage(*turntable);
        break;
    }
}

void MXTAppleWatchController::skip(Turntable& turntable, const char* command, std::optional<double>& lastSkip) {
    // The run loop's clock is monotonic: a wall-clock step cannot turn every skip into a long one.
    const double now = RunLoop::main().clock().now();
    const bool repeated = lastSkip && now - *lastSkip < kSkipRepeatInterval;
    turntable.setSkippingBeatInterval(repeated ? kRepeatedSkipBeats : kSkipBeats);
    actions_.triggerAction(command);
    lastSkip = now;
    postTurntableStatusMessage(turntable);
}

void MXTAppleWatchController::prepareFx1(Turntable& turntable) {
    Ref<FX> fx = turntable.fx1();
    fx->setParameterValue(fx->defaultParameterValue());
    fx->setWetDryValue(fx->wetDryValue());
}

void MXTAppleWatchController::processMixerAction(const Dictionary& contents) {
    const std::int64_t action = contents.get("action").int64Value();
    if (action < 0 || action > MXAWMixerActionStatusRequest) return;
    const Dictionary params = contents.get("params").dictionaryValue();
    switch (static_cast<MXAWMixerAction>(action)) {
    case MXAWMixerActionSync:
        actions_.triggerAction("application.syncAll");
        break;
    case MXAWMixerActionVolume:
        actions_.setValueForKeyPath(Value(params.get(MXAWMixerVolumeKey).doubleValue() * 127.0), "mixer.masterLevel");
        break;
    case MXAWMixerActionCrossfader:
        actions_.setValueForKeyPath(Value(params.get(MXAWMixerCrossfaderPositionKey).floatValue() * 127.0f),
                                    "mixer.crossfade");
        break;
    case MXAWMixerActionTransitionLeft:
        actions_.triggerAction("mixer.transitionLeft");
        break;
    case MXAWMixerActionTransitionMiddle:
        actions_.triggerAction("mixer.transitionMiddle");
        break;
    case MXAWMixerActionTransitionRight:
        actions_.triggerAction("mixer.transitionRight");
        break;
    case MXAWMixerActionAutomixOn:
        model_.setAutomix(true);
        break;
    case MXAWMixerActionAutomixOff:
        model_.setAutomix(false);
        break;
    case MXAWMixerActionTransitionDurationUp:
        actions_.triggerAction("mixer.transitionDurationUp");
        break;
    case MXAWMixerActionTransitionDurationDown:
        actions_.triggerAction("mixer.transitionDurationDown");
        break;
    case MXAWMixerActionTransitionType:
        if (Value type = params.get(MXAWMixerTransitionTypeKey); type.isString())
            defaults_.setObject(type, kMXTransitionName);
        else
            defaults_.removeObject(kMXTransitionName);
        break;
    case MXAWMixerActionStatusRequest:
        postMixerStatusMessage();
        break;
    }
}

// Posts.

Dictionary MXTAppleWatchController::turntableStatus(Turntable& turntable) const {
    Ref<FX> fx = turntable.fx1();
    Dictionary status{{MXAWTurntablePlayingKey, Value(turntable.isPlaying())},
                      {MXAWTurntableCurrentTimeKey, Value(turntable.currentAudioTime())},
                      {MXAWTurntableAutoLoopBeatIntervalKey, Value(turntable.autoLoopBeatInterval())},
                      {MXAWTurntableLoopingKey, Value(turntable.looping())},
                      {MXAWTurntableFxEnabledKey, Value(fx->enabled())},
                      {MXAWTurntableFxLowPassEnabledKey, Value(turntable.lowPassEnabled())},
                      {MXAWTurntableFxHighPassEnabledKey, Value(turntable.highPassEnabled())},
                      {MXAWTurntableBpmKey, Value(turntable.displayBPM())}};
    // A type without a display name is left out, as the key and time are.
    if (Value name = transformed("FXNameTransformer", fx->type()); name.isString())
        status.set(MXAWTurntableFxNameKey, name);
    if (Value key = transformed("KeySignatureIndexTransformer", Value(turntable.displayKeyIndex())); key.isString())
        status.set(MXAWTurntableKeyKey, key);
    if (Value time = transformed("TimeSecondsTransformer", Value(turntable.display()->currentDisplayTime()));
        time.isString())
        status.set(MXAWTurntableCurrentDisplayTimeKey, time);
    return status;
}

void MXTAppleWatchController::postTurntableStatusMessage(Turntable& turntable) {
    postMessageWithIdentifier(numbered(MXAWTurntableStatusMessageIdentifier, turntable.turntableNumber()),
                              turntableStatus(turntable));
}

std::optional<Dictionary> MXTAppleWatchController::songRepresentation(Turntable& turntable) {
    Ref<QOTrack> track = turntable.songTrack().objectAs<QOTrack>();
    if (!track) return std::nullopt;
    Dictionary song = awSongRepresentation(*track, false);
    ArtworkCache& cache = artwork_[turntable.turntableNumber() - 1];
    if (cache.track != track || cache.png.empty()) cache = {track, awArtworkPng(*track)};
    if (!cache.png.empty()) song.set(MXAWSongArtworkImageKey, Value(cache.png));
    return song;
}

Dictionary MXTAppleWatchController::songInfo(Turntable& turntable) {
    Dictionary info;
    if (std::optional<Dictionary> song = songRepresentation(turntable))
        info.set(MXAWTurntableCurrentSongKey, Value(std::move(*song)));
    return info;
}

void MXTAppleWatchController::postTurntableSongInfoMessage(Turntable& turntable) {
    const Dictionary info = songInfo(turntable);
    postMessageWithIdentifier(numbered(MXAWTurntableSongInfoMessageIdentifier, turntable.turntableNumber()), info);
    if (model_.activeTurntable().get() == &turntable) postActiveTurntableSongInfo(turntable, info);
}

void MXTAppleWatchController::postActiveTurntableSongInfo(Turntable& turntable, const Dictionary& info) {
    activeSongInfoDeck_ = &turntable;
    postMessageWithIdentifier(numbered(MXAWTurntableSongInfoMessageIdentifier, 0), info);
}

void MXTAppleWatchController::postMixerStatusMessage() {
    const std::vector<std::string>& transitions = QORampController::availableTransitions();
    Value type = defaults_.objectForKey(kMXTransitionName);
    if (!type.isString() && !transitions.empty()) type = Value(transitions.front());
    Array available;
    for (const std::string& name : transitions) available.push_back(Value(name));
    const float crossfader = model_.mixer()->masterCrossfade();
    Dictionary status{{MXAWMixerSyncActiveKey, Value(model_.isInSyncMode())},
                      {MXAWMixerVolumeKey, Value(model_.mixer()->masterVolume())},
                      {MXAWMixerCrossfaderPositionKey, Value(crossfader)},
                      {MXAWMixerAutomixActiveKey, Value(model_.automix())},
                      {MXAWMixerTransitionTypeKey, type},
                      {MXAWMixerTransitionDurationKey, Value(defaults_.floatForKey(kMXAutomaticCrossfadeDuration))},
                      {MXAWMixerAvailableTransitionTypesKey, Value(std::move(available))}};
    if (crossfaderTimer_) crossfaderTimer_->invalidate();
    crossfaderTimer_ = nullptr;
    lastCrossfaderSent_ = crossfader;
    postMessageWithIdentifier(MXAWMixerStatusMessageIdentifier, status);
}

void MXTAppleWatchController::postMessageWithIdentifier(const std::string& identifier,
                                                        const std::optional<Dictionary>& contents) {
    if (identifier.empty() || !contents || !poster_) return;
    poster_(identifier, *contents);
}

}  // namespace mixlo
