// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Automix/QOAutomixController.h"

#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Streaming/QOSpotifySessionManager.h"
#include "Classes/Tracks/Automix/AutomixReadyRule.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCSpotifyMatchLookupOperation.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

// Unavailable entries passed over in one walk before one is loaded all the same.
constexpr std::uint64_t kMaxSkippedTracks = 20;

}  // namespace

MIXLO_DEFINE_CLASS(QOAutomixController, Object) {
    builder.property("automix", &QOAutomixController::automix, &QOAutomixController::setAutomix);
    builder.property(
        "nextTrackIndex", [](QOAutomixController& c) { return Value(std::int64_t(c.nextTrackIndex())); },
        [](QOAutomixController& c, const Value& v) {
            c.setNextTrackIndex(static_cast<std::uint64_t>(v.int64Value()));
        });
    builder.property(
        "tracks", [](QOAutomixController& c) { return Value(c.tracks()); },
        [](QOAutomixController& c, const Value& v) { c.setTracks(v.arrayValue()); });
    builder.property(
        "playlistName", [](QOAutomixController& c) { return c.playlistName(); },
        [](QOAutomixController& c, const Value& v) { c.setPlaylistName(v); });
    builder.property(
        "playlistID", [](QOAutomixController& c) { return c.playlistID(); },
        [](QOAutomixController& c, const Value& v) { c.setPlaylistID(v); });
    builder.property(
        "playlistGroupingType", [](QOAutomixController& c) { return Value(c.playlistGroupingType()); },
        [](QOAutomixController& c, const Value& v) { c.setPlaylistGroupingType(v.int64Value()); });
    builder.property("loadingSource", &QOAutomixController::loadingSource, &QOAutomixController::setLoadingSource);
    builder.property("matchIsLoading", &QOAutomixController::matchIsLoading);
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
    builder.mainThreadOnly();
}

QOAutomixController::QOAutomixController(MXModel* model) : model_(model) {
    WeakRef<QOAutomixController> weak(this);
    automixObservation_ = this->model().observe("automix", ObservingNew, [weak](const Change& change) {
        if (Ref<QOAutomixController> self = weak.lock()) self->setAutomix(change.newValue.boolValue());
    });
}

QOAutomixController::~QOAutomixController() {
    if (automixObservation_) automixObservation_->invalidate();
    stopObserving();
    cancelMatch();
}

Ref<QOAutomixController> QOAutomixController::sharedInstance() {
    return QOSingletonController::shared().sharedInstanceOf<QOAutomixController>();
}

MXModel& QOAutomixController::model() const { return model_ ? *model_ : currentModel(); }

UserDefaults& QOAutomixController::defaults() const { return UserDefaults::standard(); }

void QOAutomixController::setQueue(Ref<QOQueueController> queue) { queue_ = std::move(queue); }

QOQueueController& QOAutomixController::queue() {
    if (!queue_) queue_ = QOQueueController::sharedInstance();
    return *queue_;
}

QORampController& QOAutomixController::rampController() {
    if (!ramp_) ramp_ = model_ ? make<QORampController>(model_) : QORampController::sharedRampController();
    return *ramp_;
}

Turntable& QOAutomixController::deckNumber(std::int32_t n) const { return *model().turntableNumber(n); }

bool QOAutomixController::isSongLoaded(Turntable& deck) const { return deck.song() && deck.song()->loadingSuccess(); }

// ---- Switching ----

