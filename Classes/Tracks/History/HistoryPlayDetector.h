// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

class MXModel;
class NotificationObserver;
class Observation;
class Turntable;

// Watches the decks, channel faders and crossfader of the model and reports
// every track that has just become audible to the audience: the history's
// notion of "played". Main thread only.
class HistoryPlayDetector {
public:
    // Whether the track is among the last entries of the running set.
    using JustAddedTest = std::function<bool(Object& track)>;
    // A candidate that passed every test; tracks that are not tracks are
    // filtered out before this is called.
    using PlayedHandler = std::function<void(const Ref<Object>& track)>;

    HistoryPlayDetector(MXModel& model, JustAddedTest wasTrackJustAdded, PlayedHandler played);
    ~HistoryPlayDetector();
    HistoryPlayDetector(const HistoryPlayDetector&) = delete;
    HistoryPlayDetector& operator=(const HistoryPlayDetector&) = delete;

private:
    void channelVolumeChanged(std::string_view keyPath, const Change& change);
    void channelFaderChanged(std::int32_t deckNumber, const Change& change);
    void crossfaderChanged(const Change& change);
    void isPlayingChanged(Turntable& deck, const Change& change);
    void loadingSuccessChanged(Turntable& deck, const Change& change);
    void aboutToLoadNewSongChanged(Turntable& deck);

    bool isEligible(Turntable& deck);
    float audible(std::int32_t deckNumber) const;
    std::int32_t side(std::int32_t deckNumber) const;
    bool isInternalMixer() const;
    void report(const std::vector<Ref<Object>>& candidates);

    MXModel& model_;
    JustAddedTest wasTrackJustAdded_;
    PlayedHandler played_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
