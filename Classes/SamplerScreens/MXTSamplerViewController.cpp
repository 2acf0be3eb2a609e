// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SamplerScreens/MXTSamplerViewController.h"

#include <algorithm>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/SamplerPads.h"
#include "Classes/SamplerScreens/MXTSampleLibraryViewController.h"
#include "Classes/SamplerScreens/MXTSamplerPresetsViewController.h"
#include "Classes/ScreenSupport/QOTLocalizer.h"
#include "Classes/Widgets/MXTSampleButton.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"

namespace mixlo {

namespace {
std::string padKey(std::int32_t pad, std::string_view key) {
    return "sampler.player" + std::to_string(pad) + "." + std::string(key);
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTSamplerViewController, MXTAbstractDeckToolViewController) {
    builder.mainThreadOnly()
        .property("samplerCount", &MXTSamplerViewController::samplerCount)
        .property("samplerOffset", &MXTSamplerViewController::samplerOffset)
        .property("editing", &MXTSamplerViewController::isEditing)
        .property(
            "halfModeTurntableNumber", [](MXTSamplerViewController& c) { return Value(c.halfModeTurntableNumber_); },
            [](MXTSamplerViewController& c, const Value& v) {
                c.configureHalfModeForTurntableNumber(v.intValue(), 0);
            });
}

MXTSamplerViewController::MXTSamplerViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {
    WeakRef<MXTSamplerViewController> weak(this);
    registerAction("a_toggleEditing", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleEditing(sender);
    });
    registerAction("a_editSamplePlayer", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_editSamplePlayer(sender);
    });
    registerAction("a_showSamplerPresets", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSamplerPresets(sender);
    });
}

MXTSamplerViewController::~MXTSamplerViewController() { unbindOnRelease(); }

std::int32_t MXTSamplerViewController::samplerCount() const { return samplerPadCount(viewMode()); }

std::int32_t MXTSamplerViewController::samplerOffset() const { return samplerPadOffset(turntableNumber(), viewMode()); }

template <class Each>
void MXTSamplerViewController::forEachPad(const Each& each) {
    for (std::int32_t k = 1; k <= samplerCount(); ++k) each(k, samplerOffset() + k);
}

void MXTSamplerViewController::configureHalfModeForTurntableNumber(int turntableNumber, double) {
    halfModeTurntableNumber_ = turntableNumber;
    if (View* right = view()->viewWithTag(kRightGroupTag)) right->setHidden(turntableNumber != 0);
}

