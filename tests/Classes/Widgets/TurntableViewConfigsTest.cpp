// SPDX-License-Identifier: GPL-3.0-or-later
// The record player's layouts: every type's values, the tall phone's
// variant of type 4, the types outside the table, and the large layouts'
// scaling with the screen.
#include <gtest/gtest.h>

#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"

namespace mixlo::test {
namespace {

DeviceProfile phone(double longSide) {
    DeviceProfile p = DeviceProfile::phone();
    p.screenLongSide = longSide;
    return p;
}

TEST(TurntableViewConfigsTest, EachTypeHasItsLayout) {
    struct Case {
        int type;
        const char* prefix;
        float width;
        Point centre;
        float inner, outer, cueRot, cueMax;
        Point pivot, mount;
        float rangeLocation, rangeLength, armRot, clickSize, clickLength, clickX;
        bool load;
        Point loadAt;
        bool power;
        Point powerAt, lightAt;
    };
    const Case cases[] = {
        {0,     nullptr, 320, {210, 210}, 57,  158,  35,       28,   {371, 66}, {49, 71},  361.8f,
         26.7f, 0,       60,  210,        -13, true, {60, 67}, true, {67, 384}, {109, 335}},
        {1,  "portrait-", 480, {316, 316}, 86,  236,  38,        28,   {560, 105}, {73, 100}, 363.5f,
         27, 0,           100, 360,        -13, true, {88, 100}, true, {100, 574}, {163, 503}},
        {2, "portraitmidi-", 260, {150, 150}, 46, 128, 0, 0, {}, {}, 0, 0, 0, 0, 0, 0, false, {}, false, {}, {}},
        {3,  nullptr, 174, {120, 112}, 31, 83,   36,       30,    {199, 33}, {30, 38}, 359.5f,
         27, 0,       50,  105,        -3, true, {41, 31}, false, {},        {}},
        {4,  "portrait-", 238, {160, 152}, 43, 117,  31,       25,    {276, 43}, {40, 54}, 359.4f,
         27, 0,           50,  145,        -3, true, {50, 41}, false, {},        {}},
        {5,  nullptr, 508, {353, 327}, 110, 246,   48,         30,    {609, 551}, {149, 117}, 355,
         24, -13,     70,  370,        -45, false, {125, 561}, false, {115, 621}, {198, 548}},
        {6,  nullptr, 320, {190, 195}, 69,  152,   40,        25,    {346, 333}, {48, 63}, 359,
         23, -10,     50,  210,        -13, false, {38, 337}, false, {44, 372},  {77, 345}},
        {7,  nullptr, 168, {122, 116}, 36, 82,    45,        25,    {211, 172}, {24, 42}, 365.5f,
         24, -6,      50,  105,        -3, false, {30, 175}, false, {},         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto k = MXTTurntableViewConfigs::turntableViewConfigsForType(c.type, DeviceProfile::tablet(), 1.0);
        EXPECT_EQ(k->defaultViewRect(), (Rect{0, 0, 40, 40}));
        EXPECT_EQ(k->isPortrait(), c.type == 1 || c.type == 4);
        EXPECT_EQ(k->imagePrefix(), c.prefix ? std::optional<std::string>(c.prefix) : std::nullopt);
        EXPECT_EQ(k->imageSuffix(), std::nullopt);
        EXPECT_TRUE(k->hasTurntableSlipMap());
        EXPECT_EQ(k->vinylWidth(), c.width);
        EXPECT_EQ(k->vinylCenter(), c.centre);
        EXPECT_EQ(k->vinylInnerSize(), c.inner);
        EXPECT_EQ(k->vinylOuterSize(), c.outer);
        EXPECT_EQ(k->cuepointRotOffset(), c.cueRot);
        EXPECT_EQ(k->cuepointMaxRotOffset(), c.cueMax);
        EXPECT_EQ(k->needleCenter(), c.pivot);
        EXPECT_EQ(k->needleMountCenter(), c.mount);
        EXPECT_EQ(k->needleRange().location, c.rangeLocation);
        EXPECT_EQ(k->needleRange().length, c.rangeLength);
        EXPECT_EQ(k->needleRotOffset(), c.armRot);
        EXPECT_EQ(k->needleUnloadedStateRotAngle(), -6.0f);
        EXPECT_EQ(k->needleClickableAreaSize(), c.clickSize);
        EXPECT_EQ(k->needleClickableAreaLength(), c.clickLength);
        EXPECT_EQ(k->needleClickableAreaXOffset(), c.clickX);
        EXPECT_EQ(k->hasLoadButton(), c.load);
        EXPECT_EQ(k->loadButtonPosition(), c.loadAt);
        EXPECT_EQ(k->hasPowerButton(), c.power);
        EXPECT_EQ(k->powerButtonPosition(), c.powerAt);
        EXPECT_EQ(k->powerLightPosition(), c.lightAt);
    }
}

TEST(TurntableViewConfigsTest, TypeFourTakesTheTallPhoneLayoutOnTallPhonesOnly) {
    struct Case {
        DeviceProfile device;
        float width;
        std::optional<std::string> suffix;
    };
    for (const Case& c :
         {Case{DeviceProfile::tablet(), 238, std::nullopt}, Case{phone(480), 238, std::nullopt},
          Case{phone(568), 262, "-568h"}, Case{phone(667), 262, "-568h"}, Case{phone(736), 262, "-568h"}}) {
        SCOPED_TRACE(c.device.screenLongSide);
        auto k = MXTTurntableViewConfigs::turntableViewConfigsForType(4, c.device, 2.0);
        EXPECT_EQ(k->vinylWidth(), c.width);
        EXPECT_EQ(k->imageSuffix(), c.suffix);
    }
    auto tall = MXTTurntableViewConfigs::turntableViewConfigsForType(4, phone(667), 2.0);
    EXPECT_EQ(tall->vinylCenter(), (Point{160, 166}));
    EXPECT_EQ(tall->needleCenter(), (Point{280, 46}));
    EXPECT_EQ(tall->needleMountCenter(), (Point{41, 56}));
    EXPECT_EQ(tall->needleRange().location, 357.7f);
    EXPECT_EQ(tall->needleRange().length, 28.0f);
    EXPECT_EQ(tall->loadButtonPosition(), (Point{39, 42}));
    EXPECT_EQ(tall->vinylInnerSize(), 47);
    EXPECT_EQ(tall->vinylOuterSize(), 129);
    EXPECT_EQ(tall->cuepointRotOffset(), 34);
    EXPECT_EQ(tall->cuepointMaxRotOffset(), 30);
    EXPECT_EQ(MXTTurntableViewConfigs::turntableViewConfigsForType(3, phone(667), 2.0)->vinylWidth(), 174)
        << "only type 4 has a tall variant";
}

TEST(TurntableViewConfigsTest, TypesOutsideTheTableKeepOnlyTheDefaults) {
    for (int type : {8, -1}) {
        auto k = MXTTurntableViewConfigs::turntableViewConfigsForType(type, DeviceProfile::tablet(), 2.0);
        EXPECT_EQ(k->vinylWidth(), 0);
        EXPECT_EQ(k->vinylCenter(), Point{});
        EXPECT_EQ(k->needleCenter(), Point{});
        EXPECT_FALSE(k->hasLoadButton());
        EXPECT_FALSE(k->hasPowerButton());
        EXPECT_EQ(k->imagePrefix(), std::nullopt);
        EXPECT_EQ(k->imageSuffix(), std::nullopt);
        EXPECT_TRUE(k->hasTurntableSlipMap());
        EXPECT_EQ(k->needleUnloadedStateRotAngle(), -6.0f);
    }
}

TEST(TurntableViewConfigsTest, LargeLayoutsScaleWithTheScreenButNotTheirGrooveEdgeOrAngles) {
    auto k = MXTTurntableViewConfigs::turntableViewConfigsForType(5, DeviceProfile::tablet(), 2.0);
    EXPECT_EQ(k->vinylWidth(), 1016);
    EXPECT_EQ(k->vinylCenter(), (Point{706, 654}));
    EXPECT_EQ(k->vinylInnerSize(), 220);
    EXPECT_EQ(k->vinylOuterSize(), 246);
    EXPECT_EQ(k->needleCenter(), (Point{1218, 1102}));
    EXPECT_EQ(k->needleClickableAreaXOffset(), -90);
    EXPECT_EQ(k->needleRange().location, 355);
    EXPECT_EQ(k->loadButtonPosition(), (Point{125, 561}));
    EXPECT_EQ(MXTTurntableViewConfigs::turntableViewConfigsForType(3, DeviceProfile::tablet(), 2.0)->vinylWidth(), 174)
        << "the other layouts are in points";
}

}  // namespace
}  // namespace mixlo::test
