// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiControlMapping.h"

namespace mixlo {

// One group of a menu list: its title (empty for none) and its keys.
struct QOMidiMappingMenuSection {
    std::string title;
    std::vector<std::string> keys;
    bool operator==(const QOMidiMappingMenuSection&) const = default;
};

// What the mapping editor offers for a control: the targets and actions of
// "<resources>/MidiMappingMenu.plist" per control type, their grouping and
// their display titles. The menu file is read once it is found and kept for
// the run. Main thread only.
class QOMidiControlMappingViewAdditions {
public:
    // The menu entry for a control type; the rotary types use "control".
    static std::optional<Dictionary> mappingMenuDefinitionForControlType(std::string_view controlType);
    // The entry's "targetKeys", the first "turntable" shown as "turntable1", "turntable2".
    static std::vector<std::string> mappingMenuTargetKeysForControlType(std::string_view controlType);
    // The actions of a target as whole key paths ("turntable2" lists the
    // entry "turntable"); grouping entries stay as they are. None when the
    // entry has no list for the target.
    static std::optional<std::vector<std::string>> mappingMenuKeysForTargetKey(std::string_view targetKey,
                                                                               std::string_view controlType);
    // "target" or "action" of a mapping; none for any other identifier.
    static std::optional<std::vector<std::string>> availableKeysForIdentifier(const QOMidiControlMapping& mapping,
                                                                              std::string_view identifier);
    static std::optional<std::string> keyForIdentifier(const QOMidiControlMapping& mapping,
                                                       std::string_view identifier);

    // Groups a menu list: "-…" opens a new untitled group, "#…" titles the
    // current group (trimmed and localised), every other key joins it.
    static std::vector<QOMidiMappingMenuSection> buildSections(const std::vector<std::string>& keys);

    // The display name of a key path without the deck number of an action
    // ("turntable2" is the deck's name and number; "turntable2.play" the action's name).
    static std::string titleForMidiModelKeyPath(std::string_view keyPath);
    static std::string targetTitle(const QOMidiControlMapping& mapping);
    static std::string actionTitle(const QOMidiControlMapping& mapping);
};

}  // namespace mixlo