bool QOAutomixController::toggleAutomix() {
    if (m_automix) {
        cancelMatch();
        model().setAutomix(false);
        QOTAnalyticsController::logEvent(QOTAnalyticsController::kStartAutomixEvent);
        return model().automix();
    }
    if (!model().mixer()->isModeInternal()) {
        if (m_delegate) m_delegate->automixWithExternalMixerModeNotAvailable();
        return false;
    }
    if (m_tracks.empty() && m_playlistID.isNilOrNull() && m_delegate) m_delegate->automixSetDefaultTracks();
    if (defaults().boolForKey(kMXAutomixMatch)) {
        if (!matchIsAvailable()) {
            if (m_delegate) m_delegate->automixMatchNotAvailable();
            return false;
        }
        if (!matchCanStart()) {
            if (m_delegate) m_delegate->automixMatchCanNotStart();
            return false;
        }
        // A second switch while the lookup runs calls it off; automix stays off.
        if (_matchIsLoading) {
            cancelMatch();
            return model().automix();
        }
        startMatch();
        QOTAnalyticsController::logEvent(QOTAnalyticsController::kStartAutomixRadioEvent);
        return model().automix();
    }
    if (availableTracksCount() == 0) {
        if (m_delegate) m_delegate->automixHasNoTracks();
        return false;
    }
    cancelMatch();
    model().setAutomix(true);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kStartAutomixEvent);
    return model().automix();
}

void QOAutomixController::setAutomix(bool automix) {
    if (automix == m_automix) return;
    willChangeValueForKey("automix");
    m_automix = automix;
    didChangeValueForKey("automix");
    queue().resetAutomix();
    if (automix) {
        startObserving();
        initializeAutomix();
    } else {
        stopObserving();
        unInitializeAutomix();
    }
}

void QOAutomixController::startObserving() {
    WeakRef<QOAutomixController> weak(this);
    auto with = [weak](auto&& f) {
        return [weak, f](const Change& change) {
            if (Ref<QOAutomixController> self = weak.lock()) f(*self, change);
        };
    };
    observations_.push_back(model().observe("mixer.masterCrossfade", ObservingNew | ObservingOld,
                                            with([](QOAutomixController& self, const Change& c) {
                                                if (c.newValue.floatValue() != c.oldValue.floatValue())
                                                    self.crossfadeChanged(c.newValue.floatValue());
                                            })));
    for (std::int32_t n = 1; n <= 2; ++n) {
        Turntable* deck = &deckNumber(n);
        observations_.push_back(deck->observe(
            "song.currentTime", ObservingNew,
            with([deck](QOAutomixController& self, const Change&) { self.currentTimeChangedForTurntable(*deck); })));
        observations_.push_back(
            deck->observe("song.loadingError", ObservingNew, with([deck, weak](QOAutomixController&, const Change& c) {
                              if (!c.newValue.boolValue()) return;
                              RunLoop::main().dispatchAsync([weak, deck] {
                                  if (Ref<QOAutomixController> self = weak.lock(); self && self->m_automix)
                                      self->loadingErrorForTurntable(*deck);
                              });
                          })));
        observations_.push_back(
            deck->observe("song.loadingSuccess", ObservingNew, with([deck](QOAutomixController& self, const Change& c) {
                              if (c.newValue.boolValue()) self.loadingSuccessForTurntable(*deck);
                          })));
        observations_.push_back(
            deck->observe("isPlaying", ObservingNew, with([deck](QOAutomixController& self, const Change& c) {
                              if (c.newValue.boolValue()) self.holdIfFreshlyLoaded(*deck);
                          })));
    }
    playbackFinished_ = NotificationCenter::defaultCenter().addObserver(
        kMXTurntablePlaybackFinished, nullptr, [weak](const Notification& notification) {
            Ref<QOAutomixController> self = weak.lock();
            if (!self) return;
            auto* deck = dynamic_cast<Turntable*>(notification.object);
            if (deck && (deck == &self->deckNumber(1) || deck == &self->deckNumber(2)))
                self->handlePlaybackFinished(*deck);
        });
}

void QOAutomixController::stopObserving() {
    for (const Ref<Observation>& o : observations_) o->invalidate();
    observations_.clear();
    if (playbackFinished_) playbackFinished_->invalidate();
    playbackFinished_ = nullptr;
    heldDeck_ = nullptr;
}

