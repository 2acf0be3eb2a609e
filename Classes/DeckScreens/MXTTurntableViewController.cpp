// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTTurntableViewController.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckToolChrome.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

namespace {
// The record's keys and the model paths they follow ("userDefaults…" as they stand, else on the deck).
constexpr const char* kVinylBindings[][2] = {
    {"artwork", "song.track.artworkImage"},
    {"currentWaveformData", "song.processors.waveInfo.processedAnalyzeInfo.lowRateWaveSamples"},
    {"showTapeMarker", "userDefaults.MXShowTapeOnVinyl"},
    {"showArtworkOnLabel", "userDefaults.MXShowArtworkOnLabelOnly"},
};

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
            [](MXTTurntableViewController& c, const Value& v) {
                c.turntableView_ = v.objectAs<MXScratchingInterface>();
            })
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
    View* button = turntableView_ ? turntableView_->libraryButton() : nullptr;
    return dynamic_cast<Control*>(button ? button : view()->viewWithTag(kLibraryButtonTag));
}

void MXTTurntableViewController::viewDidLoad() {
    MXTAbstractDeckToolViewController::viewDidLoad();
    scratchingAcceleration_ = kScratchingAcceleration;
    setIsBindingsContainer(*view(), true);
    configurationType_ = configurationTypeForViewMode(viewMode());
    const std::string side = turntableNumber() == 2 ? "Right" : "Left";
    if (turntableView_) {
        turntableView_->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(configurationType_),
                                              MXModel::sharedMXModel().turntableNumber(turntableNumber()));
        turntableView_->setDelegate(this);
        if (View* power = turntableView_->powerButton()) power->setAccessibilityLabel(side + " turntable power");
        QOTModelBinder& binder = *QOTModelBinder::sharedInstance();
        binder.bindKey(*turntableView_, "loading", deckKeyPath("loading"));
        binder.bindKey(*turntableView_, "loaded", deckKeyPath("song.loadingSuccess"));
    }
    if (Control* library = libraryButton()) {
        DeckToolChrome::setIfAnswered(*library, "turntableNumber", Value(turntableNumber()));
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
        DeckToolChrome::setIfAnswered(*menu, "turntableNumber", Value(turntableNumber()));
        const int arrow = DeviceProfile::current().iPad() ? (turntableNumber() == 1 ? 3 : 4) : 0;
        DeckToolChrome::setIfAnswered(*menu, "menuArrowDirection", Value(arrow));
    }
    DeckToolChrome::uprightSliders(*view(), kTempoSliderTag, kGainSliderTag);
    if (Button* keyLock = DeckToolChrome::keyLockWhereSupported(*view(), kKeyLockButtonTag); keyLock && viewMode() == 4)
        keyLock->setImage(platformImageNamed("button-keylock-active-pressed.png", MXTToolsViewModePrefix(4)),
                          ControlStateHighlighted | ControlStateSelected);
    // The glow's shape: an oval around the button's image, drawn only while the glow animation runs.
    if (Control* library = libraryButton()) DeckToolChrome::prepareLibraryGlow(*library, viewMode() == 2 ? 4.0 : 3.0);
}

void MXTTurntableViewController::unbindControls() {
    if (!turntableView_) return;
    Ref<QOTModelBinder> binder = QOTModelBinder::sharedInstance();
    for (const char* key : {"loading", "loaded"}) binder->unbindFromModelWithKey(*turntableView_, key);
}

