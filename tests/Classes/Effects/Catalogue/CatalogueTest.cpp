// SPDX-License-Identifier: GPL-3.0-or-later
// The effect packs, the display names, the favourites and the effect slots' type lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/Catalogue/FXNameTransformer.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/Model/FX.h"
#include "MixloTestPaths.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {
namespace {

// One profile for the whole suite: the standard defaults keep the folder they first saw.
class CatalogueTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        profile = new TestHome("catalogue");
        registerEffectsCatalogueClasses();
    }
    static void TearDownTestSuite() {
        delete profile;
        profile = nullptr;
    }
    std::string defaultsPath() const { return (home.dir() / "favourites.plist").string(); }

    static inline TestHome* profile = nullptr;
    const TestHome& home = *profile;
};

std::vector<std::string> strings(const Array& values) {
    std::vector<std::string> out;
    for (const Value& v : values) out.push_back(v.stringValue());
    return out;
}

TEST_F(CatalogueTest, SixPacksInOrderWithTheirTypes) {
    FXPackManager manager;
    const Array& packs = manager.availablePacks();
    ASSERT_EQ(packs.size(), 6u);
    const char* names[] = {"Essentials", "Resonate", "Modulate", "Warp", "Slice", "Juggle"};
    const char* icons[] = {"pack-builtin", "pack-resonance", "pack-modulator",
                           "pack-warp",    "pack-masher",    "pack-juggler"};
    const std::size_t sizes[] = {5, 7, 6, 7, 5, 9};
    for (std::size_t i = 0; i < 6; ++i) {
        Ref<FXPack> pack = packs[i].objectAs<FXPack>();
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->valueForKey("name").stringValue(), names[i]);
        EXPECT_EQ(pack->valueForKey("iconName").stringValue(), icons[i]);
        EXPECT_EQ(pack->valueForKey("kind").int64Value(), 0);
        EXPECT_EQ(pack->types().size(), sizes[i]) << names[i];
    }
    // Built once.
    EXPECT_EQ(manager.availablePacks()[0].object(), packs[0].object());
    EXPECT_EQ(manager.enabledPacks()[3].object(), packs[3].object());

    const Array all = manager.availableTypes();
    ASSERT_EQ(all.size(), 39u);
    EXPECT_EQ(all.front().stringValue(), "BCDelay");
    EXPECT_EQ(all[12].stringValue(), "TQSylvester");
    EXPECT_EQ(all.back().stringValue(), "TQDecay");
    EXPECT_EQ(manager.availableTypesForKind(0), all);
    EXPECT_EQ(manager.enabledTypesForKind(0), all);
    EXPECT_EQ(manager.enabledTypes(), all);
    EXPECT_TRUE(manager.availableTypesForKind(1).empty());
}

TEST_F(CatalogueTest, PacksWarnOnUndefinedKeys) {
    LogCapture log;
    Ref<FXPack> pack = FXPack::packWithName("P", "icon", 0, {Value("BCDelay")});
    EXPECT_TRUE(pack->valueForKey("colour").isNil());
    pack->setValueForKey(Value(1), "colour");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Warning: accessing undefined key \"colour\" in FXPack",
                                                   "Warning: setting undefined key \"colour\" in FXPack"}));
}

TEST_F(CatalogueTest, EveryDisplayName) {
    // Localised through the string table, except "Shuffle".
    const std::filesystem::path resources = home.dir() / "resources";
    std::filesystem::create_directories(resources);
    std::ofstream(resources / "Localizable.strings") << "\"Shuffle\" = \"Mischen\";\n\"Echo\" = \"Echo!\";\n";
    ::setenv("MIXLO_RESOURCES", resources.c_str(), 1);

    Ref<ValueTransformer> transformer = ValueTransformer::valueTransformerForName("FXNameTransformer");
    ASSERT_TRUE(transformer);
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    std::ifstream table(std::string(MIXLO_SOURCE_DIR) + "/tests/Classes/Effects/Catalogue/files/display-names.tsv");
    std::string line;
    int count = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::string type = line.substr(0, tab);
        std::string name = line.substr(tab + 1);
        if (name == "Echo") name = "Echo!";
        EXPECT_EQ(transformer->transformedValue(Value(type)).stringValue(), name) << type;
        ++count;
    }
    EXPECT_EQ(count, 77);
    EXPECT_EQ(transformer->transformedValue(Value("TQRetrigga")).stringValue(), "Shuffle");
    EXPECT_EQ(transformer->transformedValue(Value("TQHighPassFilter")).stringValue(), "Unknown");
    EXPECT_TRUE(transformer->transformedValue(Value(7)).isNil());
    EXPECT_TRUE(transformer->transformedValue(Value()).isNil());

    // The upper-case form shows the same names, localised first.
    Ref<ValueTransformer> upper = ValueTransformer::valueTransformerForName("FXNameUppercaseTransformer");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->transformedValue(Value("QODelay")).stringValue(), "ECHO!");
    EXPECT_EQ(upper->transformedValue(Value("TQRetrigga")).stringValue(), "SHUFFLE");
    EXPECT_EQ(upper->transformedValue(Value("TQHighPassFilter")).stringValue(), "UNKNOWN");
    EXPECT_TRUE(upper->transformedValue(Value(7)).isNil());
    ::unsetenv("MIXLO_RESOURCES");
}

