// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/QOTMainViewController.h"

#include <stdexcept>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/DeckScreenEngine.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
constexpr const char* kActionModelClassName = "QOMidiModel";
// The root registers itself under its class name when its view loads.
constexpr const char* kMXTMainViewControllerClassName = "MXTMainViewController";

bool isKindOfClassNamed(Object* object, const char* className) {
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    return object && info && object->isKindOf(*info);
}

bool isWaveFormView(View* view) { return isKindOfClassNamed(view, kMXWaveFormViewClassName); }

void warnNotInBuild(const char* className) {
    log("Warning: %@ is not part of this build (skipped)", std::string(className));
}

// A new panel of a class known by name; null (with a warning) when the build has none.
Ref<ViewController> makePanel(const char* className) {
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    Ref<Object> made = info ? info->create() : nullptr;
    Ref<ViewController> panel(dynamic_cast<ViewController*>(made.get()));
    if (!panel) warnNotInBuild(className);
    return panel;
}

// The panel a class operation of a class known by name answers.
Ref<ViewController> panelFromClassOperation(const char* className, const char* operation) {
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    const ClassInfo::ClassOperation* op = info ? info->classOperation(operation) : nullptr;
    Ref<ViewController> panel = op ? (*op)().objectAs<ViewController>() : nullptr;
    if (!panel) warnNotInBuild(className);
    return panel;
}

Ref<ViewController> inNavigationController(const Ref<ViewController>& panel) {
    return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
}

// The panel is made when the popover asks for its content.
void presentPanel(const AppPopoverPresenter::ContentBlock& content, const Rect& rect, View* inView,
                  unsigned permittedArrowDirections) {
    if (AppPopoverPresenter* popovers = AppPopoverPresenter::current())
        popovers->presentPopover(content, rect, inView, permittedArrowDirections);
}
}  // namespace

MIXLO_DEFINE_CLASS(QOTMainViewController, MXTDisplayLinkViewController) { builder.mainThreadOnly(); }

QOTMainViewController::~QOTMainViewController() = default;

QOTMainViewController* QOTMainViewController::mainViewController() {
    return dynamic_cast<QOTMainViewController*>(
        QOSingletonController::shared().registeredInstance(kMXTMainViewControllerClassName).get());
}

MXTDisplayLinkViewController* QOTMainViewController::landscapeViewController() {
    if (!landscapeViewController_) throw std::logic_error("Not supported");
    return landscapeViewController_.get();
}

MXTDisplayLinkViewController* QOTMainViewController::portraitViewController() {
    if (!portraitViewController_) throw std::logic_error("Not supported");
    return portraitViewController_.get();
}

// No controller of these kinds exists here.
MXTDisplayLinkViewController* QOTMainViewController::portraitMidiViewController() {
    throw std::logic_error("Not supported");
}

MXTDisplayLinkViewController* QOTMainViewController::zoomViewController() { throw std::logic_error("Not supported"); }

MXTDisplayLinkViewController* QOTMainViewController::currentViewController() {
    if (portraitMidiMode()) return portraitMidiViewController();
    if (isShowingZoomView()) return zoomViewController();
    if (isShowingPortraitView()) return portraitViewController();
    return landscapeViewController();
}

MXTContentViewController* QOTMainViewController::currentContentViewController() {
    return dynamic_cast<MXTContentViewController*>(currentViewController());
}

int QOTMainViewController::interfaceOrientation() const {
    if (orientationOverride_ != InterfaceOrientationUnknown) return orientationOverride_;
    const View* root = isViewLoaded() ? const_cast<QOTMainViewController*>(this)->view() : nullptr;
    const Window* window = root ? root->window() : nullptr;
    Size size = window ? window->bounds().size : Size{};
    return size.width > size.height ? InterfaceOrientationLandscapeRight : InterfaceOrientationPortrait;
}

bool QOTMainViewController::shouldAutorotateToInterfaceOrientation(int) {
    throw std::logic_error("Abstract -[" + className() +
                           " shouldAutorotateToInterfaceOrientation:] must be overridden in subclass");
}

bool QOTMainViewController::prefersStatusBarHidden() {
    MXTContentViewController* content = currentContentViewController();
    return content && content->prefersStatusBarHidden();
}

