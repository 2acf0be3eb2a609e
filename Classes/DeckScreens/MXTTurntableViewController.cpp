// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTTurntableViewController.h"

#include <algorithm>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Settings/MXTApplicationStateController.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

namespace {
constexpr const char* kLibraryShownKey = "MXTMediaLibraryDidShow";
constexpr const char* kGlowAnimationKey = "glowAnimation";
constexpr int kOpenToolsEvent = 10;

// `to` takes the place (superview, frame, order) of `from`.
void switchViews(View& from, View& to) {
    View* superview = from.superview();
    if (!superview) return;
    Ref<View> keep(&from);
    const auto& siblings = superview->subviews();
    const auto at =
        std::find_if(siblings.begin(), siblings.end(), [&](const Ref<View>& v) { return v.get() == &from; });
    const std::size_t index = static_cast<std::size_t>(at - siblings.begin());
    to.setFrame(from.frame());
    from.removeFromSuperview();
    superview->insertSubview(Ref<View>(&to), index);
}

std::string interfaceNameFor(int turntableNumber) {
    return "MXTTurntableViewController-" + std::to_string(turntableNumber);
}

// The deck's object in the action model, or null.
Ref<Object> actionDeck(int turntableNumber) {
    Ref<Object> model = QOTMainViewController::actionModel();
    return model ? Ref<Object>(model->valueForKey("turntable" + std::to_string(turntableNumber)).object()) : nullptr;
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTTurntableViewController, MXTAbstractDeckToolViewController) {
    builder.mainThreadOnly()
        .property(
            "turntableView", [](MXTTurntableViewController& c) { return Value(c.turntableView_); },
            [](MXTTurntableViewController& c, const Value& v) { c.turntableView_ = v.objectAs<View>(); })
        .property(
            "turntableMeetering", [](MXTTurntableViewController& c) { return Value(c.turntableMeetering_); },
            [](MXTTurntableViewController& c, const Value& v) { c.turntableMeetering_ = v.objectAs<MXTGLMetering>(); })
        .property(
            "transitionView", [](MXTTurntableViewController& c) { return Value(c.transitionView_); },
            [](MXTTurntableViewController& c, const Value& v) { c.transitionView_ = v.objectAs<View>(); })
        .property("isShowingTools", &MXTTurntableViewController::isShowingTools);
}

MXTTurntableViewController::MXTTurntableViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode, interfaceNameFor(turntableNumber)) {
    WeakRef<MXTTurntableViewController> weak(this);
    registerAction("a_toggleTools", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleTools(sender);
    });
    registerAction("a_chooseTrack", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_chooseTrack(sender);
    });
    registerAction("a_showKeyPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showKeyPanel(sender);
    });
}

MXTTurntableViewController::~MXTTurntableViewController() { unbindOnRelease(); }

int MXTTurntableViewController::configurationTypeForViewMode(int viewMode) {
    switch (viewMode) {
    case 0:
        return 3;
    case 2:
        return 4;
    case 4:
        return 2;
    default:
        log("Unknown turntable config for view mode %d", viewMode);
        return 0;
    }
}

Control* MXTTurntableViewController::libraryButton() {
    return dynamic_cast<Control*>(view()->viewWithTag(kLibraryButtonTag));
}

