// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// View modes: 0 landscape, 1 landscape with waveform view, 2 portrait,
// 3 portrait with waveform view, 4 portrait MIDI. Any other value (0
// included) gives "".
std::string MXTToolsViewModePrefix(int viewMode);
std::string MXTToolsViewModeSuffix(int viewMode);

// The device variant of an image: "name~ipad.png" (or "~iphone") replaces
// "name.png" when the Images folder holds it (at either scale); then the
// prefix goes in front. Null when there is no such image.
Ref<Image> platformImageNamed(std::string_view name, std::string_view prefix = {});

// The interface file a controller loads for a name: on a phone whose longer
// side is 568, 667 or 736 points "name-568h~iphone", then "name~iphone" (on a
// tablet "name~ipad"), the first that exists; else the name itself.
std::string platformNibName(std::string_view name);
// Makes every view controller load its interface file by the rule above.
void installPlatformNibRule();

// A panel's status-bar preference, kept with the controller ("hideStatusBar"; absent reads NO).
bool hideStatusBar(const ViewController& controller);
void setHideStatusBar(ViewController& controller, bool hide);

}  // namespace mixlo
