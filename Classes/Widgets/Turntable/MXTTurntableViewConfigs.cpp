// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"

#include <array>

#include "platform/ui/Screen.h"

namespace mixlo {

namespace {

struct Layout {
    const char* prefix;
    const char* suffix;
    bool portrait;
    float vinylWidth;
    Point vinylCenter;
    float inner;
    float outerMargin;  // the groove's outer edge lies this far inside the vinyl's rim
    float cueRot, cueMaxRot;
    Point needleCenter, needleMount;
    MXTNeedleRange range;
    float needleRot, clickSize, clickLength, clickXOffset;
    bool hasLoad;
    Point load;
    bool hasPower;
    Point power, light;
};

// Types 0 to 7, in order.
constexpr std::array<Layout, 8> kLayouts{{
    {nullptr,         nullptr, false, 320, {210, 210}, 57,   2,        35,   28,        {371, 66}, {49, 71},
     {361.8f, 26.7f}, 0,       60,    210, -13,        true, {60, 67}, true, {67, 384}, {109, 335}},
    {"portrait-",  nullptr, true, 480, {316, 316}, 86,   4,         38,   28,         {560, 105}, {73, 100},
     {363.5f, 27}, 0,       100,  360, -13,        true, {88, 100}, true, {100, 574}, {163, 503}},
    {"portraitmidi-", nullptr, false, 260, {150, 150}, 46, 2, 0, 0, {}, {}, {}, 0, 0, 0, 0, false, {}, false, {}, {}},
    {nullptr,      nullptr, false, 174, {120, 112}, 31,   4,        36,    30, {199, 33}, {30, 38},
     {359.5f, 27}, 0,       50,    105, -3,         true, {41, 31}, false, {}, {}},
    {"portrait-",  nullptr, true, 238, {160, 152}, 43,   2,        31,    25, {276, 43}, {40, 54},
     {359.4f, 27}, 0,       50,   145, -3,         true, {50, 41}, false, {}, {}},
    {nullptr,   nullptr, false, 508, {353, 327}, 110,   8,          48,    30,         {609, 551}, {149, 117},
     {355, 24}, -13,     70,    370, -45,        false, {125, 561}, false, {115, 621}, {198, 548}},
    {nullptr,   nullptr, false, 320, {190, 195}, 69,    8,         40,    25,        {346, 333}, {48, 63},
     {359, 23}, -10,     50,    210, -13,        false, {38, 337}, false, {44, 372}, {77, 345}},
    {nullptr,      nullptr, false, 168, {122, 116}, 36,    2,         45,    25, {211, 172}, {24, 42},
     {365.5f, 24}, -6,      50,    105, -3,         false, {30, 175}, false, {}, {}},
}};

// Type 4 on a phone with a tall screen.
constexpr Layout kTallPhonePortrait{"portrait-", "-568h", true,      262,      {160, 166},   47, 2,
                                    34,          30,      {280, 46}, {41, 56}, {357.7f, 28}, 0,  50,
                                    145,         -3,      true,      {39, 42}, false,        {}, {}};

Point scaled(Point p, double s) { return {p.x * s, p.y * s}; }

}  // namespace

MIXLO_DEFINE_CLASS(MXTTurntableViewConfigs, Object) {
    using T = MXTTurntableViewConfigs;
    builder.property("vinylWidth", &T::vinylWidth)
        .property("vinylCenter", &T::vinylCenter)
        .property("needleCenter", &T::needleCenter)
        .property("isPortrait", &T::isPortrait);
}

Ref<MXTTurntableViewConfigs> MXTTurntableViewConfigs::turntableViewConfigsForType(std::int32_t type) {
    return turntableViewConfigsForType(type, DeviceProfile::current(), screenScale());
}

Ref<MXTTurntableViewConfigs> MXTTurntableViewConfigs::turntableViewConfigsForType(std::int32_t type,
                                                                                  const DeviceProfile& device,
                                                                                  double scale) {
    auto configs = make<MXTTurntableViewConfigs>();
    configs->initForTurntableType(type, device, scale);
    return configs;
}

void MXTTurntableViewConfigs::initForTurntableType(std::int32_t type, const DeviceProfile& device, double scale) {
    defaultViewRect_ = {0, 0, 40, 40};
    needleUnloadedStateRotAngle_ = -6.0f;
    hasTurntableSlipMap_ = true;
    if (type < 0 || type > 7) return;

    const Layout& l = type == 4 && device.iPhone4Inch() ? kTallPhonePortrait : kLayouts[std::size_t(type)];
    if (l.prefix) imagePrefix_ = l.prefix;
    if (l.suffix) imageSuffix_ = l.suffix;
    isPortrait_ = l.portrait;
    vinylWidth_ = l.vinylWidth;
    vinylCenter_ = l.vinylCenter;
    vinylInnerSize_ = l.inner;
    vinylOuterSize_ = vinylWidth_ / 2.0f - l.outerMargin;
    cuepointRotOffset_ = l.cueRot;
    cuepointMaxRotOffset_ = l.cueMaxRot;
    needleCenter_ = l.needleCenter;
    needleMountCenter_ = l.needleMount;
    needleRange_ = l.range;
    needleRotOffset_ = l.needleRot;
    needleClickableAreaSize_ = l.clickSize;
    needleClickableAreaLength_ = l.clickLength;
    needleClickableAreaXOffset_ = l.clickXOffset;
    hasLoadButton_ = l.hasLoad;
    loadButtonPosition_ = l.load;
    hasPowerButton_ = l.hasPower;
    powerButtonPosition_ = l.power;
    powerLightPosition_ = l.light;

    // The large layouts are given in pixels of a 1x screen; the groove edge
    // stays as computed from the unscaled width, as the layouts were drawn.
    if (type >= 5) {
        auto s = static_cast<float>(scale);
        vinylWidth_ *= s;
        vinylCenter_ = scaled(vinylCenter_, s);
        needleCenter_ = scaled(needleCenter_, s);
        needleMountCenter_ = scaled(needleMountCenter_, s);
        needleClickableAreaSize_ *= s;
        needleClickableAreaLength_ *= s;
        needleClickableAreaXOffset_ *= s;
        vinylInnerSize_ *= s;
    }
}

}  // namespace mixlo