void QOAutomixController::initializeAutomix() {
    Ref<Mixer> mixer = model().mixer();
    mixer->setCrossfadeAssignment(1, 1);
    mixer->setCrossfadeAssignment(2, 2);
    Turntable& one = deckNumber(1);
    Turntable& two = deckNumber(2);
    m_wasInRepeatModeTurntable1 = one.autoRepeat();
    m_wasInRepeatModeTurntable2 = two.autoRepeat();
    one.setAutoRepeat(false);
    two.setAutoRepeat(false);
    Turntable& a = masterCrossfade() <= 0.5f ? one : two;
    Turntable& b = &a == &one ? two : one;
    Turntable* active = &a;
    if (isSongLoaded(a)) {
        rampToTurntable(a);
    } else if (isSongLoaded(b)) {
        rampToTurntable(b);
        active = &b;
    } else {
        loadNextTrackOnTurntable(a, false);
        if (!m_automix) return;  // nothing to play
        rampToTurntable(a);
    }
    m_activeTurntable = active;
    loadSongIfNeededOnOtherTurntableTo(*active);
    active->setIsPlaying(true);
}

void QOAutomixController::unInitializeAutomix() {
    deckNumber(1).setAutoRepeat(m_wasInRepeatModeTurntable1);
    deckNumber(2).setAutoRepeat(m_wasInRepeatModeTurntable2);
    setMatchEnabled(false);
}

void QOAutomixController::loadSongIfNeededOnOtherTurntableTo(Turntable& deck) {
    float position = masterCrossfade();
    if (position != 0.0f && position != 1.0f) return;
    Turntable& other = *model().otherTurntableTo(&deck);
    Ref<Object> track = other.song() ? other.song()->track() : nullptr;
    if (isSongLoaded(other) && track && !QOHistoryController::sharedInstance()->wasTrackJustAdded(*track)) return;
    loadNextTrackOnTurntable(other, false);
}

// ---- Events while running ----

void QOAutomixController::currentTimeChangedForTurntable(Turntable& deck) {
    if (&deck == m_activeTurntable && isTurntableReadyForTransition(deck)) rampToTurntable(inactiveTurntable());
}

bool QOAutomixController::isTurntableReadyForTransition(Turntable& deck) {
    return AutomixReadyRule::isTurntableReadyForTransition(deck, *model().otherTurntableTo(&deck), defaults());
}

void QOAutomixController::loadingSuccessForTurntable(Turntable& deck) {
    if (&deck == m_activeTurntable)
        deck.setIsPlaying(true);
    else
        m_lastTurntableThatLoadedTrack = &deck;
    float position = masterCrossfade();
    if (position == 0.0f || position == 1.0f) {
        Turntable& active = deckNumber(position == 0.0f ? 1 : 2);
        m_activeTurntable = &active;
        active.setIsPlaying(true);
    }
    const float activeSide = m_activeTurntable && m_activeTurntable->turntableNumber() == 2 ? 1.0f : 0.0f;
    if (&deck != m_activeTurntable && m_activeTurntable && position == activeSide) {
        // The next track waits behind the crossfader, stopped, for its ramp:
        // the deck may still run its last track, and the load end may start
        // it on its own (auto-play) right after this.
        if (deck.isPlaying()) deck.setIsPlaying(false);
        heldDeck_ = &deck;
        WeakRef<QOAutomixController> weak(this);
        RunLoop::main().dispatchAsync([weak] {
            if (Ref<QOAutomixController> self = weak.lock()) self->heldDeck_ = nullptr;
        });
    }
}

void QOAutomixController::holdIfFreshlyLoaded(Turntable& deck) {
    if (&deck == heldDeck_ && &deck != m_activeTurntable) deck.setIsPlaying(false);
}

void QOAutomixController::loadingErrorForTurntable(Turntable& deck) { loadNextTrackOnTurntable(deck, false); }

