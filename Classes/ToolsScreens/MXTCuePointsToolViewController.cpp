// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTCuePointsToolViewController.h"

#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/ToolsScreens/DeckToolBindings.h"
#include "Classes/Widgets/MXTStyledStateButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTCuePointsToolViewController, MXTAbstractDeckToolViewController) {
    builder.mainThreadOnly().property(
        "titleView", [](MXTCuePointsToolViewController& c) { return Value(c.titleView_); },
        [](MXTCuePointsToolViewController& c, const Value& v) { c.titleView_ = v.objectAs<View>(); });
}

MXTCuePointsToolViewController::MXTCuePointsToolViewController(int turntableNumber, int viewMode,
                                                               std::optional<std::string> nibName)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode, std::move(nibName)) {}

MXTCuePointsToolViewController::~MXTCuePointsToolViewController() {
    unbindOnRelease();
    titleView_ = nullptr;
}

void MXTCuePointsToolViewController::viewDidLoad() {
    if (titleView_) {
        Rect f = titleView_->frame();
        f.size.height = toolbarHeight() - 1.0;
        titleView_->setFrame(f);
    }
    for (const Ref<View>& sub : view()->subviews()) {
        if (sub->className() == "View") sub->setBackgroundColor(toolPanelGrey());
        if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
            button->setBackgroundColor(Color::clear(), ControlStateNormal);
            button->setBackgroundColor(toolPressedGrey(), ControlStateHighlighted);
        }
    }
    // An enclosing binding pass leaves this page's controls to it.
    setIsBindingsContainer(*view(), true);
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTCuePointsToolViewController::bindControls() { bindControlsWithTurntableNumber(*view(), turntableNumber()); }

void MXTCuePointsToolViewController::unbindControls() { mixlo::unbindControls(*view()); }

}  // namespace mixlo