void QOTMainViewController::viewDidLoad() {
    WeakRef<QOTMainViewController> weak(this);
    logoObserver_ =
        NotificationCenter::defaultCenter().addObserver(kMXRunLogoAnimation, nullptr, [weak](const Notification& n) {
            Ref<QOTMainViewController> self = weak.lock();
            if (auto* image = dynamic_cast<Image*>(n.object); self && image) self->runLogoAnimation(Ref<Image>(image));
        });
    if (DeckScreenEngine* engine = DeckScreenEngine::current()) {
        multiRouteObservation_ = engine->observeMultiRouteAudioEnabled([weak](const Change& change) {
            if (Ref<QOTMainViewController> self = weak.lock()) self->multiRouteAudioEnabledChanged(change);
        });
    }
    // The first child is a real child: its appearance follows this controller's.
    Ref<MXTDisplayLinkViewController> child(currentViewController());
    addChildViewController(child);
    child->view()->setFrame(view()->bounds());
    child->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view()->addSubview(Ref<View>(child->view()));
    child->didMoveToParentViewController(this);
    // The orientation the shown child stands for, so a window already turned
    // when this screen appears is turned to at once.
    currentInterfaceOrientation_ = isShowingPortraitView() ? InterfaceOrientationPortrait
                                                           : InterfaceOrientationLandscapeRight;
    MXTDisplayLinkViewController::viewDidLoad();
}

// A rotation missed while off screen is replayed at once (at the latest
// once the view is in its window, whose shape tells the orientation).
void QOTMainViewController::viewWillAppear(bool animated) {
    MXTDisplayLinkViewController::viewWillAppear(animated);
    replayMissedRotation();
}

void QOTMainViewController::viewDidAppear(bool animated) {
    MXTDisplayLinkViewController::viewDidAppear(animated);
    replayMissedRotation();
}

void QOTMainViewController::replayMissedRotation() {
    if (!view()->window() && orientationOverride_ == InterfaceOrientationUnknown) return;
    const int present = interfaceOrientation(), stored = currentInterfaceOrientation_;
    if (animatingViewTransition_ || stored == InterfaceOrientationUnknown || stored == present) return;
    willRotateToInterfaceOrientation(present, 0);
    didRotateFromInterfaceOrientation(stored);
}

void QOTMainViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    MXTDisplayLinkViewController::willRotateToInterfaceOrientation(orientation, duration);
    if (AppPopoverPresenter* popovers = AppPopoverPresenter::current()) popovers->dismissPopoverAnimated(false);
    currentInterfaceOrientation_ = orientation;
}

void QOTMainViewController::displayLinkCallback(DisplayLink*) {
    if (DeckScreenEngine* engine = DeckScreenEngine::current()) engine->updateMeteringAndSliceInModel();
}

View* QOTMainViewController::vinylAnimationContentView(int turntableNr) {
    MXTContentViewController* content = currentContentViewController();
    return content ? content->vinylAnimationContentView(turntableNr) : nullptr;
}

View* QOTMainViewController::vinylAnimationTurntableView(int turntableNr) {
    MXTContentViewController* content = currentContentViewController();
    return content ? content->vinylAnimationTurntableView(turntableNr) : nullptr;
}

void QOTMainViewController::toggleSampler() {
    if (MXTContentViewController* content = currentContentViewController())
        content->showSampler(!content->isShowingSampler(), true);
}

void QOTMainViewController::toggleWaveformView() {
    if (MXTContentViewController* content = currentContentViewController())
        content->showWaveformView(!content->isShowingWaveformView(), true);
}

Rect QOTMainViewController::libraryButtonRectForTurntableNr(int turntableNr, View* inView) {
    MXTContentViewController* content = currentContentViewController();
    return content ? content->libraryButtonRectForTurntableNr(turntableNr, inView) : Rect{};
}

void QOTMainViewController::showRecordingPanelFromRect(const Rect& rect, View* inView,
                                                       unsigned permittedArrowDirections) {
    presentPanel([] { return inNavigationController(makePanel(kMXTRecordingPanelControllerClassName)); }, rect, inView,
                 permittedArrowDirections);
}

