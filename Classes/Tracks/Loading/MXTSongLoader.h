// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Puts tracks onto decks. It decides whether a load may happen (a deck that
// is still loading, the lock on the audible deck), tells the user why not,
// runs the record animation and hands the track to the deck, which makes
// its song from it. It also copies an audio file to the pasteboard and
// pastes pasteboard audio onto a deck. One shared instance. Main thread.
class MXTSongLoader : public Object, public AlertDelegate, public MXTVinylAnimatorDelegate {
    MIXLO_OBJECT(MXTSongLoader)
public:
    MXTSongLoader() = default;
    ~MXTSongLoader() override;

    static MXTSongLoader& sharedInstance();

    // True when loading started or the lock confirmation is shown. `ofType`
    // is the media type asked for, all ones for whatever the track has.
    bool loadMediaObject(const Value& object, std::uint32_t ofType, Turntable* onTurntable, bool showingErrors);
    // True when loading started; false, showing nothing, when the deck is
    // still loading or animating or the track may not be loaded now.
    bool loadTrack(const Ref<QOTrack>& track, Turntable* onTurntable, bool showingErrors);
    // Hands the track to the deck at once: no checks, no animation.
    void setTrack(const Ref<QOTrack>& track, Turntable* onTurntable);

    Ref<Alert> currentAlertView() const { return currentAlertView_; }
    // Takes the loader's alert away as if its first non-cancel button were
    // chosen, without that button's action; true when there was one.
    bool dismissCurrentAlertAnimated(bool animated);
    // The localised refusal text, empty when the track may be loaded now.
    std::string loadingErrorMessageForTrack(QOTrack* track) const;
    void showLoadingFailedAlertForTrack(QOTrack* track, const Ref<Error>& error);
    void showTrackNotAvailableAlertForTrack(QOTrack* track);
    void startVinylAnimationWithTrack(const Ref<QOTrack>& track, Turntable* forTurntable);

    void vinylAnimationDidStop(MXTVinylAnimator& animator) override;
    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;

    // The file's bytes as pasteboard items of 5 MiB pieces; false (logging
    // "Error opening file") when it cannot be read.
    bool copyAudioFile(const std::string& path);
    // Joins the pasteboard's audio into a new temporary file and hands it to
    // the deck as "Copied Track". The file is deleted once its song has left
    // every deck, and at exit.
    bool pasteAudioOnTurntable(Turntable* turntable);
    bool canPasteAudio() const;

private:
    void setCurrentAlert(const Ref<Alert>& alert);
    void watchDecksForPastedFiles();
    void deleteUnusedPastedFiles();

    Ref<Alert> currentAlertView_;
    std::vector<Ref<Observation>> deckObservations_;
};

}  // namespace mixlo
