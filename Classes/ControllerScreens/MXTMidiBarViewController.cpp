// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/MXTMidiBarViewController.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/ControllerScreens/MXTMidiBarSettingsPanelController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/ScreenSupport/DeckPanelMakers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMidiBarViewController, ViewController) {
    builder.mainThreadOnly().property("device", [](MXTMidiBarViewController& c) { return Value(c.device_); });
}
MIXLO_DEFINE_CLASS(MXTMidiBar1FXViewController, MXTMidiBarViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(MXTMidiBar2FXViewController, MXTMidiBarViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(MXTMidiBar3FXViewController, MXTMidiBarViewController) { builder.mainThreadOnly(); }

MXTMidiBarViewController::MXTMidiBarViewController() {
    WeakRef<MXTMidiBarViewController> weak(this);
    registerAction("a_showSettings", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSettings(sender);
    });
    registerAction("a_showEffectsPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showEffectsPanel(sender);
    });
    registerAction("a_showLoopPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showLoopPanel(sender);
    });
    registerAction("a_resetEQs", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_resetEQs(sender);
    });
}

MXTMidiBarViewController::~MXTMidiBarViewController() {
    if (bound_ && isViewLoaded()) unbindControls(*view());
}

bool MXTMidiBarViewController::initForDevice(QOMidiDevice& device) {
    if (DeviceProfile::current().screenLongSide < kMinimumScreenLongSide) return false;
    device_ = Ref<QOMidiDevice>(&device);
    return true;
}

std::optional<std::pair<int, int>> MXTMidiBarViewController::effectsSlotForTag(std::int64_t tag) {
    const std::int64_t t = tag - kPanelTagBase;
    const std::int64_t deck = t / 10, slot = t % 10;
    if (t < 0 || deck < 1 || deck > 2 || slot < 1 || slot > 3) return std::nullopt;
    return std::pair{static_cast<int>(deck), static_cast<int>(slot)};
}

std::optional<int> MXTMidiBarViewController::loopDeckForTag(std::int64_t tag) {
    const std::int64_t t = tag - kPanelTagBase;
    const std::int64_t deck = t / 10;
    if (t < 0 || deck < 1 || deck > 2) return std::nullopt;
    return static_cast<int>(deck);
}

void MXTMidiBarViewController::viewDidLoad() {
    QOMidiConfiguration* file = device_ ? device_->configuration() : nullptr;
    const std::string logo = file ? file->logoImageName() : std::string();
    // The name comes from a mapping file: only a plain image name picks one of our images.
    if (QOMidiDevice::isLogoImageName(logo)) {
        auto* button = dynamic_cast<Button*>(view()->viewWithTag(kLogoTag));
        if (Ref<Image> image = platformImageNamed("midibar-" + logo + ".png"); button && image)
            button->setImage(image, ControlStateNormal);
    }
    ViewController::viewDidLoad();
}

void MXTMidiBarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!bound_) bindControls(*view());
    bound_ = true;
}

void MXTMidiBarViewController::viewWillDisappear(bool animated) {
    if (bound_) unbindControls(*view());
    bound_ = false;
    ViewController::viewWillDisappear(animated);
}

void MXTMidiBarViewController::a_showSettings(Control& sender) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    popovers->presentPopover(
        [] { return Ref<ViewController>(make<NavigationController>(make<MXTMidiBarSettingsPanelController>())); },
        sender.bounds(), &sender, PopoverArrowDown);
}

void MXTMidiBarViewController::a_showEffectsPanel(Control& sender) {
    const auto slot = effectsSlotForTag(sender.tag());
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!slot || !popovers) return;
    const auto [deck, fx] = *slot;
    popovers->presentPopover(
        [deck, fx]() -> Ref<ViewController> {
            Ref<ViewController> panel = makeDeckPanel("MXTEffectsPanelController", deck, fx);
            if (!panel) return nullptr;
            panel->setValueForKey(Value(true), "showParameters");
            return make<NavigationController>(panel);
        },
        sender.bounds().insetBy(0, kEffectsAnchorInset), &sender, PopoverArrowDown);
}

void MXTMidiBarViewController::a_showLoopPanel(Control& sender) {
    const auto deck = loopDeckForTag(sender.tag());
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!deck || !popovers) return;
    const int d = *deck;
    popovers->presentPopover(
        [d]() -> Ref<ViewController> {
            Ref<ViewController> panel = makeDeckPanel("MXTLoopDurationPanelController", d);
            return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
        },
        sender.bounds(), &sender, PopoverArrowDown, false,
        [](PopoverController& popover) {
            if (ViewController* content = popover.contentViewController())
                content->view()->setBackgroundColor(Color::white(1));
        });
}

void MXTMidiBarViewController::a_resetEQs(Control& sender) {
    Ref<Turntable> deck = currentModel().turntableNumber(static_cast<std::int32_t>(sender.tag()));
    if (!deck) return;
    for (const char* key : {"effects.lowEQ", "effects.midEQ", "effects.highEQ", "effects.filter"})
        if (Ref<Effect> effect = deck->valueForKeyPath(key).objectAs<Effect>()) effect->reset();
}

}  // namespace mixlo