void QOTMainViewController::showSpotifyPanelFromRect(const Rect& rect, View* inView,
                                                     unsigned permittedArrowDirections) {
    presentPanel(
        [] {
            return inNavigationController(
                panelFromClassOperation(kMXTHistorySessionPanelControllerClassName, "currentHistorySessionController"));
        },
        rect, inView, permittedArrowDirections);
}

void QOTMainViewController::showAutomixPanelFromRect(const Rect& rect, View* inView,
                                                     unsigned permittedArrowDirections) {
    presentPanel([] { return inNavigationController(makePanel(kMXTAutomixPanelControllerClassName)); }, rect, inView,
                 permittedArrowDirections);
}

void QOTMainViewController::showSettingsPanelFromRect(const Rect& rect, View* inView,
                                                      unsigned permittedArrowDirections) {
    presentPanel([] { return inNavigationController(makePanel(kMXTSettingsPanelControllerClassName)); }, rect, inView,
                 permittedArrowDirections);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kOpenSettingsPanelEvent);
}

void QOTMainViewController::showInfoPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections) {
    presentPanel([] { return inNavigationController(makePanel(kMXTInfoPanelViewControllerClassName)); }, rect, inView,
                 permittedArrowDirections);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kOpenInfoPanelEvent);
}

void QOTMainViewController::showThemePanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections) {
    presentPanel(
        []() -> Ref<ViewController> {
            Ref<ViewController> settings = makePanel(kMXTSettingsPanelControllerClassName);
            Ref<ViewController> themes = settings ? makePanel(kMXTThemePanelViewControllerClassName) : nullptr;
            if (!themes) return nullptr;
            auto stack = make<NavigationController>(settings);
            stack->pushViewController(themes, false);
            return stack;
        },
        rect, inView, permittedArrowDirections);
}

void QOTMainViewController::multiRouteAudioEnabledChanged(const Change& change) {
    if (!change.oldValue.isNull() && change.oldValue == change.newValue) return;
    if (change.newValue.boolValue()) {
        Ref<ViewController> panel = makePanel(kMXTAudioDevicesPanelViewControllerClassName);
        if (!panel) return;
        WeakRef<ViewController> weakPanel(panel);
        panel->navigationItem().setRightBarButtonItem(
            BarButtonItem::system(BarButtonItem::SystemItem::Done, [weakPanel] {
                if (Ref<ViewController> p = weakPanel.lock()) dismissAnimated(*p);
            }));
        auto stack = make<NavigationController>(panel);
        stack->setModalPresentationStyle(PresentationStyle::FormSheet);
        safelyPresentModalViewController(*this, stack, true);
        return;
    }
    auto* stack = dynamic_cast<NavigationController*>(presentedViewController());
    if (stack && !stack->viewControllers().empty() &&
        isKindOfClassNamed(stack->viewControllers().front().get(), kMXTAudioDevicesPanelViewControllerClassName))
        dismissAnimated(*stack);
}

Ref<Object> QOTMainViewController::actionModel() {
    Ref<Object> model = applicationMidiModel();
    if (!model) warnNotInBuild(kActionModelClassName);
    return model;
}

// Events are stamped with the run loop's monotonic clock: the action model
// only compares stamps, and a wall clock stepped backwards would make it drop
// every later event.
void QOTMainViewController::sendScratchEvent(Object* target, const char* key, double midiValue,
                                             float rotaryAcceleration) {
    if (!target) return;
    Ref<QOScratchingEvent> event = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
    event->setMidiValue(midiValue);
    event->setRotaryAcceleration(rotaryAcceleration);
    target->setValueForKey(Value(event), key);
}

void QOTMainViewController::sendScratchEvent(QOScratchingGestureRecognizer& recognizer, const char* key,
                                             double midiValue) {
    sendScratchEvent(recognizer.target().get(), key, midiValue, static_cast<float>(kScratchRotaryAcceleration));
}

void QOTMainViewController::scratchingBegan(QOScratchingGestureRecognizer& recognizer) {
    Ref<Object> model = actionModel();
    const View* view = recognizer.view();
    if (model && view) {
        recognizer.setTarget(Ref<Object>(model->valueForKey("turntable" + std::to_string(view->tag())).object()));
    }
    sendScratchEvent(recognizer, "scratchingMode", 127.0);
}

