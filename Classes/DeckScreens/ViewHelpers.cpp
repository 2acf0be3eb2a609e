// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/ViewHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

namespace mixlo {

void animateOrExecuteWithDuration(double duration, double delay, unsigned options,
                                  const std::function<void()>& animations,
                                  const std::function<void(bool finished)>& completion) {
    if (duration <= 0 && delay <= 0) {
        if (animations) animations();
        if (completion) completion(true);
        return;
    }
    View::animate(
        duration, delay, options, animations ? animations : [] {}, completion ? completion : [](bool) {});
}

bool containsTouch(const Touches& touches, const Touch* touch) {
    return touch &&
           std::any_of(touches.begin(), touches.end(), [touch](const Ref<Touch>& t) { return t.get() == touch; });
}

Dictionary attributesForFont(const Ref<Font>& font, const Ref<Color>& color) {
    Dictionary attributes;
    attributes.set(kFontAttributeName, Value(font));
    attributes.set(kForegroundColorAttributeName, Value(color));
    return attributes;
}

}  // namespace mixlo
