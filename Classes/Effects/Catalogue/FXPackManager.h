// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Effects/Catalogue/FXPack.h"

namespace mixlo {

class UserDefaults;

// The user default holding the favourite effect types (an array of unit class names).
inline constexpr const char* kFXPackManagerFavoritesKey = "FXPackManagerFavorites";

// The effect catalogue: six packs built once, the flat type lists the deck's
// effect slots step through, and the user's favourites, read from and
// written back to the user defaults at every use (so a value set from
// outside takes effect at once). Observers of "favoriteTypes" see insertions,
// removals and replacements by index. Main thread only.
class FXPackManager : public Object {
    MIXLO_OBJECT(FXPackManager)
public:
    // The favourites live in `defaults` (the standard defaults unless given).
    explicit FXPackManager(UserDefaults* defaults = nullptr);
    static FXPackManager& sharedInstance();

    const Array& availablePacks();
    Array availableTypes();
    Array availableTypesForKind(std::int64_t kind);
    const Array& enabledPacks();
    Array enabledTypes();
    Array enabledTypesForKind(std::int64_t kind);
    // The first pack listing the type, or null.
    Ref<FXPack> packForType(const std::string& type);

    // The stored array, or nil.
    Value favoriteTypes() const;
    void setFavoriteTypes(const Value& types);
    // Indexes ascending; nothing changes when the last lies beyond the list.
    void insertFavoriteTypes(const Array& types, const std::vector<std::size_t>& atIndexes);
    // Nothing changes without a list or when the last index lies at or beyond its end.
    void removeFavoriteTypesAtIndexes(const std::vector<std::size_t>& indexes);
    void addFavoriteType(const Value& type);
    void removeFavoriteType(const Value& type);
    // Reported as a replacement of every index from the lower of the two to the end.
    void moveFavoriteTypeAtIndex(std::size_t from, std::size_t toIndex);

private:
    UserDefaults& defaults() const;
    Array storedFavorites() const;
    void store(const Array& favorites);

    UserDefaults* defaults_;
    Array availablePacks_;  // m_availablePacks
};

}  // namespace mixlo