void QOAutomixController::handlePlaybackFinished(Turntable& deck) {
    if (&deck == m_activeTurntable) {
        rampToTurntable(inactiveTurntable());
        return;
    }
    const float side = deck.turntableNumber() == 1 ? 0.0f : 1.0f;
    if (masterCrossfade() != side) return;
    m_activeTurntable = &deck;
    rampToTurntable(*model().otherTurntableTo(&deck));
}

void QOAutomixController::rampToTurntable(Turntable& deck) {
    if (!deck.loadingAnimating() && !deck.loading() && !isSongLoaded(deck)) loadNextTrackOnTurntable(deck, false);
    // The incoming track starts with its fade, from where it stands.
    heldDeck_ = nullptr;
    if (!deck.isPlaying()) deck.setIsPlaying(true);
    if (deck.turntableNumber() == 2)
        rampController().a_crossfadeRight();
    else
        rampController().a_crossfadeLeft();
    NotificationCenter::defaultCenter().post(kQOAutomixRampedToTurntable, &deck);
}

namespace {
// A crossfader cut of the application's action model passes through the ends
// without arriving there. The action model sits above this library, so it is
// found by class name, once it is part of the build.
bool actionModelIsCutting() {
    Ref<Object> model = applicationMidiModel();
    return model && model->valueForKeyPath("mixer.isCutting").boolValue();
}
}  // namespace

void QOAutomixController::crossfadeChanged(float position) {
    if (position != 0.0f && position != 1.0f) return;
    if (actionModelIsCutting()) return;
    Turntable& active = deckNumber(position == 0.0f ? 1 : 2);
    m_activeTurntable = &active;
    active.setIsPlaying(true);
    Turntable& inactive = inactiveTurntable();
    if (m_lastTurntableThatLoadedTrack != &inactive) loadNextTrackOnTurntable(inactive, false);
}

// ---- Lists ----

const Array* QOAutomixController::currentTracks() const {
    if (m_matchEnabled) return _matchTracks ? &*_matchTracks : nullptr;
    return m_useTracks ? &m_tracks : nullptr;
}

std::uint64_t QOAutomixController::availableTracksCount() {
    const Array* tracks = currentTracks();
    return (tracks ? tracks->size() : 0) + (m_matchEnabled ? 0 : queue().availableTracksCount());
}

void QOAutomixController::setTracks(const Array& tracks) {
    if (tracks == m_tracks) return;
    m_tracks = tracks;
    m_shuffleMap.reset();
    m_nextTrackIndex = 0;
    m_activeTurntable = nullptr;
    m_lastTurntableThatLoadedTrack = nullptr;
}

void QOAutomixController::setNextTrackIndex(std::uint64_t index) {
    const Array* tracks = currentTracks();
    if (!tracks || tracks->empty()) return;
    willChangeValueForKey("nextTrackIndex");
    m_nextTrackIndex = index % tracks->size();
    didChangeValueForKey("nextTrackIndex");
}

Turntable& QOAutomixController::inactiveTurntable() const {
    return m_activeTurntable ? *model().otherTurntableTo(m_activeTurntable) : deckNumber(1);
}

Ref<Object> QOAutomixController::activeTrack() const {
    Ref<Turntable> deck = model().activeTurntable();
    return deck && deck->song() ? deck->song()->track() : nullptr;
}

float QOAutomixController::masterCrossfade() const { return model().mixer()->masterCrossfade(); }

void QOAutomixController::setMasterCrossfade(float position) { model().mixer()->setMasterCrossfade(position); }

bool QOAutomixController::matchIsAvailable() const {
    if (matchAvailability_) return matchAvailability_();
    Ref<QOSpotifySessionManager> streaming = QOSpotifySessionManager::sharedInstance();
    return streaming && streaming->isSessionValid();
}

void QOAutomixController::setMatchEnabled(bool enabled) {
    m_matchEnabled = enabled;
    if (!enabled) return;
    m_nextTrackIndex = 0;
    m_shuffleMap.reset();
    m_activeTurntable = nullptr;
    m_lastTurntableThatLoadedTrack = nullptr;
}

