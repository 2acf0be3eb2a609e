// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/PanelButtonStyle.h"

#include "platform/ui/Image.h"

namespace mixlo {

void stylePanelButton(Button& button, const Ref<Color>& titleColor) {
    const EdgeInsets caps{5, 5, 5, 5};
    if (Ref<Image> normal = Image::named("button.png")) button.setBackgroundImage(normal->resizable(caps), 0);
    if (Ref<Image> pressed = Image::named("button-pressed.png"))
        button.setBackgroundImage(pressed->resizable(caps), ControlStateHighlighted);
    button.setTitleColor(titleColor, ControlStateNormal);
    button.setTitleColor(titleColor, ControlStateSelected);
    button.setTitleColor(titleColor->withAlpha(0.3), ControlStateHighlighted);
}

}  // namespace mixlo
