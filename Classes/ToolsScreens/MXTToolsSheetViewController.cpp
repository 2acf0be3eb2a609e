// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTToolsSheetViewController.h"

#include "Classes/ScreenSupport/DeckToolsRules.h"
#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTToolsSheetViewController, MXTToolsContainerViewController) { builder.mainThreadOnly(); }

MXTToolsSheetViewController::MXTToolsSheetViewController(int turntableNumber, int viewMode)
    : MXTToolsContainerViewController(
          turntableNumber, toolsSheetViewMode(viewMode),
          toolsSheetNibName(turntableNumber, toolsSheetViewMode(viewMode), DeviceProfile::current())) {
    setToolNames(toolsSheetToolNames(this->viewMode(), DeviceProfile::current()));
}

void MXTToolsSheetViewController::viewDidLoad() {
    MXTToolsContainerViewController::viewDidLoad();
    if (View* bar = toolbarView())
        for (const Ref<View>& sub : bar->subviews())
            if (sub->className() == "View") sub->setBackgroundColor(Color::hsb(220.0 / 360, 0.25, 0.3));
    // On the tall phones deck 2's sheet shows its last view (the file hides it for deck 1).
    if (DeviceProfile::current().iPhone4Inch() && turntableNumber() == 2 && !view()->subviews().empty())
        view()->subviews().back()->setHidden(false);
}

}  // namespace mixlo
