// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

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
// The preference for an interface orientation: hidden in landscape and,
// upright, everywhere but on a phone with a tall screen.
void updateStatusBarHiddenState(ViewController& controller, int interfaceOrientation);

// Presents `controller` from `presenter` unless that presents something
// already; then it warns and presents nothing.
void safelyPresentModalViewController(ViewController& presenter, const Ref<ViewController>& controller, bool animated);
// Whatever shows the controller lets it go: its presenter dismisses it
// (animated, the completion once it is gone), else the application's popover
// goes away (the completion at once); otherwise nothing happens and the
// completion does not run.
void dismissAnimated(ViewController& controller, std::function<void()> completion = {});

// The popover size a panel asks for: its view's size, where a 320-point width
// becomes 400 on a large tablet showing the application alone.
void updatePopoverContentSize(ViewController& controller);
// The popover size of a panel that is a table: as wide as its last section
// and as tall as that section's bottom edge (20 points more when grouped),
// widened as above; an empty table leaves the size as it is. The popover
// caps it by the window and the table scrolls the rest.
void updatePopoverContentSize(ViewController& controller, TableView& table);

}  // namespace mixlo
