// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "platform/ui/Window.h"

namespace mixlo::test {

// The landscape screen filling a window, appeared as the root shows it.
inline Ref<MXTLandscapeViewController> showLandscape(Window& window) {
    auto screen = make<MXTLandscapeViewController>();
    screen->view()->setFrame(window.bounds());
    window.addSubview(Ref<View>(screen->view()));
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    return screen;
}

}  // namespace mixlo::test