void MXTTurntableViewController::viewDidLoad() {
    MXTAbstractDeckToolViewController::viewDidLoad();
    scratchingAcceleration_ = kScratchingAcceleration;
    setIsBindingsContainer(*view(), true);
    configurationType_ = configurationTypeForViewMode(viewMode());
    const std::string side = turntableNumber() == 2 ? "Right" : "Left";
    if (Control* library = libraryButton()) {
        library->setValueForKey(Value(turntableNumber()), "turntableNumber");
        library->setAccessibilityLabel(side + " choose track");
        WeakRef<MXTTurntableViewController> weak(this);
        library->addTarget(
            this,
            [weak](Control& sender) {
                if (auto self = weak.lock()) self->a_chooseTrack(sender);
            },
            ControlEventTouchUpInside);
    }
    if (turntableMeetering_) turntableMeetering_->setImagePrefix(MXTToolsViewModePrefix(viewMode()));
    if (View* menu = view()->viewWithTag(kDeckMenuButtonTag)) {
        menu->setValueForKey(Value(turntableNumber()), "turntableNumber");
        const int arrow = DeviceProfile::current().iPad() ? (turntableNumber() == 1 ? 3 : 4) : 0;
        menu->setValueForKey(Value(arrow), "menuArrowDirection");
    }
    for (std::int64_t tag : {kTempoSliderTag, kGainSliderTag})
        if (View* slider = view()->viewWithTag(tag)) slider->setBounds({0, 0, 37, 136});
    if (View* keyLock = view()->viewWithTag(kKeyLockButtonTag)) {
        if (!DeviceProfile::current().supportsKeyLock()) {
            keyLock->removeFromSuperview();
        } else if (auto* button = dynamic_cast<Button*>(keyLock); button && viewMode() == 4) {
            button->setImage(platformImageNamed("button-keylock-active-pressed.png", MXTToolsViewModePrefix(4)),
                             ControlStateHighlighted | ControlStateSelected);
        }
    }
    // The glow's shape: an oval around the button's image, drawn only while the glow animation runs.
    if (Control* library = libraryButton()) {
        Layer& layer = library->layer();
        layer.setShadowColor(Color::hsb(0.611, 0.1, 0.9, 0.8));
        layer.setShadowOffset({0, 0});
        layer.setShadowRadius(4.0);
        auto* button = dynamic_cast<Button*>(library);
        const Ref<Image> image = button ? button->imageForState(ControlStateNormal) : nullptr;
        const Size imageSize = image ? image->size() : library->bounds().size;
        const Rect bounds = library->bounds();
        const double inset = viewMode() == 2 ? 4.0 : 3.0;
        const Rect oval = Rect{(bounds.size.width - imageSize.width) / 2, (bounds.size.height - imageSize.height) / 2,
                               imageSize.width, imageSize.height}
                              .integral()
                              .insetBy(inset, inset);
        layer.setShadowPath(oval, std::min(oval.size.width, oval.size.height) / 2);
    }
}

void MXTTurntableViewController::viewWillAppear(bool animated) {
    if (transitionView_) bindControlsWithTurntableNumber(*transitionView_, turntableNumber());
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    WeakRef<MXTTurntableViewController> weak(this);
    libraryShownObservation_ = MXTApplicationStateController::applicationUserInfo()->observe(
        kLibraryShownKey, ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (auto self = weak.lock()) self->libraryShownChanged(change.newValue);
        });
    if (turntableMeetering_) {
        if (!turntableMeetering_->backgroundImageView() && !view()->subviews().empty())
            turntableMeetering_->setBackgroundImageView(
                Ref<ImageView>(dynamic_cast<ImageView*>(view()->subviews()[0].get())));
        if (Application::shared().applicationState() != ApplicationState::Background)
            turntableMeetering_->updateDrawing();
    }
    showTools(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(toolsOpenKey(turntableNumber())).boolValue(),
        false);
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTTurntableViewController::viewDidAppear(bool animated) {
    if (Ref<Object> deck = actionDeck(turntableNumber())) deck->setValueForKey(Value(0), "waveSlip");
    MXTAbstractDeckToolViewController::viewDidAppear(animated);
}

