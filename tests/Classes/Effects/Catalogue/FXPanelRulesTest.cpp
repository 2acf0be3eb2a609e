// SPDX-License-Identifier: GPL-3.0-or-later
// The effect chooser's rules: which section a segment shows, which packs and
// rows a section lists, where the slot's effect is, and choosing and starring.
#include <gtest/gtest.h>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/Effects/Catalogue/FXPanelRules.h"
#include "Classes/Model/FX.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {
namespace {

class FXPanelRulesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        profile = new TestHome("panel-rules");
        registerEffectsCatalogueClasses();
    }
    static void TearDownTestSuite() {
        delete profile;
        profile = nullptr;
    }
    void SetUp() override { manager().setFavoriteTypes(Value()); }
    static FXPackManager& manager() { return FXPackManager::sharedInstance(); }
    static inline TestHome* profile = nullptr;
};

TEST(FXPanelSegments, SegmentsAndSectionsMapBothWaysAndTheThirdSlotOffersPacksAndFavouritesOnly) {
    struct Case {
        int value;
        bool hidden;
        int section, segment;
    } cases[] = {
        {0, false, 0, 0},  {1, false, 2, 2}, {2, false, 1, 1}, {3, false, 3, 3}, {4, false, 0, 0},
        {-1, false, 0, 0}, {0, true, 0, 0},  {1, true, 3, 0},  {2, true, 0, 0},  {3, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.hidden ? " hidden" : ""));
        EXPECT_EQ(fxPanelSectionForSegment(c.value, c.hidden), c.section);
        EXPECT_EQ(fxPanelSegmentForSection(c.value, c.hidden), c.segment);
    }
    EXPECT_FALSE(fxPanelHidesVisualEffects(1, 1));
    EXPECT_FALSE(fxPanelHidesVisualEffects(2, 2));
    EXPECT_TRUE(fxPanelHidesVisualEffects(3, 1));
    EXPECT_TRUE(fxPanelHidesVisualEffects(1, 3));
}

TEST_F(FXPanelRulesTest, SectionsListTheirPacksAndTheSlotsEffectIsFoundWhereItIsListed) {
    EXPECT_EQ(fxPanelPacks(manager(), 0).size(), 6u);
    EXPECT_TRUE(fxPanelPacks(manager(), 1).empty()) << "every pack is of kind 0";
    EXPECT_TRUE(fxPanelPacks(manager(), 3).empty());
    EXPECT_EQ(fxPanelRowTypes(manager(), 0, 1).size(), 7u);
    EXPECT_TRUE(fxPanelRowTypes(manager(), 0, 6).empty());

    auto fx = make<FX>();
    fx->setType(Value("TQSylvester"));  // Modulate, first
    EXPECT_EQ(fxPanelCurrentRow(manager(), *fx, 0), (std::pair{2, 0}));
    EXPECT_EQ(fxPanelCurrentRow(manager(), *fx, 1), std::nullopt);
    EXPECT_EQ(fxPanelCurrentRow(manager(), *fx, 3), std::nullopt) << "not a favourite";
    fx->setType(Value("NoSuchUnit"));
    EXPECT_EQ(fxPanelCurrentRow(manager(), *fx, 0), std::nullopt);
}

TEST_F(FXPanelRulesTest, StarringAppendsAndStarringAgainRemovesAndAChosenFavouriteStepsThroughTheFavourites) {
    for (const char* type : {"BCPhaser", "TQDecay", "BCDelay"})
        EXPECT_TRUE(fxPanelToggleFavorite(manager(), Value(type)));
    EXPECT_EQ(manager().favoriteTypes(), Value(Array{Value("BCPhaser"), Value("TQDecay"), Value("BCDelay")}));
    EXPECT_FALSE(fxPanelToggleFavorite(manager(), Value("TQDecay")));
    EXPECT_EQ(manager().favoriteTypes(), Value(Array{Value("BCPhaser"), Value("BCDelay")}));
    EXPECT_TRUE(fxPanelToggleFavorite(manager(), Value("TQDecay")));

    auto fx = make<FX>();
    fxPanelChoose(*fx, Value("TQDecay"), true);
    EXPECT_EQ(fx->typeSource(), 1);
    EXPECT_EQ(fxPanelCurrentRow(manager(), *fx, 3), (std::pair{0, 2}));
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "BCPhaser") << "wrapping through the favourites";
    fxPanelChoose(*fx, Value("TQDecay"), false);
    EXPECT_EQ(fx->typeSource(), 0);
    fx->nextType();
    EXPECT_EQ(fx->typeName(), "BCDelay") << "through the packs: Juggle's last, then Essentials' first";
}

}  // namespace
}  // namespace mixlo::test