void QOAutomixController::startMatch() {
    if (!matchCanStart()) return;
    cancelMatch();
    _matchTracks = Array{};
    setMatchEnabled(true);
    Ref<QOTrack> seedTrack(dynamic_cast<QOTrack*>(activeTrack().get()));
    Ref<QOCSpotifySessionManager> session =
        matchSession_ ? matchSession_ : Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager());
    auto lookup = make<PVCSpotifyMatchLookupOperation>(session, QUCSpotifyMatchGroup::matchSeedForTrack(seedTrack));
    Value bpm = MXBpmSavingUtils::displayedBPMForTrack(seedTrack.get());
    if (bpm.isNumber() && bpm.doubleValue() > 0.0) lookup->setSeedBPM(bpm.doubleValue());
    lookup->setFetchCount(100);
    WeakRef<QOAutomixController> weak(this);
    WeakRef<PVCSpotifyMatchLookupOperation> weakLookup(lookup.get());
    // Only the lookup still in charge may change the match list.
    auto current = [weak, weakLookup]() -> Ref<QOAutomixController> {
        Ref<QOAutomixController> self = weak.lock();
        Ref<PVCSpotifyMatchLookupOperation> lookup = weakLookup.lock();
        if (!self || !lookup || lookup->isCancelled() || self->m_matchLookupOperation != lookup) return nullptr;
        return self;
    };
    lookup->setResultHandlerBlock([current](const Ref<QOCSpotifyTrack>& track) {
        Ref<QOAutomixController> self = current();
        if (!self || !self->_matchTracks) return;
        if (auto object = QUCSpotifyMediaObject::withSpotifyTrack(track)) self->_matchTracks->push_back(Value(object));
        if (!self->m_automix && self->_matchTracks->size() >= 2) {
            self->model().setAutomix(true);
            self->notifyChange("matchIsLoading", [&] { self->_matchIsLoading = false; });
            NotificationCenter::defaultCenter().post(kQOAutomixMatchDidFinishLoading, self.get());
        }
    });
    lookup->setCompletionBlock([current, weakLookup] {
        RunLoop::main().dispatchAsync([current, weakLookup] {
            Ref<QOAutomixController> self = current();
            Ref<PVCSpotifyMatchLookupOperation> lookup = weakLookup.lock();
            if (!self) return;
            self->notifyChange("matchIsLoading", [&] { self->_matchIsLoading = false; });
            self->m_matchLookupOperation = nullptr;
            if (Ref<Error> error = lookup->lookupError()) {
                self->_matchTracks.reset();
                log("Error: %@", error->localizedDescription());
                if (self->m_delegate) self->m_delegate->automixMatchError(error);
            } else if (lookup->matchingTracks().empty()) {
                self->_matchTracks.reset();
                if (self->m_delegate) self->m_delegate->automixMatchNoResults();
            }
        });
    });
    m_matchLookupOperation = lookup;
    if (!m_matchLoadingQueue) m_matchLoadingQueue = std::make_unique<OperationQueue>(1);
    m_matchLoadingQueue->addOperation(lookup);
    notifyChange("matchIsLoading", [&] { _matchIsLoading = true; });
}

void QOAutomixController::cancelMatch() {
    m_matchLookupOperation = nullptr;
    if (m_matchLoadingQueue) m_matchLoadingQueue->cancelAllOperations();
    if (_matchIsLoading) notifyChange("matchIsLoading", [&] { _matchIsLoading = false; });
}

bool QOAutomixController::matchCanStart() const {
    Ref<QOTrack> track(dynamic_cast<QOTrack*>(activeTrack().get()));
    return track && (track->isSpotifyTrack() || !track->artist().empty());
}

void QOAutomixController::stopAutomix() {
    if (!m_automix && !model().automix()) return;
    cancelMatch();
    model().setAutomix(false);
}