void MXTTurntableViewController::viewWillAppear(bool animated) {
    if (transitionView_) bindControlsWithTurntableNumber(*transitionView_, turntableNumber());
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    QOTModelBinder& binder = *QOTModelBinder::sharedInstance();
    if (MXTVinyl* vinyl = turntableView_ ? turntableView_->rotatingVinyl() : nullptr)
        for (const auto& [key, path] : kVinylBindings)
            binder.bindKey(*vinyl, key, path[0] == 'u' ? std::string(path) : deckKeyPath(path));
    if (turntableView_ && DeviceProfile::current().iPad()) {
        if (ImageView* light = turntableView_->powerLight())
            binder.bindKey(*light, "hidden", deckKeyPath("isPlaying"),
                           ValueTransformer::valueTransformerForName("NegateBooleanTransformer"));
        if (View* power = turntableView_->powerButton())
            QOTMidiModelController::sharedInstance()->bindKey(power, "selected", deckKeyPath("brakeTransitionEffect"),
                                                              false, Dictionary{{"modelKeyPath", Value::null()}});
    }
    WeakRef<MXTTurntableViewController> weak(this);
    libraryShownObservation_ = MXTApplicationStateController::applicationUserInfo()->observe(
        kMXTMediaLibraryDidShow, ObservingNew | ObservingInitial, [weak](const Change& change) {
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
    Ref<QOTModelBinder> binder = QOTModelBinder::sharedInstance();
    if (MXTVinyl* vinyl = turntableView_ ? turntableView_->rotatingVinyl() : nullptr)
        for (const auto& binding : kVinylBindings) binder->unbindFromModelWithKey(*vinyl, binding[0]);
    if (turntableView_ && DeviceProfile::current().iPad()) {
        if (ImageView* light = turntableView_->powerLight()) binder->unbindFromModelWithKey(*light, "hidden");
        if (View* power = turntableView_->powerButton())
            QOTMidiModelController::sharedInstance()->unbindFromMidiModel(*power);
    }
    libraryShownObservation_ = nullptr;
    if (Control* library = libraryButton()) library->layer().removeAllAnimations();
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

// Glows (shadow opacity 0 to 1 and back) until the media library was shown once.
void MXTTurntableViewController::libraryShownChanged(const Value& shown) {
    if (Control* library = libraryButton()) DeckToolChrome::glowUntilLibraryShown(*library, shown, 1.0);
}

void MXTTurntableViewController::showTools(bool show, bool animated) {
    if (show == isShowingTools_ || viewMode() == 4) return;
    if (!toolsSheet_) toolsSheet_ = makeDeckTool(kToolsSheetClassName, turntableNumber(), viewMode());
    if (!toolsSheet_ || !transitionView_) return;
    isShowingTools_ = show;
    DeckToolChrome::switchTools(*this, toolsSheet_, transitionView_, show, animated,
                                {kToolsButtonTag, kKeyLockButtonTag, toolsOpenKey(turntableNumber())});
}

void MXTTurntableViewController::a_toggleTools(Control&) { showTools(!isShowingTools_, true); }

// The action model's library opens (or loads its selection) for this deck.
void MXTTurntableViewController::a_chooseTrack(Control&) { DeckToolChrome::chooseTrack(turntableNumber()); }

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

std::string MXTTurntableViewController::deckKeyPath(std::string_view key) const {
    return "turntable" + std::to_string(turntableNumber()) + "." + std::string(key);
}

void MXTTurntableViewController::sendScratch(const char* key, double midiValue) {
    Ref<Object> deck = actionDeck(turntableNumber());
    QOTMainViewController::sendScratchEvent(deck.get(), key, midiValue, scratchingAcceleration_);
}

void MXTTurntableViewController::scratchingBegan(MXScratchingInterface&) { sendScratch("scratchingMode", 127.0); }

void MXTTurntableViewController::scratchingMoved(MXScratchingInterface&, float byAngle) {
    sendScratch("scratchingWheelMove", static_cast<double>(byAngle * 0.4f));
}

void MXTTurntableViewController::scratchingEnded(MXScratchingInterface&) { sendScratch("scratchingMode", 0.0); }

void MXTTurntableViewController::scratching(MXScratchingInterface&, bool changedMultitouch) {
    Ref<Object> model = QOTMainViewController::actionModel();
    if (model) model->setValueForKeyPath(Value(changedMultitouch ? 127 : 0), "application.modifier");
}

// Under the tools sheet only the meter is drawn.
void MXTTurntableViewController::displayLinkCallback(DisplayLink*) {
    if (turntableView_ && !isShowingTools_) turntableView_->updateDrawing();
    if (turntableMeetering_) turntableMeetering_->updateDrawing();
}

void MXTTurntableViewController::displayLinkFlush() {
    if (turntableMeetering_) turntableMeetering_->flush();
}

}  // namespace mixlo
