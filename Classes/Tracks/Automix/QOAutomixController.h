// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Tracks/Automix/QOAutomixControllerDelegate.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelBackend.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCSpotifyMatchLookupOperation.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

class MXModel;
class NotificationObserver;
class Observation;
class QOQueueController;
class QORampController;
class Turntable;
class UserDefaults;

// The number that marks the default list (all songs of the music library).
inline constexpr std::int32_t kAutomixDefaultPlaylistID = 1111;

// Plays music without a DJ on decks 1 and 2: while the active deck plays, the
// other holds the next track; at the active deck's out point a crossfade
// starts, and when the crossfader arrives the decks swap roles. Tracks come
// from the queue first, then from the chosen list. Follows the model's
// "automix" flag. Also serves the load-next and load-previous commands while
// automix is off. Main thread.
class QOAutomixController : public Object, public AutomixPanelBackend {
    MIXLO_OBJECT(QOAutomixController)
public:
    // Loads a media object or track on a deck; YES when the load was accepted.
    using Loader = std::function<bool(const Value& object, Turntable& deck, bool showingErrors)>;

    // Drives the given model (the shared one unless given).
    explicit QOAutomixController(MXModel* model = nullptr);
    ~QOAutomixController() override;
    static Ref<QOAutomixController> sharedInstance();

    // What loads tracks (the song loader unless given) and which queue is
    // played first (the shared one unless given).
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    void setQueue(Ref<QOQueueController> queue);
    QOQueueController& queue();

    bool toggleAutomix() override;
    // The panels' requests (AutomixPanelBackend).
    void stopAutomix() override;
    void setSource(const Array& objects, const Value& identifier, const Value& name,
                   std::int64_t groupingType) override;
    void tellNoTracks() override;
    bool loadQueueEntryOnInactiveDeck(std::size_t index) override;
    void appendMusicItemsToQueue(const Array& items) override;
    bool loadOnInactiveDeck(const Value& track) override;
    bool automix() const { return m_automix; }
    void setAutomix(bool automix);

    const Array& tracks() const { return m_tracks; }
    void setTracks(const Array& tracks);
    const Value& playlistName() const { return m_playlistName; }
    void setPlaylistName(Value name) { m_playlistName = std::move(name); }
    const Value& playlistID() const { return m_playlistID; }
    void setPlaylistID(Value identifier) { m_playlistID = std::move(identifier); }
    std::int64_t playlistGroupingType() const { return m_playlistGroupingType; }
    void setPlaylistGroupingType(std::int64_t type) { m_playlistGroupingType = type; }
    std::int32_t loadingSource() const { return m_loadingSource; }
    void setLoadingSource(std::int32_t source) { m_loadingSource = source; }
    std::uint64_t nextTrackIndex() const { return m_nextTrackIndex; }
    void setNextTrackIndex(std::uint64_t index);
    const std::optional<std::vector<std::uint64_t>>& shuffleMap() const { return m_shuffleMap; }
    bool isMatchEnabled() const { return m_matchEnabled; }
    bool matchIsLoading() const { return _matchIsLoading; }
    QOAutomixControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QOAutomixControllerDelegate* delegate) { m_delegate = delegate; }  // not retained

    // The list automix walks: the user's list (the match list belongs to match mode).
    const Array* currentTracks() const;
    std::uint64_t availableTracksCount();
    Turntable& inactiveTurntable() const;
    Turntable* activeTurntable() const { return m_activeTurntable; }
    Ref<Object> activeTrack() const;
    float masterCrossfade() const;
    void setMasterCrossfade(float position);
    // Whether a streaming session is signed in (the streaming session
    // manager's answer unless a test gives its own).
    bool matchIsAvailable() const;
    void setMatchAvailability(std::function<bool()> available) { matchAvailability_ = std::move(available); }
    // The web API the match lookups use (the process's unless given).
    void setMatchSessionManager(Ref<QOCSpotifySessionManager> manager) { matchSession_ = std::move(manager); }
    bool matchCanStart() const;
    // The streamed tracks proposed for the track that played when match
    // mode started; nil after a failed or empty lookup.
    const std::optional<Array>& matchTracks() const { return _matchTracks; }
    void setMatchEnabled(bool enabled);

    void loadNextTrackOnTurntable(Turntable& deck, bool showingErrors);
    bool loadNextTrackFromQueueOnTurntable(Turntable& deck, bool showingErrors);
    void loadNextTrackFromCurrentTracksOnTurntable(Turntable& deck, bool showingErrors);
    std::uint64_t previousCurrentTracksCount() const;
    std::uint64_t previousQueueTracksCount();
    bool loadPreviousTrackFromCurrentTracksOnTurntable(Turntable& deck, bool showingErrors);
    bool loadPreviousTrackFromQueueOnTurntable(Turntable& deck, bool showingErrors);
    std::uint64_t loadingSourceAvailableTracksCount();
    void loadNextTrackFromLoadingSourceOnTurntable(Turntable& deck);
    std::uint64_t loadingSourcePreviousTracksCount();
    void loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& deck);
    // Looks up streamed tracks for the active track; automix starts once two have arrived.
    void startMatch();
    void cancelMatch();

    void rampToTurntable(Turntable& deck);
    bool isTurntableReadyForTransition(Turntable& deck);
    void currentTimeChangedForTurntable(Turntable& deck);
    void crossfadeChanged(float position);
    void loadingSuccessForTurntable(Turntable& deck);
    void loadingErrorForTurntable(Turntable& deck);
    void handlePlaybackFinished(Turntable& deck);
    void loadSongIfNeededOnOtherTurntableTo(Turntable& deck);

private:
    QORampController& rampController();
    // Stops a deck that its own load end started while it waits for its ramp.
    void holdIfFreshlyLoaded(Turntable& deck);
    MXModel& model() const;
    UserDefaults& defaults() const;
    void startObserving();
    void stopObserving();
    void initializeAutomix();
    void unInitializeAutomix();
    bool loadOnDeck(const Value& object, Turntable& deck, bool showingErrors);
    bool isSongLoaded(Turntable& deck) const;
    Turntable& deckNumber(std::int32_t n) const;

    MXModel* model_;  // not retained
    Loader loader_;
    Ref<QOQueueController> queue_;
    Ref<QORampController> ramp_;
    Turntable* heldDeck_ = nullptr;  // the deck whose load just ended, until the next run-loop turn
    QOAutomixControllerDelegate* m_delegate = nullptr;
    Array m_tracks;
    std::optional<std::vector<std::uint64_t>> m_shuffleMap;
    std::uint64_t m_nextTrackIndex = 0;
    Value m_playlistName;
    Value m_playlistID;
    std::int64_t m_playlistGroupingType = 0;
    Turntable* m_activeTurntable = nullptr;               // not owned
    Turntable* m_lastTurntableThatLoadedTrack = nullptr;  // not owned
    bool m_useTracks = true;
    bool m_wasInRepeatModeTurntable1 = false;
    bool m_wasInRepeatModeTurntable2 = false;
    bool m_automix = false;
    bool m_matchEnabled = false;
    std::int32_t m_loadingSource = 0;
    bool _matchIsLoading = false;
    std::optional<Array> _matchTracks;
    std::unique_ptr<OperationQueue> m_matchLoadingQueue;  // made on the first match
    Ref<PVCSpotifyMatchLookupOperation> m_matchLookupOperation;
    std::function<bool()> matchAvailability_;
    Ref<QOCSpotifySessionManager> matchSession_;
    Ref<Observation> automixObservation_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> playbackFinished_;
};

}  // namespace mixlo