void QOAutomixController::setSource(const Array& objects, const Value& identifier, const Value& name,
                                    std::int64_t groupingType) {
    setTracks(objects);
    setPlaylistID(identifier);
    setPlaylistName(name);
    setPlaylistGroupingType(groupingType);
}

void QOAutomixController::tellNoTracks() {
    if (m_delegate) m_delegate->automixHasNoTracks();
}

bool QOAutomixController::loadQueueEntryOnInactiveDeck(std::size_t index) {
    const auto& entries = queue().tracks();
    if (index >= entries.size()) return false;
    Ref<Turntable> deck = model().inactiveTurntable();
    if (!deck || !loadOnDeck(Value(entries[index]), *deck, true)) return false;
    queue().setNextTrackIndex(index + 1);
    setLoadingSource(1);
    return true;
}

bool QOAutomixController::loadOnInactiveDeck(const Value& track) {
    Ref<Turntable> deck = model().inactiveTurntable();
    return deck && !track.isNilOrNull() && loadOnDeck(track, *deck, true);
}

void QOAutomixController::appendMusicItemsToQueue(const Array& items) {
    QOAbstractTrackList::TrackArray tracks;
    for (const Value& item : items)
        if (Ref<MXTMediaItemTrack> track = MXTMediaItemTrack::trackWithMediaItem(item)) tracks.push_back(track);
    if (tracks.empty()) return;
    const std::size_t first = queue().tracks().size();
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < tracks.size(); ++i) indexes.push_back(first + i);
    queue().insertTracks(tracks, indexes);
}

bool QOAutomixController::loadOnDeck(const Value& object, Turntable& deck, bool showingErrors) {
    if (loader_) return loader_(object, deck, showingErrors);
    return QOSongLoader::loadMediaObject(object, &deck, showingErrors);
}

void QOAutomixController::loadNextTrackOnTurntable(Turntable& deck, bool showingErrors) {
    if (availableTracksCount() == 0) {
        model().setAutomix(false);
        return;
    }
    if (!m_matchEnabled && loadNextTrackFromQueueOnTurntable(deck, showingErrors)) return;
    loadNextTrackFromCurrentTracksOnTurntable(deck, showingErrors);
}

bool QOAutomixController::loadNextTrackFromQueueOnTurntable(Turntable& deck, bool showingErrors) {
    Ref<QOTrack> track = queue().popNextTrack();
    if (!track) return false;
    loadOnDeck(Value(track), deck, showingErrors);
    return true;
}

// One walk loads at most one entry. It passes over unavailable entries and
// entries that make no track, counted together (the 21st unavailable one is
// loaded all the same), and over n entries at most: a list in which nothing
// makes a track ends the walk instead of circling for ever.
void QOAutomixController::loadNextTrackFromCurrentTracksOnTurntable(Turntable& deck, bool showingErrors) {
    const Array* tracks = currentTracks();
    const std::uint64_t n = tracks ? tracks->size() : 0;
    if (n == 0) return;
    std::uint64_t skipped = 0;
    std::uint64_t passedOver = 0;
    while (passedOver < n) {
        const bool shuffle = defaults().boolForKey(kMXAutomixShuffleSongs) && !m_matchEnabled && m_automix;
        if (shuffle && !m_shuffleMap) {
            std::vector<std::uint64_t> map(n);
            for (std::uint64_t i = 0; i < n; ++i) map[i] = i;
            for (std::uint64_t i = n - 1; i > m_nextTrackIndex; --i) {
                std::uint64_t r =
                    QOAppUtilities::randomUnsignedInt(static_cast<std::uint32_t>(i - m_nextTrackIndex + 1));
                std::swap(map[i], map[m_nextTrackIndex + r]);
            }
            m_shuffleMap = std::move(map);
        } else if (!shuffle && m_shuffleMap) {
            if (m_nextTrackIndex != 0) setNextTrackIndex((*m_shuffleMap)[m_nextTrackIndex - 1] + 1);
            m_shuffleMap.reset();
        }
        if (m_nextTrackIndex >= n) {
            log("Error: next track index %li beyond bounds %li", std::int64_t(m_nextTrackIndex), std::int64_t(n - 1));
            return;
        }
        const std::uint64_t at = m_shuffleMap ? (*m_shuffleMap)[m_nextTrackIndex] : m_nextTrackIndex;
        auto advance = [this, n] {
            std::uint64_t next = (m_nextTrackIndex + 1) % n;
            setNextTrackIndex(next);
            if (next == 0) m_shuffleMap.reset();
        };
        Ref<QOTrack> track = QOTrackFactory::trackForMediaObject((*tracks)[at]);
        if (!track) {
            ++skipped;
            ++passedOver;
            advance();
            continue;
        }
        if (!track->isAvailable() && skipped < kMaxSkippedTracks) {
            ++skipped;
            ++passedOver;
            advance();
            continue;
        }
        if (loadOnDeck(Value(track), deck, showingErrors)) advance();
        return;
    }
}

