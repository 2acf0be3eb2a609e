// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopingToolViewController.h"

#include "Classes/ToolsScreens/DeckToolBindings.h"
#include "Classes/Widgets/MXTStyledStateButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTLoopingToolViewController, MXTToolsContainerViewController) { builder.mainThreadOnly(); }

MXTLoopingToolViewController::MXTLoopingToolViewController(int turntableNumber, int viewMode)
    : MXTToolsContainerViewController(turntableNumber, viewMode) {
    setToolNames(
        {"MXTLoopingAutoToolViewController", "MXTLoopingBounceToolViewController", "MXTLoopingPadToolViewController"});
}

void MXTLoopingToolViewController::viewDidLoad() {
    const double h = toolbarHeight();
    View* bar = toolbarView();
    if (bar) {
        Rect f = bar->frame();
        f.size.height = h;
        bar->setFrame(f);
        for (const Ref<View>& sub : bar->subviews()) {
            if (sub->className() == "View") sub->setBackgroundColor(toolPanelGrey());
            if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get()))
                for (unsigned state :
                     {unsigned(ControlStateSelected), ControlStateSelected | ControlStateHighlighted}) {
                    button->setShadowColor(Color::hsb(215.0 / 360, 0.9, 1.0), state);
                    button->setShadowRadius(4.0, state);
                }
        }
    }
    if (View* content = contentView()) {
        Rect f = content->frame();
        f.origin.y = bar ? bar->frame().maxY() : h;
        f.size.height = view()->bounds().size.height - h;
        content->setFrame(f);
    }
    MXTToolsContainerViewController::viewDidLoad();
}

}  // namespace mixlo
