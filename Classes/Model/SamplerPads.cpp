// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/SamplerPads.h"

#include <array>

namespace mixlo {

namespace {
constexpr std::array<std::string_view, kSamplerPadColorCount> kSuffixes{"",      "-orange", "-yellow", "-green",
                                                                        "-blue", "-purple", "-red"};
}  // namespace

std::int32_t samplerPadCount(int viewMode) { return viewMode == 2 ? 4 : 8; }

std::int32_t samplerPadOffset(int turntableNumber, int viewMode) {
    return turntableNumber == 2 ? samplerPadCount(viewMode) : 0;
}

std::int32_t wrappedSamplerPadColor(std::int64_t index) {
    const std::int64_t r = index % kSamplerPadColorCount;
    return static_cast<std::int32_t>(r < 0 ? r + kSamplerPadColorCount : r);
}

std::string_view samplerPadColorSuffix(std::int32_t color) { return kSuffixes[wrappedSamplerPadColor(color)]; }

bool samplerPadTitleIsWhite(std::int32_t color) {
    const std::int32_t c = wrappedSamplerPadColor(color);
    return c == 0 || c == kSamplerPadColorCount - 1;
}

std::string samplerPadImageName(std::int32_t color, bool editMode, bool pressed, bool tallPhone) {
    std::string name = editMode ? "button-sample2" : "button-sample";
    name += samplerPadColorSuffix(color);
    if (pressed) name += "-pressed";
    if (tallPhone) name += "-568h";
    return name + ".png";
}

}  // namespace mixlo
