// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistoryPlayDetector.h"

#include <charconv>
#include <string>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/TrackAttributes.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

namespace {

constexpr std::string_view kAudibleVolumePrefix = "mixer.audibleVolume";
constexpr std::string_view kFaderPrefix = "mixer.volumeEffectChannel";

// A fader moved up from exactly 0: the one edge that makes a deck heard.
bool roseFromSilence(const Change& change) {
    return change.newValue.floatValue() > 0.0f && change.oldValue.floatValue() == 0.0f;
}

}  // namespace

HistoryPlayDetector::HistoryPlayDetector(MXModel& model, JustAddedTest wasTrackJustAdded, PlayedHandler played)
    : model_(model), wasTrackJustAdded_(std::move(wasTrackJustAdded)), played_(std::move(played)) {
    const unsigned newAndOld = ObservingNew | ObservingOld;
    observations_.push_back(
        model_.observe("mixer.masterCrossfade", newAndOld, [this](const Change& c) { crossfaderChanged(c); }));
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        Ref<Turntable> deck = model_.turntableNumber(n);
        Turntable* raw = deck.get();
        observations_.push_back(deck->observe("song.loadingSuccess", ObservingNew,
                                              [this, raw](const Change& c) { loadingSuccessChanged(*raw, c); }));
        observations_.push_back(deck->observe("aboutToLoadNewSong", ObservingNew,
                                              [this, raw](const Change&) { aboutToLoadNewSongChanged(*raw); }));
        observations_.push_back(
            deck->observe("isPlaying", ObservingNew, [this, raw](const Change& c) { isPlayingChanged(*raw, c); }));
        std::string audiblePath = std::string(kAudibleVolumePrefix) + std::to_string(n);
        observations_.push_back(model_.observe(
            audiblePath, newAndOld, [this, audiblePath](const Change& c) { channelVolumeChanged(audiblePath, c); }));
        std::string faderPath = std::string(kFaderPrefix) + std::to_string(n) + ".currentValue";
        observations_.push_back(
            model_.observe(faderPath, newAndOld, [this, n](const Change& c) { channelFaderChanged(n, c); }));
    }
}

HistoryPlayDetector::~HistoryPlayDetector() {
    for (const Ref<Observation>& o : observations_) o->invalidate();
}

bool HistoryPlayDetector::isInternalMixer() const { return model_.mixer()->mode() == 0; }

float HistoryPlayDetector::audible(std::int32_t deckNumber) const {
    return model_.mixer()->audibleVolumeForChannel(deckNumber);
}

std::int32_t HistoryPlayDetector::side(std::int32_t deckNumber) const {
    return model_.mixer()->crossfadeAssignmentForChannel(deckNumber);
}

bool HistoryPlayDetector::isEligible(Turntable& deck) {
    Ref<Song> song = deck.song();
    if (!song || !song->loadingSuccess() || !deck.isPlaying()) return false;
    Ref<Object> track = song->track();
    return track && !wasTrackJustAdded_(*track);
}

void HistoryPlayDetector::channelVolumeChanged(std::string_view keyPath, const Change& change) {
    if (!isInternalMixer()) return;
    std::int32_t n = 0;
    std::string_view digit = keyPath.substr(keyPath.size() - 1);
    std::from_chars(digit.data(), digit.data() + digit.size(), n);
    if (n < 1 || n > MXModel::turntableCount) return;
    if (side(n) != 0 || !roseFromSilence(change)) return;
    Ref<Turntable> deck = model_.turntableNumber(n);
    if (isEligible(*deck)) report({deck->song()->track()});
}

void HistoryPlayDetector::channelFaderChanged(std::int32_t n, const Change& change) {
    if (!isInternalMixer()) return;
    if (audible(n) <= 0.0f || side(n) == 0 || !roseFromSilence(change)) return;
    Ref<Turntable> deck = model_.turntableNumber(n);
    if (isEligible(*deck)) report({deck->song()->track()});
}

void HistoryPlayDetector::crossfaderChanged(const Change& change) {
    if (!isInternalMixer()) return;
    float now = change.newValue.floatValue();
    if (now == change.oldValue.floatValue()) return;
    std::int32_t reached = now == 0.0f ? 1 : now == 1.0f ? 2 : 0;
    if (reached == 0) return;
    std::vector<Ref<Object>> candidates;
    for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
        Ref<Turntable> deck = model_.turntableNumber(n);
        if (side(n) == reached && audible(n) > 0.0f && isEligible(*deck)) candidates.push_back(deck->song()->track());
    }
    report(candidates);
}

void HistoryPlayDetector::isPlayingChanged(Turntable& deck, const Change& change) {
    if (!isInternalMixer() || !change.newValue.boolValue()) return;
    if (audible(deck.turntableNumber()) <= 0.0f) return;
    Ref<Object> track = deck.song() ? deck.song()->track() : nullptr;
    if (track && !wasTrackJustAdded_(*track)) report({track});
}

// A deck that was started before its load finished is entered here. It may
// have been entered a moment ago (automix starts decks that way), so the
// just-added test applies on this path as on the others.
void HistoryPlayDetector::loadingSuccessChanged(Turntable& deck, const Change& change) {
    if (!isInternalMixer() || !change.newValue.boolValue()) return;
    if (audible(deck.turntableNumber()) <= 0.0f || !deck.isPlaying()) return;
    Ref<Object> track = deck.song() ? deck.song()->track() : nullptr;
    if (track && !wasTrackJustAdded_(*track)) report({track});
}

// With an external mixer the application cannot hear what the audience hears;
// starting a load on one deck is taken as the moment the other decks went out.
void HistoryPlayDetector::aboutToLoadNewSongChanged(Turntable& deck) {
    if (isInternalMixer()) return;
    std::vector<Ref<Object>> candidates;
    for (const Value& v : model_.otherTurntablesTo(&deck)) {
        Ref<Turntable> other = v.objectAs<Turntable>();
        if (!other || !other->isPlaying()) continue;
        Ref<Object> track = other->song() ? other->song()->track() : nullptr;
        if (!track || wasTrackJustAdded_(*track)) continue;
        model_.setActiveTurntableExternalMixerMode(other);
        candidates.push_back(track);
    }
    report(candidates);
}

void HistoryPlayDetector::report(const std::vector<Ref<Object>>& candidates) {
    for (const Ref<Object>& track : candidates) {
        if (!dynamic_cast<TrackAttributes*>(track.get())) {
            log("Warning: track object %@ does not conform to Track protocol", track->description());
            continue;
        }
        played_(track);
    }
}

}  // namespace mixlo
