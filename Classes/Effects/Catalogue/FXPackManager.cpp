// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/FXPackManager.h"

#include <algorithm>

#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

struct PackEntry {
    const char* name;
    const char* iconName;
    std::vector<const char*> types;
};

const std::vector<PackEntry>& catalogue() {
    static const std::vector<PackEntry> packs = {
        {"Essentials", "pack-builtin", {"BCDelay", "BCFlanger", "BCPhaser", "SVSampleRateReducer", "SVTempoGate"}},
        {"Resonate",
         "pack-resonance",
         {"TQAddverb", "TQBeatfollowVerb", "TQStandarte", "TQGateLooper", "TQPitchpass", "TQStutterDelay",
          "TQQuackQuack"}},
        {"Modulate",
         "pack-modulator",
         {"TQSylvester", "TQFilterMachine", "TQToleranz", "TQTonalizer", "TQDoinkIt", "TQJumpALot"}},
        {"Warp",
         "pack-warp",
         {"TQPowercontrol", "TQVowelLfo", "TQWobbelbass", "TQHinkNHonk", "TQScratch", "TQReactor", "TQDictatorVoice"}},
        {"Slice",
         "pack-masher",
         {"TQRaumzeitRecapture", "TQSlowUpRecapture", "TQTripppleTrapRecapture", "TQSnareGunRecapture",
          "TQBumbleBeeRecapture"}},
        {"Juggle",
         "pack-juggler",
         {"TQLooperDefault", "TQComplexer", "TQUngUng", "TQBassGun", "TQWakeUp", "TQAutoDouble", "TQBitchLooper",
          "TQRetrigga", "TQDecay"}},
    };
    return packs;
}

}  // namespace

MIXLO_DEFINE_CLASS(FXPackManager, Object) {
    using T = FXPackManager;
    builder.mainThreadOnly();
    builder.property("availablePacks", [](T& m) { return Value(m.availablePacks()); });
    builder.property("availableTypes", [](T& m) { return Value(m.availableTypes()); });
    builder.property("enabledPacks", [](T& m) { return Value(m.enabledPacks()); });
    builder.property("enabledTypes", [](T& m) { return Value(m.enabledTypes()); });
    builder.property(
        "favoriteTypes", [](T& m) { return m.favoriteTypes(); }, [](T& m, const Value& v) { m.setFavoriteTypes(v); });
}

FXPackManager::FXPackManager(UserDefaults* defaults) : defaults_(defaults) {}

FXPackManager& FXPackManager::sharedInstance() { return SharedInstance<FXPackManager>::get(); }

UserDefaults& FXPackManager::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

const Array& FXPackManager::availablePacks() {
    if (availablePacks_.empty()) {
        for (const PackEntry& entry : catalogue()) {
            Array types(entry.types.begin(), entry.types.end());
            availablePacks_.push_back(
                Value(FXPack::packWithName(localizedString(entry.name), entry.iconName, 0, std::move(types))));
        }
    }
    return availablePacks_;
}

Array FXPackManager::availableTypesForKind(std::int64_t kind) {
    Array types;
    for (const Value& v : availablePacks()) {
        Ref<FXPack> pack = v.objectAs<FXPack>();
        if (pack->kind() == kind) types.insert(types.end(), pack->types().begin(), pack->types().end());
    }
    return types;
}

Array FXPackManager::availableTypes() {
    Array types;
    for (const Value& v : availablePacks()) {
        const Array& packTypes = v.objectAs<FXPack>()->types();
        types.insert(types.end(), packTypes.begin(), packTypes.end());
    }
    return types;
}

const Array& FXPackManager::enabledPacks() { return availablePacks(); }
Array FXPackManager::enabledTypes() { return availableTypes(); }
Array FXPackManager::enabledTypesForKind(std::int64_t kind) { return availableTypesForKind(kind); }

Ref<FXPack> FXPackManager::packForType(const std::string& type) {
    for (const Value& v : enabledPacks()) {
        Ref<FXPack> pack = v.objectAs<FXPack>();
        if (std::find(pack->types().begin(), pack->types().end(), Value(type)) != pack->types().end()) return pack;
    }
    return nullptr;
}

Value FXPackManager::favoriteTypes() const {
    Value stored = defaults().objectForKey(kFXPackManagerFavoritesKey);
    return stored.kind() == Value::Kind::Array ? stored : Value();
}

Array FXPackManager::storedFavorites() const {
    Value stored = favoriteTypes();
    return stored.isNil() ? Array{} : stored.arrayValue();
}

void FXPackManager::store(const Array& favorites) {
    defaults().setObject(Value(favorites), kFXPackManagerFavoritesKey);
}

void FXPackManager::setFavoriteTypes(const Value& types) {
    willChangeValueForKey("favoriteTypes");
    defaults().setObject(types.kind() == Value::Kind::Array ? types : Value(), kFXPackManagerFavoritesKey);
    didChangeValueForKey("favoriteTypes");
}

void FXPackManager::insertFavoriteTypes(const Array& types, const std::vector<std::size_t>& atIndexes) {
    Array favorites = storedFavorites();
    if (atIndexes.empty() || atIndexes.size() != types.size() || atIndexes.back() > favorites.size()) return;
    willChange(ChangeKind::Insertion, atIndexes, "favoriteTypes");
    for (std::size_t i = 0; i < types.size(); ++i)
        favorites.insert(favorites.begin() + static_cast<std::ptrdiff_t>(atIndexes[i]), types[i]);
    store(favorites);
    didChange(ChangeKind::Insertion, atIndexes, "favoriteTypes");
}

void FXPackManager::removeFavoriteTypesAtIndexes(const std::vector<std::size_t>& indexes) {
    if (favoriteTypes().isNil()) return;
    Array favorites = storedFavorites();
    if (indexes.empty() || indexes.back() >= favorites.size()) return;
    willChange(ChangeKind::Removal, indexes, "favoriteTypes");
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        favorites.erase(favorites.begin() + static_cast<std::ptrdiff_t>(*it));
    store(favorites);
    didChange(ChangeKind::Removal, indexes, "favoriteTypes");
}

void FXPackManager::addFavoriteType(const Value& type) {
    if (type.isNilOrNull()) return;
    Array favorites = storedFavorites();
    if (std::find(favorites.begin(), favorites.end(), type) != favorites.end()) return;
    insertFavoriteTypes({type}, {favorites.size()});
}

void FXPackManager::removeFavoriteType(const Value& type) {
    Array favorites = storedFavorites();
    auto it = std::find(favorites.begin(), favorites.end(), type);
    if (it != favorites.end()) removeFavoriteTypesAtIndexes({static_cast<std::size_t>(it - favorites.begin())});
}

void FXPackManager::moveFavoriteTypeAtIndex(std::size_t from, std::size_t toIndex) {
    Array favorites = storedFavorites();
    if (from >= favorites.size() || toIndex >= favorites.size()) return;
    std::vector<std::size_t> changed;
    for (std::size_t i = std::min(from, toIndex); i < favorites.size(); ++i) changed.push_back(i);
    Value type = favorites[from];
    willChange(ChangeKind::Replacement, changed, "favoriteTypes");
    favorites.erase(favorites.begin() + static_cast<std::ptrdiff_t>(from));
    favorites.insert(favorites.begin() + static_cast<std::ptrdiff_t>(toIndex), type);
    store(favorites);
    didChange(ChangeKind::Replacement, changed, "favoriteTypes");
}

}  // namespace mixlo
