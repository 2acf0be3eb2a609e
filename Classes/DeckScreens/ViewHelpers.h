// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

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

class QOImageUtilities {
public:
    // A new image of the source's pixel size times the factor (truncated), at
    // the source's scale; the source itself for a factor of 1 or 0 or without
    // an image. A factor that gives no pixel, too many, or is not a number gives null.
    static Ref<Image> copyCGImage(const Ref<Image>& image, float resizedWithFactor);
};

}  // namespace mixlo