void MXTTurntableViewController::viewWillDisappear(bool animated) {
    if (transitionView_) mixlo::unbindControls(*transitionView_);
    mixlo::unbindControls(*view());
    libraryShownObservation_ = nullptr;
    if (Control* library = libraryButton()) library->layer().removeAllAnimations();
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

// Glows (shadow opacity 0 to 1 and back) until the media library was shown once.
void MXTTurntableViewController::libraryShownChanged(const Value& shown) {
    Control* library = libraryButton();
    if (!library) return;
    library->layer().removeAllAnimations();
    if (shown.boolValue()) return;
    auto glow = make<BasicAnimation>("shadowOpacity");
    glow->setFrom(Value(0.0));
    glow->setTo(Value(1.0));
    glow->setDuration(kGlowDuration);
    glow->setAutoreverses(true);
    glow->setRepeatCount(1000);
    library->layer().addAnimation(glow, kGlowAnimationKey);
}

void MXTTurntableViewController::showTools(bool show, bool animated) {
    if (show == isShowingTools_ || viewMode() == 4) return;
    if (!toolsSheet_) toolsSheet_ = makeDeckTool(kToolsSheetClassName, turntableNumber(), viewMode());
    if (!toolsSheet_ || !transitionView_) return;
    isShowingTools_ = show;
    if (auto* tools = dynamic_cast<Control*>(view()->viewWithTag(kToolsButtonTag))) tools->setSelected(show);
    const double d = animated ? kToolsFlipDuration : 0.0;
    if (View* keyLock = view()->viewWithTag(kKeyLockButtonTag)) {
        animateOrExecuteWithDuration(d / 2, show ? 0.0 : d / 2, 0,
                                     [keyLock, show] { keyLock->setAlpha(show ? 0.0 : 1.0); }, {});
    }
    Ref<MXTAbstractDeckToolViewController> sheet = toolsSheet_;
    if (show) {
        addChildViewController(sheet);
        switchViews(*transitionView_, *sheet->view());
        sheet->didMoveToParentViewController(this);
    } else {
        sheet->willMoveToParentViewController(nullptr);
        switchViews(*sheet->view(), *transitionView_);
        sheet->removeFromParentViewController();
    }
    if (auto* container = dynamic_cast<MXTDeckViewContainer*>(parentViewController()))
        container->deckTools(turntableNumber(), show, d);
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(show), toolsOpenKey(turntableNumber()));
    if (show) QOTAnalyticsController::logEvent(kOpenToolsEvent);
}

void MXTTurntableViewController::a_toggleTools(Control&) { showTools(!isShowingTools_, true); }

// The action model's library opens (or loads its selection) for this deck.
void MXTTurntableViewController::a_chooseTrack(Control&) {
    Ref<Object> model = QOTMainViewController::actionModel();
    if (!model) return;
    const std::string key = "musicLibrary.load" + std::to_string(turntableNumber());
    model->setValueForKeyPath(Value(127), key);
    model->setValueForKeyPath(Value(0), key);
}

void MXTTurntableViewController::a_showKeyPanel(View& sender) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    const int deck = turntableNumber(), mode = viewMode();
    popovers->presentPopover(
        [deck, mode]() -> Ref<ViewController> { return makeDeckTool(kKeyPanelClassName, deck, mode); }, sender.bounds(),
        &sender, PopoverArrowLeft, true);
}

Rect MXTTurntableViewController::libraryButtonRectForTurntableNr(int, View* inView) {
    Control* library = libraryButton();
    return library ? library->convertRect(library->bounds(), inView) : Rect{};
}

void MXTTurntableViewController::sendScratch(const char* key, double midiValue) {
    Ref<Object> deck = actionDeck(turntableNumber());
    QOTMainViewController::sendScratchEvent(deck.get(), key, midiValue, scratchingAcceleration_);
}

void MXTTurntableViewController::scratchingBegan() { sendScratch("scratchingMode", 127.0); }

void MXTTurntableViewController::scratchingMoved(float byAngle) {
    sendScratch("scratchingWheelMove", static_cast<double>(byAngle * 0.4f));
}

void MXTTurntableViewController::scratchingEnded() { sendScratch("scratchingMode", 0.0); }

void MXTTurntableViewController::scratchingChangedMultitouch(bool changedMultitouch) {
    Ref<Object> model = QOTMainViewController::actionModel();
    if (model) model->setValueForKeyPath(Value(changedMultitouch ? 127 : 0), "application.modifier");
}

void MXTTurntableViewController::displayLinkCallback(DisplayLink*) {
    if (turntableMeetering_) turntableMeetering_->updateDrawing();
}

void MXTTurntableViewController::displayLinkFlush() {
    if (turntableMeetering_) turntableMeetering_->flush();
}

}  // namespace mixlo
