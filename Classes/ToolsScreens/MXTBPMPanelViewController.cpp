// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTBPMPanelViewController.h"

#include <set>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/DeckTempoChoices.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTBPMPanelViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

// Always the landscape file: the panel is the same in every layout.
MXTBPMPanelViewController::MXTBPMPanelViewController(int turntableNumber, int /*viewMode*/)
    : MXTAbstractDeckToolViewController(turntableNumber, 0) {
    WeakRef<MXTBPMPanelViewController> weak(this);
    registerAction("a_close", [weak](Control&) {
        if (auto self = weak.lock()) self->a_close();
    });
}

void MXTBPMPanelViewController::a_close() { dismissAnimated(*this); }

void MXTBPMPanelViewController::viewDidLoad() {
    View& root = *view();
    for (int tag = 1; tag <= 5; ++tag)
        if (auto* button = dynamic_cast<MXTStyledStateButton*>(root.viewWithTag(tag)))
            button->setBackgroundColor(Color::hsb(0.616, 0.222, 0.279), ControlStateHighlighted);

    BPMPanelChoices choices;
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber());
    if (DeckTempoChoices* rules = DeckTempoChoices::current(); rules && deck) choices = rules->bpmPanelChoices(*deck);
    std::set<int> kept{3};
    Ref<ValueTransformer> bpmText = ValueTransformer::valueTransformerForName("BPMDecimalLabelTransformer");
    auto showTempo = [&](int tag, float bpm) {
        if (auto* label = dynamic_cast<Label*>(root.viewWithTag(tag)); label && bpmText)
            label->setText(bpmText->transformedValue(Value(bpm)).stringValue());
    };
    if (choices.half) {
        kept.insert({1, 11});
        showTempo(11, choices.halfBPM);
    }
    if (choices.twice) {
        kept.insert({2, 12});
        showTempo(12, choices.doubleBPM);
    }
    if (choices.restoreAnalyzed) kept.insert(4);

    // The choices left, side by side; a tempo label sits over its button.
    View* previous = nullptr;
    const std::vector<Ref<View>> subviews = root.subviews();
    for (const Ref<View>& sub : subviews) {
        if (!kept.contains(static_cast<int>(sub->tag()))) {
            sub->removeFromSuperview();
            continue;
        }
        Rect f = sub->frame();
        if (dynamic_cast<Label*>(sub.get())) {
            if (previous) f.origin.x = previous->frame().minX();
            sub->setFrame(f);
            continue;
        }
        f.origin.x = previous ? previous->frame().maxX() + 1.0 : 0.0;
        sub->setFrame(f);
        previous = sub.get();
    }
    Rect frame = root.frame();
    frame.size.width = previous ? previous->frame().maxX() : 0.0;
    root.setFrame(frame);
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTBPMPanelViewController::viewWillAppear(bool animated) {
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTBPMPanelViewController::viewWillDisappear(bool animated) {
    mixlo::unbindControls(*view());
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

}  // namespace mixlo