std::uint64_t QOAutomixController::previousCurrentTracksCount() const {
    const Array* tracks = currentTracks();
    if (!tracks || tracks->empty() || m_nextTrackIndex == 0) return 0;
    return m_nextTrackIndex - 1;
}

bool QOAutomixController::loadPreviousTrackFromCurrentTracksOnTurntable(Turntable& deck, bool showingErrors) {
    if (previousCurrentTracksCount() == 0) return false;
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject((*currentTracks())[m_nextTrackIndex - 2]);
    if (track) loadOnDeck(Value(track), deck, showingErrors);
    setNextTrackIndex(m_nextTrackIndex - 1);
    return true;
}

std::uint64_t QOAutomixController::previousQueueTracksCount() {
    QOQueueController& q = queue();
    if (q.removeTrackWhenPlayed()) return 0;
    const std::uint64_t next = q.nextTrackIndex();
    if (next == QOQueueController::kNotFound) return q.count();
    return next == 0 ? 0 : next - 1;
}

bool QOAutomixController::loadPreviousTrackFromQueueOnTurntable(Turntable& deck, bool showingErrors) {
    if (previousQueueTracksCount() == 0) return false;
    QOQueueController& q = queue();
    std::uint64_t k = q.nextTrackIndex() == QOQueueController::kNotFound ? q.count() : q.nextTrackIndex();
    Ref<QOTrack> track = q.tracks()[k - 2];
    if (track) loadOnDeck(Value(track), deck, showingErrors);
    q.setNextTrackIndex(k - 1);
    return true;
}

std::uint64_t QOAutomixController::loadingSourceAvailableTracksCount() {
    if (m_automix) return availableTracksCount();
    if (m_loadingSource == 1) return queue().availableTracksCount();
    if (m_loadingSource == 0) return currentTracks() ? currentTracks()->size() : 0;
    return 0;
}

void QOAutomixController::loadNextTrackFromLoadingSourceOnTurntable(Turntable& deck) {
    if (m_automix)
        loadNextTrackOnTurntable(deck, true);
    else if (m_loadingSource == 1)
        loadNextTrackFromQueueOnTurntable(deck, true);
    else if (m_loadingSource == 0)
        loadNextTrackFromCurrentTracksOnTurntable(deck, true);
}

std::uint64_t QOAutomixController::loadingSourcePreviousTracksCount() {
    if (m_loadingSource == 1) return previousQueueTracksCount();
    if (m_loadingSource == 0) return previousCurrentTracksCount();
    return 0;
}

void QOAutomixController::loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& deck) {
    if (m_loadingSource == 1)
        loadPreviousTrackFromQueueOnTurntable(deck, true);
    else if (m_loadingSource == 0)
        loadPreviousTrackFromCurrentTracksOnTurntable(deck, true);
}

}  // namespace mixlo
