// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTBPMToolViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "Classes/Widgets/MXTSyncButton.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

namespace {
enum Tag { kTempo = 1, kReset, kSync, kBendDown, kBendUp, kProgress, kBPM, kPickup, kKeyLock, kTempoText, kKey };

// Model values shown in the page's controls, and the actions its controls send.
struct ModelBinding {
    int tag;
    const char* key;
    const char* keyPath;
    const char* transformer;  // empty: none
};
constexpr ModelBinding kModelBindings[] = {
    {kPickup, "value", "pickupState.speed.value", "InvertPercentValueTransformer"},
    {kPickup, "hidden", "pickupState.speed.active", "NegateBooleanTransformer"},
    {kReset, "highlighted", "effects.tempo.isReset", ""},
    {kSync, "selected", "syncMode", ""},
    {kSync, "canSync", "canSync", ""},
    {kSync, "bpm", "displayBPM", ""},
    {kBendDown, "enabled", "song.loadingSuccess", ""},
    {kBendUp, "enabled", "song.loadingSuccess", ""},
    {kProgress, "hidden", "song.processors.beatGridInfo.isProcessing", "NegateBooleanTransformer"},
    {kProgress, "progress", "song.processors.beatGridInfo.currentProcessingProgress", ""},
    {kBPM, "text", "displayBPM", "BPMDecimalTransformer"},
    {kTempoText, "text", "effects.tempo.currentValue", "TempoTextLabelTransformer"},
    {kKey, "key", "displayKeyIndex", "KeySignatureIndexTransformer"},
};
// A button shows its action's state and presses and releases the action with
// its touches.
struct ActionBinding {
    int tag;
    const char* key;
    const char* action;
    bool blend;
    const char* transformer;
    bool touches;
};
constexpr ActionBinding kActionBindings[] = {
    {kTempo, "value", "speed", true, "InvertPercentValueTransformer", false},
    {kBendDown, "selected", "pitchBendMinus", false, "", true},
    {kBendUp, "selected", "pitchBendPlus", false, "", true},
    {kKeyLock, "selected", "key", false, "", true},
    {kKey, "highlighted", "pitchOnOff", false, "", false},
};

Ref<Color> captionGrey() { return Color::hsb(220.0 / 360, 0.2, 0.4); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTBPMToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTBPMToolViewController::MXTBPMToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTBPMToolViewController::~MXTBPMToolViewController() {
    keyDetectorObservation_ = nullptr;
    unbindOnRelease();
}

void MXTBPMToolViewController::viewDidLoad() {
    View& root = *view();
    const DeviceProfile& device = DeviceProfile::current();
    const bool portrait = viewMode() == 2;
    const Size size = portrait ? Size{64, device.iPhone4Inch() ? 207.0 : 167.0} : Size{44, 126};
    const Ref<Image> knob = Image::named(portrait ? "slider-knob-tempo" : "slider-knob-tempo-landscape");
    for (int tag : {kTempo, kPickup})
        if (auto* slider = dynamic_cast<Slider*>(root.viewWithTag(tag)))
            configureVerticalWithSize(*slider, size, knob, nullptr);
    if (auto* sync = dynamic_cast<MXTSyncButton*>(root.viewWithTag(kSync))) sync->setTurntableNumber(turntableNumber());
    if (auto* bpm = dynamic_cast<MXTBPMLabel*>(root.viewWithTag(kBPM))) {
        TextAttributes attributes;
        attributes.font = Font::systemFont(26);
        attributes.color = Color::white(1);
        bpm->setDefaultAttributes(attributes);
        bpm->setTurntableNumber(turntableNumber());
    }
    const std::string prefix = MXTToolsViewModePrefix(viewMode());
    if (auto* key = dynamic_cast<MXTKeyDisplayView*>(root.viewWithTag(kKey))) {
        key->setTurntableNumber(turntableNumber());
        key->clefView()->setImage(platformImageNamed("icon-clef.png", prefix));
        key->clefView()->setHighlightedImage(platformImageNamed("icon-clef-active.png", prefix));
        key->disclosureView()->setImage(platformImageNamed("key-disclosure.png", prefix));
        key->keyLabelView()->setFont(Font::named("Helvetica-Light", 24));
        key->keyLabelView()->setTextColor(captionGrey());
        key->keyLabelView()->setHighlightedTextColor(Color::white(1));
        if (!device.iPhone4Inch()) key->setPopoverArrowDirection(PopoverArrowUp);
    }
    if (auto* tempo = dynamic_cast<Label*>(root.viewWithTag(kTempoText))) tempo->setTextColor(captionGrey());
    if (View* keyLock = root.viewWithTag(kKeyLock)) {
        if (device.supportsKeyLock()) {
            if (auto* button = dynamic_cast<Button*>(keyLock))
                button->setImage(platformImageNamed("button-key-tools-active-pressed.png", prefix),
                                 ControlStateSelected | ControlStateHighlighted);
            WeakRef<MXTBPMToolViewController> weak(this);
            keyDetectorObservation_ = UserDefaults::standard().observe(
                kMXKeyDetectorEnabled, ObservingNew | ObservingInitial, [weak](const Change& change) {
                    auto self = weak.lock();
                    if (View* key = self ? self->view()->viewWithTag(kKey) : nullptr)
                        key->setHidden(!change.newValue.boolValue());
                });
        } else {
            keyLock->removeFromSuperview();
        }
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTBPMToolViewController::bindControls() {
    const std::string deck = "turntable" + std::to_string(turntableNumber()) + ".";
    Ref<QOTModelBinder> model = QOTModelBinder::sharedInstance();
    for (const ModelBinding& b : kModelBindings)
        if (View* control = view()->viewWithTag(b.tag))
            model->bindKey(*control, b.key, deck + b.keyPath,
                           *b.transformer ? ValueTransformer::valueTransformerForName(b.transformer) : nullptr);
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (const ActionBinding& b : kActionBindings) {
        Dictionary options;
        if (*b.transformer) options.set("valueTransformerName", Value(std::string(b.transformer)));
        if (b.touches) options.set("addTouchActions", Value(true));
        if (View* control = view()->viewWithTag(b.tag))
            actions->bindKey(control, b.key, deck + b.action, b.blend, options);
    }
}

void MXTBPMToolViewController::unbindControls() {
    Ref<QOTModelBinder> model = QOTModelBinder::sharedInstance();
    for (const ModelBinding& b : kModelBindings)
        if (View* control = view()->viewWithTag(b.tag)) model->unbindFromModelWithKey(*control, b.key);
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (const ActionBinding& b : kActionBindings)
        if (View* control = view()->viewWithTag(b.tag)) actions->unbindFromMidiModel(*control);
}

}  // namespace mixlo
