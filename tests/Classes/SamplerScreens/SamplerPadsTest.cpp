// SPDX-License-Identifier: GPL-3.0-or-later
// Which model pads a panel shows and how a pad looks, without a window.
#include <gtest/gtest.h>

#include "Classes/Model/SamplerPads.h"

namespace mixlo {
namespace {

TEST(SamplerPads, APanelShowsEightPadsOrFourPerDeckInPortrait) {
    struct Case {
        int deck, viewMode;
        std::int32_t count, offset;
    } cases[] = {{0, 0, 8, 0}, {1, 0, 8, 0}, {2, 0, 8, 8}, {1, 2, 4, 0}, {2, 2, 4, 4}, {2, 4, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deck " << c.deck << " mode " << c.viewMode);
        EXPECT_EQ(samplerPadCount(c.viewMode), c.count);
        EXPECT_EQ(samplerPadOffset(c.deck, c.viewMode), c.offset);
    }
}

TEST(SamplerPads, AnyColourIndexWrapsIntoTheSevenColours) {
    struct Case {
        std::int64_t index;
        std::int32_t color;
        const char* suffix;
        bool whiteTitle;
    } cases[] = {{0, 0, "", true},
                 {1, 1, "-orange", false},
                 {2, 2, "-yellow", false},
                 {3, 3, "-green", false},
                 {4, 4, "-blue", false},
                 {5, 5, "-purple", false},
                 {6, 6, "-red", true},
                 {7, 0, "", true},
                 {8, 1, "-orange", false},
                 {-1, 6, "-red", true},
                 {-7, 0, "", true},
                 {-8, 6, "-red", true},
                 {INT64_MIN, 6, "-red", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(wrappedSamplerPadColor(c.index), c.color);
        EXPECT_EQ(samplerPadColorSuffix(wrappedSamplerPadColor(c.index)), c.suffix);
        EXPECT_EQ(samplerPadTitleIsWhite(wrappedSamplerPadColor(c.index)), c.whiteTitle);
    }
}

TEST(SamplerPads, ImageNamesFollowColourEditModePressAndTallPhones) {
    struct Case {
        std::int32_t color;
        bool edit, pressed, tall;
        const char* name;
    } cases[] = {
        {0, false, false, false, "button-sample.png"},
        {1, false, true, false, "button-sample-orange-pressed.png"},
        {6, true, false, false, "button-sample2-red.png"},
        {3, true, true, true, "button-sample2-green-pressed-568h.png"},
        {0, false, false, true, "button-sample-568h.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(samplerPadImageName(c.color, c.edit, c.pressed, c.tall), c.name);
}

}  // namespace
}  // namespace mixlo
