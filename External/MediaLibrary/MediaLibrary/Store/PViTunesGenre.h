// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// A store genre: its display name and the store's identifier, which narrows
// a chart path or a search.
class PViTunesGenre : public Object {
    MIXLO_OBJECT(PViTunesGenre)
public:
    PViTunesGenre(std::string name, std::string identifier)
        : name_(std::move(name)), identifier_(std::move(identifier)) {}

    // From one element of a genre list ("name", "identifier"); nothing, with a
    // warning, unless the identifier is 1 to 10 ASCII digits (it enters a path).
    static Ref<PViTunesGenre> fromDictionary(const Value& element);
    // The genres of a property-list file (an array of such dictionaries) in
    // file order; a missing or unreadable file gives none.
    static std::vector<Ref<PViTunesGenre>> genresInFile(const std::string& path);
    // The shipped list of music-video genres.
    static std::vector<Ref<PViTunesGenre>> musicVideoGenres();

    const std::string& name() const { return name_; }
    const std::string& identifier() const { return identifier_; }

private:
    std::string name_;
    std::string identifier_;
};

// The country codes the store picker offers, from the shipped "iTunesStores" list.
std::vector<std::string> shippedStoreCountryCodes();

}  // namespace mixlo
