// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class FX;
class FXPackManager;

// The window-free rules of the effect chooser of one deck's effect slot. Its
// sections: 0, 1, 2 list the packs of that kind, 3 the favourites.
inline constexpr int kFXPanelFavoritesSection = 3;

// A deck's third slot, and any deck past the second, offers no visual effects.
bool fxPanelHidesVisualEffects(int fxNumber, int turntableNumber);

// The section shown by a segment of the section switcher, and back: with
// visual effects 0↔0, 1↔2, 2↔1, 3↔3; without, 0↔0 and 1↔3. Anything else gives 0.
int fxPanelSectionForSegment(int segment, bool hideVisualEffects);
int fxPanelSegmentForSection(int section, bool hideVisualEffects);

// The packs a section lists (those of its kind, in catalogue order; none for the favourites).
Array fxPanelPacks(FXPackManager& manager, int section);
// The types a row list shows: a pack's types, or the favourites.
Array fxPanelRowTypes(FXPackManager& manager, int section, int packIndex);

// Where the slot's effect is listed in a section (list, row), if it is.
std::optional<std::pair<int, int>> fxPanelCurrentRow(FXPackManager& manager, const FX& fx, int section);

// Gives the slot a type chosen from a pack section (steps then run through
// the packs) or from the favourites (steps run through the favourites).
void fxPanelChoose(FX& fx, const Value& type, bool fromFavorites);
// Appends the type to the favourites, or removes it when it is one; whether it is one now.
bool fxPanelToggleFavorite(FXPackManager& manager, const Value& type);
bool fxPanelIsFavorite(FXPackManager& manager, const Value& type);

}  // namespace mixlo
