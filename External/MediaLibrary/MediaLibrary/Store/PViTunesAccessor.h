// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Store/PVAccessor.h"

namespace mixlo {

class PViTunesGenre;
class UserDefaults;

// The store's two answers: a chart page of `resultsPerPage` entries
// ("{base}/{cc}/rss/topmusicvideos/limit=N[/genre=ID]/json") and a search
// ("{base}/{cc}/search?media=musicVideo&entity=musicVideo[&genreIndex=ID]&term=…").
// Each does nothing while a request of this accessor is running.
class PViTunesAccessor : public PVAccessor {
    MIXLO_OBJECT(PViTunesAccessor)
public:
    // Defaults not retained; null: the standard defaults.
    explicit PViTunesAccessor(PVAccessorDelegate* delegate, UserDefaults* defaults = nullptr)
        : PVAccessor(delegate), defaults_(defaults) {}

    // `type` 0 is music videos, the only kind the store screens show.
    void topItemsForGenre(const PViTunesGenre* genre, int type);
    void search(const std::string& term, const PViTunesGenre* genre, int type);

private:
    std::string countryCode() const;
    UserDefaults* defaults_;
};

}  // namespace mixlo