void MXTSamplerViewController::viewDidLoad() {
    View& root = *view();
    // The deck screen's own binding pass stops at the panel, which binds its controls itself.
    setIsBindingsContainer(root, true);
    if (viewMode() == 2 && turntableNumber() == 2) {
        for (int tag : {kLeftGroupTag, kRightGroupTag}) {
            View* group = root.viewWithTag(tag);
            if (!group) continue;
            Rect f = group->frame();
            f.origin.x = root.bounds().size.width - f.origin.x - f.size.width;
            group->setFrame(f);
        }
    }
    if (auto* edit = dynamic_cast<Button*>(root.viewWithTag(kEditButtonTag))) {
        edit->setTitle(localizedString("EDIT"), ControlStateNormal);
        edit->setTitle(localizedString("DONE"), ControlStateSelected);
        edit->setTitle(localizedString("DONE"), ControlStateSelected | ControlStateHighlighted);
        // Sized to its text around its centre, with the localizer's margin for a button.
        QOTLocalizer::sizeViewToFit(*edit, QOTLocalizer::kCentre);
    }
    forEachPad([&](std::int32_t k, std::int32_t) {
        if (View* overlay = root.viewWithTag(kOverlayTagBase + k)) overlay->setAlpha(editing_ ? 1.0 : 0.0);
    });
    if (auto* fader = dynamic_cast<Slider*>(root.viewWithTag(kFaderTag))) {
        const Size size{30, viewMode() == 2 ? 150.0 : 80.0};
        if (viewMode() == 4)
            configureVerticalWithSize(*fader, size, Image::named("knob-sampler-volume.png"), nullptr);
        else
            configureVerticalWithSize(*fader, size);
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTSamplerViewController::viewWillAppear(bool animated) {
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
    NotificationCenter::defaultCenter().post(kQOSamplerWillAppear);
}

void MXTSamplerViewController::viewDidDisappear(bool animated) {
    MXTAbstractDeckToolViewController::viewDidDisappear(animated);
    setEditing(false, false);
    NotificationCenter::defaultCenter().post(kQOSamplerWillDisappear);
}

void MXTSamplerViewController::bindControls() {
    View& root = *view();
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    Ref<QOTModelBinder> model = QOTModelBinder::sharedInstance();
    forEachPad([&](std::int32_t k, std::int32_t n) {
        View* pad = root.viewWithTag(kPadTagBase + k);
        if (!pad) return;
        actions->bindKey(pad, "", padKey(n, "playing"), false);
        model->bindKey(*pad, "title", padKey(n, "name"));
        model->bindKey(*pad, "color", padKey(n, "colorIndex"));
    });
    if (View* fader = root.viewWithTag(kFaderTag)) actions->bindKey(fader, "value", "sampler.volume", true);
    if (View* name = root.viewWithTag(kPresetNameTag)) model->bindKey(*name, "text", "sampler.presetName");
}

void MXTSamplerViewController::unbindControls() {
    View& root = *view();
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    Ref<QOTModelBinder> model = QOTModelBinder::sharedInstance();
    forEachPad([&](std::int32_t k, std::int32_t) {
        View* pad = root.viewWithTag(kPadTagBase + k);
        if (!pad) return;
        actions->unbindFromMidiModel(*pad);
        model->unbindFromModelWithKey(*pad, "title");
        model->unbindFromModelWithKey(*pad, "color");
    });
    if (View* fader = root.viewWithTag(kFaderTag)) actions->unbindFromMidiModel(*fader);
    if (View* name = root.viewWithTag(kPresetNameTag)) model->unbindFromModelWithKey(*name, "text");
}

void MXTSamplerViewController::setEditing(bool editing, bool animated) {
    if (editing == editing_) return;
    editing_ = editing;
    if (!isViewLoaded()) return;
    View& root = *view();
    if (auto* edit = dynamic_cast<Control*>(root.viewWithTag(kEditButtonTag))) edit->setSelected(editing);
    std::vector<Ref<View>> overlays;
    forEachPad([&](std::int32_t k, std::int32_t) {
        if (auto* pad = dynamic_cast<MXTSampleButton*>(root.viewWithTag(kPadTagBase + k))) pad->setEditMode(editing);
        if (View* overlay = root.viewWithTag(kOverlayTagBase + k)) overlays.emplace_back(overlay);
    });
    View::animate(animated ? kEditFadeDuration : 0.0, [overlays, editing] {
        for (const Ref<View>& overlay : overlays) overlay->setAlpha(editing ? 1.0 : 0.0);
    });
}

void MXTSamplerViewController::a_toggleEditing(Control&) {
    if (AppPopoverPresenter* popovers = AppPopoverPresenter::current()) popovers->dismissPopoverAnimated(true);
    setEditing(!editing_, true);
}

}  // namespace mixlo

namespace mixlo {

void MXTSamplerViewController::a_showSamplerPresets(Control& sender) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    popovers->presentPopover(
        []() -> Ref<ViewController> { return make<NavigationController>(make<MXTSamplerPresetsViewController>()); },
        sender.bounds().insetBy(2, 2), &sender, viewMode() == 4 ? PopoverArrowDown : PopoverArrowUp);
}

void MXTSamplerViewController::a_editSamplePlayer(Control& sender) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    const std::int32_t player = samplerOffset() + (sender.tag() - kOverlayTagBase);
    WeakRef<View> edit(view()->viewWithTag(kEditButtonTag));
    popovers->presentPopover(
        [player]() -> Ref<ViewController> {
            return make<NavigationController>(make<MXTSampleLibraryViewController>(player));
        },
        sender.bounds().insetBy(4, 4), &sender, viewMode() == 4 ? PopoverArrowDown : PopoverArrowAny, false,
        [edit](PopoverController& popover) { popover.setPassthroughViews({edit}); });
}

}  // namespace mixlo
