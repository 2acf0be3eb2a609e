// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectsToolViewController.h"

#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTEffectsToolViewController, MXTToolsContainerViewController) { builder.mainThreadOnly(); }

MXTEffectsToolViewController::MXTEffectsToolViewController(int turntableNumber, int viewMode)
    : MXTToolsContainerViewController(turntableNumber, viewMode) {
    setToolNames({"MXTEffectsPadToolViewController", "MXTEffectsInstantToolViewController",
                  "MXTEffectsManualToolViewController"});
}

void MXTEffectsToolViewController::viewDidLoad() {
    View* bar = toolbarView();
    View* content = contentView();
    if (bar && content) {
        Rect b = bar->frame();
        b.size.height = toolbarHeight();
        bar->setFrame(b);
        Rect c = content->frame();
        c.origin.y = b.maxY();
        c.size.height = view()->bounds().size.height - b.maxY();
        content->setFrame(c);
    }
    if (bar) {
        for (const Ref<View>& sub : bar->subviews()) {
            if (sub->className() == "View") sub->setBackgroundColor(Color::hsb(0.6111111, 0.25, 0.3));
            if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
                for (unsigned state :
                     {unsigned{ControlStateSelected}, ControlStateSelected | ControlStateHighlighted}) {
                    button->setShadowColor(Color::hsb(0.5972222, 0.9, 1.0), state);
                    button->setShadowRadius(4.0, state);
                }
                button->updateStyle();
            }
        }
    }
    MXTToolsContainerViewController::viewDidLoad();
}

void MXTEffectsToolViewController::viewDidAppear(bool animated) {
    MXTToolsContainerViewController::viewDidAppear(animated);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kShowFXToolEvent);
}

}  // namespace mixlo