TEST_F(CatalogueTest, FavouritesChangeByIndexAndPersist) {
    auto defaults = make<UserDefaults>(defaultsPath());
    auto manager = make<FXPackManager>(defaults.get());
    EXPECT_TRUE(manager->favoriteTypes().isNil());
    std::vector<Change> changes;
    Ref<Observation> token =
        manager->observe("favoriteTypes", ObservingNew, [&](const Change& c) { changes.push_back(c); });

    // Removing from no list at all changes nothing.
    manager->removeFavoriteTypesAtIndexes({0});
    EXPECT_TRUE(manager->favoriteTypes().isNil());
    for (const char* type : {"A", "B", "C", "D", "E", "F"}) manager->addFavoriteType(Value(type));
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[5].kind, ChangeKind::Insertion);
    EXPECT_EQ(changes[5].indexes, std::vector<std::size_t>{5});

    changes.clear();
    manager->addFavoriteType(Value("C"));        // already there
    manager->addFavoriteType(Value());           // nothing to add
    manager->removeFavoriteTypesAtIndexes({6});  // index = count
    manager->insertFavoriteTypes({Value("X")}, {7});
    manager->moveFavoriteTypeAtIndex(6, 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(strings(manager->favoriteTypes().arrayValue()), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));

    manager->moveFavoriteTypeAtIndex(4, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::Replacement);
    EXPECT_EQ(changes[0].indexes, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(strings(manager->favoriteTypes().arrayValue()), (std::vector<std::string>{"A", "E", "B", "C", "D", "F"}));

    changes.clear();
    manager->removeFavoriteType(Value("B"));
    manager->removeFavoriteType(Value("Z"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::Removal);
    EXPECT_EQ(changes[0].indexes, std::vector<std::size_t>{2});
    manager->insertFavoriteTypes({Value("X"), Value("Y")}, {0, 2});
    EXPECT_EQ(strings(manager->favoriteTypes().arrayValue()),
              (std::vector<std::string>{"X", "A", "Y", "E", "C", "D", "F"}));

    // A defaults object read afresh from the same file has them.
    ASSERT_TRUE(defaults->synchronize());
    auto reloaded = make<UserDefaults>(defaultsPath());
    EXPECT_EQ(strings(reloaded->objectForKey(kFXPackManagerFavoritesKey).arrayValue()),
              (std::vector<std::string>{"X", "A", "Y", "E", "C", "D", "F"}));
    EXPECT_EQ(make<FXPackManager>(reloaded.get())->favoriteTypes(), manager->favoriteTypes());

    changes.clear();
    manager->setFavoriteTypes(Value());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::Setting);
    EXPECT_TRUE(manager->favoriteTypes().isNil());
}

TEST_F(CatalogueTest, EffectSlotsStepThroughTheCatalogue) {
    auto fx = make<FX>();
    fx->setType(Value("TQWobbelbass"));
    Ref<FXPack> pack(dynamic_cast<FXPack*>(fx->pack().get()));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->name(), "Warp");
    EXPECT_EQ(fx->typeIndexInPack(), 2);
    EXPECT_EQ(fx->valueForKeyPath("pack.name").stringValue(), "Warp");

    // Type source 0: all 39 types, wrapping at both ends.
    const Array all = FXPackManager::sharedInstance().availableTypes();
    fx->setType(all.back());
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "BCDelay");
    EXPECT_TRUE(static_cast<bool>(fx->pack()));
    fx->prevType();
    EXPECT_EQ(fx->typeName(), "TQDecay");
    std::set<std::string> seen;
    for (int i = 0; i < 39; ++i) {
        fx->nextType();
        seen.insert(fx->typeName());
    }
    EXPECT_EQ(seen.size(), 39u);
    EXPECT_EQ(fx->typeName(), "TQDecay");

    // A type in no pack has no pack and steps into the list from its start.
    fx->setType(Value("TQHighPassFilter"));
    EXPECT_FALSE(static_cast<bool>(fx->pack()));
    EXPECT_EQ(fx->typeIndexInPack(), -1);
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "BCDelay");

    // Any other type source: the favourites.
    FXPackManager::sharedInstance().setFavoriteTypes(Value(Array{Value("TQScratch"), Value("BCDelay")}));
    fx->setTypeSource(1);
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "TQScratch");
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "BCDelay");
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "TQScratch");
    fx->prevType();
    EXPECT_EQ(fx->typeName(), "BCDelay");
    FXPackManager::sharedInstance().setFavoriteTypes(Value());
}

}  // namespace
}  // namespace mixlo::test
