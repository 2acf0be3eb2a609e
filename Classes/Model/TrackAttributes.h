// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// What the model needs of a track: keyed access to its attributes and the
// facts a song takes from it. The track model implements it beside Object;
// the model holds tracks as objects and asks them for this interface.
class TrackAttributes {
public:
    virtual ~TrackAttributes() = default;
    virtual Value objectForKey(std::string_view key) = 0;
    virtual void setObject(const Value& value, std::string_view key) = 0;
    virtual Url URL() const = 0;
    virtual Url videoURL() const = 0;  // empty string when none
    virtual std::string persistentID() const = 0;
    virtual std::string name() const = 0;
    virtual bool isSpotifyTrack() const = 0;
    // From the attributes "Artist" (empty when none), "Duration" (seconds, 0
    // when none) and "assetURL" unless a track knows better.
    virtual std::string artist() { return objectForKey("Artist").stringValue(); }
    virtual double duration() { return objectForKey("Duration").doubleValue(); }
    virtual Url assetURL() { return objectForKey("assetURL").urlValue(); }
};

// "Artist - Name" as decks and lists show a track: the name part only when
// there is a name, runs of spaces made single, the ends trimmed; empty for
// no track.
std::string displayTitleForTrack(TrackAttributes* track);

}  // namespace mixlo
