// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiControlMappingViewAdditions.h"

#include <cstdlib>

#include "Classes/Model/MXModelViewUtilities.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

// The menu file, kept once it has been read; a missing file is looked for again.
const Dictionary* mappingMenu() {
    struct MappingMenu {
        std::optional<Dictionary> menu;
    };
    std::optional<Dictionary>& menu = SharedInstance<MappingMenu>::get().menu;
    if (!menu) {
        Data bytes;
        if (!readWholeFile(resourcesFolder() + "/MidiMappingMenu.plist", bytes)) return nullptr;
        const Value root = PropertyList::fromData(bytes);
        if (root.kind() != Value::Kind::Dictionary) return nullptr;
        menu = root.dictionaryValue();
    }
    return &*menu;
}

std::string menuControlType(std::string_view controlType) {
    const auto tag = static_cast<std::int32_t>(MidiControlTypeTagForName(controlType));
    return tag >= 4 && tag <= 6 ? std::string("control") : std::string(controlType);
}

std::vector<std::string> stringsOf(const Value& list) {
    std::vector<std::string> out;
    if (list.kind() != Value::Kind::Array) return out;
    for (const auto& v : list.arrayValue()) {
        if (v.isString()) out.push_back(v.stringValue());
    }
    return out;
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

bool isGroupingEntry(std::string_view key) { return key.starts_with('-') || key.starts_with('#'); }

}  // namespace

std::optional<Dictionary> QOMidiControlMappingViewAdditions::mappingMenuDefinitionForControlType(
    std::string_view controlType) {
    const Dictionary* menu = mappingMenu();
    if (!menu) return std::nullopt;
    const Value entry = menu->get(menuControlType(controlType));
    if (entry.kind() != Value::Kind::Dictionary) return std::nullopt;
    return entry.dictionaryValue();
}

std::vector<std::string> QOMidiControlMappingViewAdditions::mappingMenuTargetKeysForControlType(
    std::string_view controlType) {
    const auto entry = mappingMenuDefinitionForControlType(controlType);
    if (!entry) return {};
    std::vector<std::string> keys = stringsOf(entry->get("targetKeys"));
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (*it == "turntable") {
            *it = "turntable2";
            keys.insert(it, "turntable1");
            break;
        }
    }
    return keys;
}

std::optional<std::vector<std::string>> QOMidiControlMappingViewAdditions::mappingMenuKeysForTargetKey(
    std::string_view targetKey, std::string_view controlType) {
    const auto entry = mappingMenuDefinitionForControlType(controlType);
    if (!entry) return std::nullopt;
    std::optional<std::string> identifier;
    const std::string anonymous = MXModelViewUtilities::anonymousKeyPathForKeyPath(targetKey, &identifier);
    const Value list = entry->get(anonymous);
    if (list.kind() != Value::Kind::Array) return std::nullopt;
    std::vector<std::string> keys = stringsOf(list);
    for (auto& key : keys) {
        if (!isGroupingEntry(key)) key = std::string(targetKey) + "." + key;
    }
    return keys;
}

std::optional<std::vector<std::string>> QOMidiControlMappingViewAdditions::availableKeysForIdentifier(
    const QOMidiControlMapping& mapping, std::string_view identifier) {
    const std::string type = menuControlType(mapping.controlType());
    if (identifier == "target") return mappingMenuTargetKeysForControlType(type);
    if (identifier == "action") return mappingMenuKeysForTargetKey(mapping.targetKey(), type);
    return std::nullopt;
}

std::optional<std::string> QOMidiControlMappingViewAdditions::keyForIdentifier(const QOMidiControlMapping& mapping,
                                                                               std::string_view identifier) {
    if (identifier == "target") return mapping.targetKey();
    if (identifier == "action") return mapping.actionKey();
    return std::nullopt;
}

std::vector<QOMidiMappingMenuSection> QOMidiControlMappingViewAdditions::buildSections(
    const std::vector<std::string>& keys) {
    std::vector<QOMidiMappingMenuSection> sections(1);
    for (const auto& key : keys) {
        if (key.starts_with('-')) {
            sections.emplace_back();
        } else if (key.starts_with('#')) {
            sections.back().title = localizedString(trimmed(std::string_view(key).substr(1)));
        } else {
            sections.back().keys.push_back(key);
        }
    }
    return sections;
}

std::string QOMidiControlMappingViewAdditions::titleForMidiModelKeyPath(std::string_view keyPath) {
    constexpr std::string_view table = "MidiModelKeyPath";
    std::optional<std::string> identifier;
    const std::string anonymous = MXModelViewUtilities::anonymousKeyPathForKeyPath(keyPath, &identifier);
    if (!identifier) return localizedString(keyPath, table);
    const std::string entry = localizedString(anonymous, table);
    if (entry == anonymous) return localizedString(keyPath, table);
    if (anonymous == "turntable") {
        if (*identifier == "Selected") return localizedString(keyPath, table);
        if (std::atoi(identifier->c_str()) >= 1) return entry + " " + *identifier;
    }
    return entry;
}

std::string QOMidiControlMappingViewAdditions::targetTitle(const QOMidiControlMapping& mapping) {
    return titleForMidiModelKeyPath(mapping.targetKey());
}

std::string QOMidiControlMappingViewAdditions::actionTitle(const QOMidiControlMapping& mapping) {
    return titleForMidiModelKeyPath(mapping.actionKey());
}

}  // namespace mixlo
