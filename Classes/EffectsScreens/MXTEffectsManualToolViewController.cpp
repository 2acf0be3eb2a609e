// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectsManualToolViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/EffectsScreens/EffectsSlotControls.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/FX.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

namespace {
enum Tag {
    kPad = 4,
    kSlidersPage = 5,
    kParameterArt = 6,
    kParameter = 7,
    kOnOff = 8,
    kWetDryArt = 9,
    kWetDry = 10,
    kModeButtons = 20,
    kLandscapeModeButtons = 21,
    kControlsPanel = 30,
    kPanel = 102,
};

Ref<Color> toolTint(double saturation, double brightness) { return Color::hsb(220.0 / 360, saturation, brightness); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTEffectsManualToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTEffectsManualToolViewController::MXTEffectsManualToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {
    WeakRef<MXTEffectsManualToolViewController> weak(this);
    registerAction("a_selectToolMode", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_selectToolMode(sender);
    });
    registerAction("a_showEffectsPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showEffectsPanel(sender);
    });
}

MXTEffectsManualToolViewController::~MXTEffectsManualToolViewController() { unbindOnRelease(); }

Ref<FX> MXTEffectsManualToolViewController::fx() const { return deckSlot(turntableNumber(), fxName()); }

void MXTEffectsManualToolViewController::a_showEffectsPanel(Control& sender) {
    const bool down = viewMode() == 1 || viewMode() == 3;
    presentEffectsPanel(turntableNumber(), fxName(), sender, down ? PopoverArrowDown : PopoverArrowUp);
}

void MXTEffectsManualToolViewController::viewDidLoad() {
    View& root = *view();
    const bool landscape = viewMode() == 0;
    std::string missing;
    for (int tag : {kPad, kSlidersPage, kModeButtons, kLandscapeModeButtons, kControlsPanel})
        if (!root.viewWithTag(tag)) missing += (missing.empty() ? "" : ", ") + std::to_string(tag);
    if (!missing.empty()) log("Warning: %@ lacks the views tagged %@ (left out)", interfaceName(), missing);

    if (auto* pad = dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(kPad))) {
        pad->setImage(Image::named(viewMode() <= 1 ? "pad-parameter-landscape" : "pad-parameter"));
        pad->setTouchInsets({0, 24, 0, 24});
    }
    for (int tag : std::initializer_list<int>{0, kControlsPanel, kSlidersPage, kModeButtons, kLandscapeModeButtons}) {
        View* container = tag == 0 ? &root : root.viewWithTag(tag);
        if (!container) continue;
        for (const Ref<View>& sub : container->subviews()) {
            if (auto* label = dynamic_cast<Label*>(sub.get())) label->setTextColor(toolTint(0.2, 0.4));
            if (sub->tag() == kPanel) sub->setBackgroundColor(toolTint(0.25, 0.3));
        }
    }
    if (landscape) {
        if (auto* onOff = dynamic_cast<Button*>(root.viewWithTag(kOnOff))) {
            onOff->setImage(Image::named("button-fx-off-landscape"), ControlStateNormal);
            onOff->setImage(Image::named("button-fx-on-landscape"), ControlStateSelected);
        }
        if (auto* art = dynamic_cast<ImageView*>(root.viewWithTag(kParameterArt)))
            art->setImage(Image::named("slider-parameter-landscape"));
        if (auto* art = dynamic_cast<ImageView*>(root.viewWithTag(kWetDryArt)))
            art->setImage(Image::named("slider-wet-dry-landscape"));
        if (View* buttons = root.viewWithTag(kLandscapeModeButtons)) {
            for (const Ref<View>& sub : buttons->subviews())
                if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
                    button->setBackgroundColor(Color::clear(), ControlStateNormal);
                    button->setBackgroundColor(toolTint(0.25, 0.25), ControlStateSelected);
                    button->updateStyle();
                }
            buttons->setHidden(false);
        }
        if (View* other = root.viewWithTag(kModeButtons)) other->setHidden(true);
    }
    const Ref<Image> knob = platformImageNamed("slider-knob" + std::string(landscape ? "-landscape" : ""));
    for (int tag : {kParameter, kWetDry})
        if (auto* slider = dynamic_cast<Slider*>(root.viewWithTag(tag)))
            configureWithKnobImageInactive(*slider, knob, nullptr, false);
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTEffectsManualToolViewController::viewWillAppear(bool animated) {
    selectToolMode(UserDefaults::standard().integerForKey(selectedModeUserDefaultsKey()));
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTEffectsManualToolViewController::selectToolMode(std::int64_t mode) {
    View& root = *view();
    if (View* pad = root.viewWithTag(kPad)) pad->setHidden(mode != 0);
    if (View* sliders = root.viewWithTag(kSlidersPage)) sliders->setHidden(mode != 1);
    if (View* buttons = root.viewWithTag(viewMode() == 0 ? kLandscapeModeButtons : kModeButtons))
        for (const Ref<View>& sub : buttons->subviews())
            if (auto* button = dynamic_cast<Button*>(sub.get())) button->setSelected(button->tag() == mode);
    UserDefaults::standard().setObject(Value(mode), selectedModeUserDefaultsKey());
}

void MXTEffectsManualToolViewController::a_selectToolMode(Control& sender) { selectToolMode(sender.tag()); }

void MXTEffectsManualToolViewController::bindControls() {
    View& root = *view();
    bindSlotSelectionControls(root, turntableNumber(), fxName());
    const std::string slot = slotActionPrefix(turntableNumber(), fxName());
    bindPressingButton(root.viewWithTag(kOnOff), slot + "Enabled");
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    if (View* slider = root.viewWithTag(kParameter)) actions->bindKey(slider, "value", slot + "ParameterValue", true);
    if (View* slider = root.viewWithTag(kWetDry)) actions->bindKey(slider, "value", slot + "WetDryValue", true);
    // The pad's vertical control stays unbound: the pad moves the parameter only.
    if (auto* pad = dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(kPad))) {
        actions->bindKey(&pad->touchEventControl(), "", slot + "EnabledHold", false);
        actions->bindKey(&pad->xEventControl(), "value", slot + "ParameterValue", true);
    }
}

void MXTEffectsManualToolViewController::unbindControls() {
    View& root = *view();
    unbindSlotSelectionControls(root);
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (int tag : {kOnOff, kParameter, kWetDry})
        if (View* control = root.viewWithTag(tag)) actions->unbindFromMidiModel(*control);
    if (auto* pad = dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(kPad))) {
        actions->unbindFromMidiModel(pad->touchEventControl());
        actions->unbindFromMidiModel(pad->xEventControl());
    }
}

}  // namespace mixlo
