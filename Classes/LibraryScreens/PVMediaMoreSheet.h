// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

// Shows a section screen's More... sheet. In the compact panel, or at a
// compact width, it is a sheet at the window's foot with Cancel apart: a
// popover beside the panel would find no room for its rows. Full screen at
// a regular width it is a popover at the button. Main thread.
void presentMoreSheet(ViewController& screen, AlertController& sheet, View& button,
                      const PVMediaLibraryController* library);

}  // namespace mixlo
