// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/FXPanelRules.h"

#include <algorithm>

#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/Model/FX.h"

namespace mixlo {

namespace {
constexpr int kSegmentSections[] = {0, 2, 1, 3};  // the same table both ways
constexpr int kHiddenSegmentSections[] = {0, kFXPanelFavoritesSection};

Array favorites(FXPackManager& manager) {
    const Value stored = manager.favoriteTypes();
    return stored.kind() == Value::Kind::Array ? stored.arrayValue() : Array{};
}

int indexOf(const Array& list, const Value& v) {
    auto it = std::ranges::find(list, v);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
}  // namespace

bool fxPanelHidesVisualEffects(int fxNumber, int turntableNumber) {
    return fxNumber == 3 || (turntableNumber != 1 && turntableNumber != 2);
}

int fxPanelSectionForSegment(int segment, bool hideVisualEffects) {
    if (hideVisualEffects) return segment == 1 ? kFXPanelFavoritesSection : 0;
    return segment >= 0 && segment < 4 ? kSegmentSections[segment] : 0;
}

int fxPanelSegmentForSection(int section, bool hideVisualEffects) {
    if (hideVisualEffects) return section == kFXPanelFavoritesSection ? 1 : 0;
    return section >= 0 && section < 4 ? kSegmentSections[section] : 0;
}

Array fxPanelPacks(FXPackManager& manager, int section) {
    Array packs;
    if (section == kFXPanelFavoritesSection) return packs;
    for (const Value& v : manager.availablePacks())
        if (auto pack = v.objectAs<FXPack>(); pack && pack->kind() == section) packs.push_back(v);
    return packs;
}

Array fxPanelRowTypes(FXPackManager& manager, int section, int packIndex) {
    if (section == kFXPanelFavoritesSection) return favorites(manager);
    const Array packs = fxPanelPacks(manager, section);
    if (packIndex < 0 || packIndex >= static_cast<int>(packs.size())) return {};
    return packs[static_cast<std::size_t>(packIndex)].objectAs<FXPack>()->types();
}

std::optional<std::pair<int, int>> fxPanelCurrentRow(FXPackManager& manager, const FX& fx, int section) {
    if (section == kFXPanelFavoritesSection) {
        const int row = indexOf(favorites(manager), fx.type());
        return row < 0 ? std::nullopt : std::optional(std::pair{0, row});
    }
    const int list = indexOf(fxPanelPacks(manager, section), Value(fx.pack()));
    const auto row = static_cast<int>(fx.typeIndexInPack());
    if (list < 0 || row < 0) return std::nullopt;
    return std::pair{list, row};
}

void fxPanelChoose(FX& fx, const Value& type, bool fromFavorites) {
    fx.setTypeSource(fromFavorites ? 1 : 0);
    fx.setType(type);
}

bool fxPanelIsFavorite(FXPackManager& manager, const Value& type) { return indexOf(favorites(manager), type) >= 0; }

bool fxPanelToggleFavorite(FXPackManager& manager, const Value& type) {
    if (fxPanelIsFavorite(manager, type)) {
        manager.removeFavoriteType(type);
        return false;
    }
    manager.addFavoriteType(type);
    return true;
}

}  // namespace mixlo
