// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mixlo {

// Which model pads a pad panel shows and how a pad looks, without a window.
// A panel shows four pads in portrait (view mode 2), eight otherwise; deck 2's
// portrait panel starts after deck 1's four.
std::int32_t samplerPadCount(int viewMode);
std::int32_t samplerPadOffset(int turntableNumber, int viewMode);

// The seven pad colours. Any index wraps into 0...6 (−1 is the last, 8 the second).
inline constexpr std::int32_t kSamplerPadColorCount = 7;
std::int32_t wrappedSamplerPadColor(std::int64_t index);
// "", "-orange", "-yellow", "-green", "-blue", "-purple", "-red" for 0...6.
std::string_view samplerPadColorSuffix(std::int32_t color);
// The light pads (1...5) carry black titles at alpha 0.7; white and red, white titles.
bool samplerPadTitleIsWhite(std::int32_t color);
// "button-sample<colour>[-pressed]<device>.png", "button-sample2…" in edit
// mode; the device part is "-568h" on a phone with a tall screen.
std::string samplerPadImageName(std::int32_t color, bool editMode, bool pressed, bool tallPhone);

}  // namespace mixlo
