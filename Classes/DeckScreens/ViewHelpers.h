// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/Widgets/QOImageUtilities.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Touch.h"

namespace mixlo {

// A view animation; with duration and delay both 0 or less the animations
// and then the completion (finished YES) run at once. Either block may be empty.
void animateOrExecuteWithDuration(double duration, double delay, unsigned options,
                                  const std::function<void()>& animations,
                                  const std::function<void(bool finished)>& completion);

// Whether the set holds that very touch (false for null).
bool containsTouch(const Touches& touches, const Touch* touch);

// Text attributes: the font under "font", the foreground colour under "foregroundColor".
inline constexpr const char* kFontAttributeName = "font";
inline constexpr const char* kForegroundColorAttributeName = "foregroundColor";
Dictionary attributesForFont(const Ref<Font>& font, const Ref<Color>& color);

}  // namespace mixlo
