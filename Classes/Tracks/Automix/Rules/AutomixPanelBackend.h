// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/Value.h"

namespace mixlo {

// What the automix panels ask of automix beyond its observable keys
// ("automix", "playlistName", "playlistID", "playlistGroupingType",
// "matchIsLoading"): adopted by the application's automix controller, which
// the panels reach by class name. Main thread.
class AutomixPanelBackend {
public:
    virtual ~AutomixPanelBackend() = default;
    // Starts or stops automix; YES when it runs afterwards.
    virtual bool toggleAutomix() = 0;
    // Stops automix (the match row switches modes around it).
    virtual void stopAutomix() = 0;
    // The list automix plays after the queue, with its identity.
    virtual void setSource(const Array& objects, const Value& identifier, const Value& name,
                           std::int64_t groupingType) = 0;
    // The user's reaction to a source without tracks (an alert).
    virtual void tellNoTracks() = 0;
    // Loads the queue's entry on the deck that is not playing; when the load
    // is accepted automix goes on from the entry after it. YES when accepted.
    virtual bool loadQueueEntryOnInactiveDeck(std::size_t index) = 0;
    // Loads a track on the deck that is not playing, showing errors; YES when accepted.
    virtual bool loadOnInactiveDeck(const Value& track) = 0;
    // Appends the application's tracks of music-library items to the queue
    // in one change, in order; items without a track are skipped.
    virtual void appendMusicItemsToQueue(const Array& items) = 0;
};

}  // namespace mixlo