void QOTMainViewController::scratchingMoved(QOScratchingGestureRecognizer& recognizer, float byAngle) {
    const double factor = isWaveFormView(recognizer.view()) ? 0.5 : 0.4;
    sendScratchEvent(recognizer, "scratchingMove", static_cast<double>(byAngle * static_cast<float>(factor)));
}

void QOTMainViewController::scratchingEnded(QOScratchingGestureRecognizer& recognizer) {
    sendScratchEvent(recognizer, "scratchingMode", 0.0);
    recognizer.setTarget(nullptr);
}

void QOTMainViewController::scratching(QOScratchingGestureRecognizer&, bool changedMultitouch) {
    if (Ref<Object> model = actionModel())
        model->setValueForKeyPath(Value(std::int32_t(changedMultitouch ? 127 : 0)), "application.modifier");
}

bool QOTMainViewController::shouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) {
    View* view = recognizer.view();
    if (isWaveFormView(view)) return view->valueForKey("isDetailShown").boolValue();
    return touch.view() == view;
}

void QOTMainViewController::runLogoAnimation(Ref<Image> image) {
    WeakRef<QOTMainViewController> weak(this);
    RunLoop::main().performAfterDelay(0, [weak, image] {
        if (Ref<QOTMainViewController> self = weak.lock()) self->runLogoAnimationWithImage(image);
    });
}

void QOTMainViewController::runLogoAnimationWithImage(const Ref<Image>& image) {
    if (!image) return;
    Size size = image->size();
    if (DeviceProfile::current().iPhone()) size = {size.width / 2, size.height / 2};
    Layer& root = view()->layer();
    const Rect bounds = root.bounds();

    // The layers start where they are set up, without animating into it.
    Transaction::begin();
    Transaction::setDisableActions(true);
    auto logo = make<Layer>();
    logo->setOpaque(false);
    logo->setContents(image);
    logo->setContentsScale(image->scale());
    logo->setFrame({0, 0, size.width / 2, size.height / 2});
    switch (interfaceOrientation()) {
    case InterfaceOrientationPortrait:
        logo->setPosition({bounds.midX(), bounds.maxY()});
        break;
    case InterfaceOrientationPortraitUpsideDown:
        logo->setPosition({bounds.midX(), bounds.minY()});
        break;
    case InterfaceOrientationLandscapeLeft:
        logo->setPosition({bounds.maxX(), bounds.midY()});
        break;
    case InterfaceOrientationLandscapeRight:
        logo->setPosition({bounds.minX(), bounds.midY()});
        break;
    default:
        break;
    }
    auto backdrop = make<Layer>();
    backdrop->setOpaque(false);
    backdrop->setBackgroundColor(Color::rgba(0, 0, 0, kLogoDarkness));
    backdrop->setFrame(bounds);
    backdrop->setOpacity(0);
    root.addSublayer(backdrop);
    logo->setOpacity(0);
    root.addSublayer(logo);
    Transaction::commit();

    Transaction::flush();
    Transaction::begin();
    Transaction::setAnimationDuration(kLogoDuration);
    Transaction::setTimingCurve(TimingCurve::easeInEaseOut());
    Transaction::setCompletion([backdrop, logo] {
        // The second phase holds the layers, not the controller.
        RunLoop::main().performAfterDelay(kLogoHold, [backdrop, logo] {
            Transaction::begin();
            Transaction::setAnimationDuration(kLogoFadeDuration);
            Transaction::setTimingCurve(TimingCurve::easeInEaseOut());
            Transaction::setCompletion([backdrop, logo] {
                logo->removeFromSuperlayer();
                backdrop->removeFromSuperlayer();
            });
            Transaction::begin();
            Transaction::setAnimationDuration(kLogoFadeOutDuration);
            logo->setOpacity(0);
            Transaction::commit();
            backdrop->setOpacity(0);
            Transaction::commit();
        });
    });
    Transaction::begin();
    Transaction::setAnimationDuration(kLogoDarkenDuration);
    backdrop->setOpacity(1);
    Transaction::commit();
    logo->setFrame({bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height});
    logo->setOpacity(1);
    Transaction::commit();
}

}  // namespace mixlo
