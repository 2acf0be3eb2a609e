// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTLandscapeViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckMeterBindings.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTLandscapeViewController, MXTDisplayLinkViewController) {
    builder.mainThreadOnly()
        .property(
            "turntable1Meetering", [](MXTLandscapeViewController& c) { return Value(c.m_turntable1Meetering); },
            [](MXTLandscapeViewController& c, const Value& v) {
                c.m_turntable1Meetering = v.objectAs<MXTGLMetering>();
            })
        .property(
            "turntable2Meetering", [](MXTLandscapeViewController& c) { return Value(c.m_turntable2Meetering); },
            [](MXTLandscapeViewController& c, const Value& v) {
                c.m_turntable2Meetering = v.objectAs<MXTGLMetering>();
            })
        .property(
            "turntable1WaveForm", [](MXTLandscapeViewController& c) { return Value(c.m_turntable1WaveForm); },
            [](MXTLandscapeViewController& c, const Value& v) {
                c.m_turntable1WaveForm = v.objectAs<MXWaveFormView>();
            })
        .property(
            "turntable2WaveForm", [](MXTLandscapeViewController& c) { return Value(c.m_turntable2WaveForm); },
            [](MXTLandscapeViewController& c, const Value& v) {
                c.m_turntable2WaveForm = v.objectAs<MXWaveFormView>();
            });
}

MXTLandscapeViewController::MXTLandscapeViewController() {
    WeakRef<MXTLandscapeViewController> weak(this);
    registerAction("a_showSettingsPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSettingsPanel(sender);
    });
    registerAction("a_showInfoPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showInfoPanel(sender);
    });
    registerAction("a_showRecordingPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showRecordingPanel(sender);
    });
    registerAction("a_showAutomixPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showAutomixPanel(sender);
    });
    registerAction("a_showSpotifyPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSpotifyPanel(sender);
    });
    registerAction("a_showSampler", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSampler(sender);
    });
    registerAction("a_toggleWaveformView", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleWaveformView(sender);
    });
}

MXTLandscapeViewController::~MXTLandscapeViewController() {
    unbindMeters();
    for (MXWaveFormView* strip : {m_turntable1WaveForm.get(), m_turntable2WaveForm.get()})
        if (strip) QOTModelBinder::sharedInstance()->unbindFromModelWithKey(*strip, "aboutToLoadNewSong");
}

namespace {
// The application's root controller, which presents the panels.
QOTMainViewController* mainViewController(Control& sender) {
    Window* window = sender.window() ? sender.window() : Application::shared().keyWindow();
    return dynamic_cast<QOTMainViewController*>(window ? window->rootViewController() : nullptr);
}
}  // namespace

void MXTLandscapeViewController::a_showSettingsPanel(Control& sender) {
    if (QOTMainViewController* main = mainViewController(sender))
        main->showSettingsPanelFromRect(sender.bounds().insetBy(0, 8), &sender, PopoverArrowUp);
}

void MXTLandscapeViewController::a_showInfoPanel(Control& sender) {
    if (QOTMainViewController* main = mainViewController(sender))
        main->showInfoPanelFromRect(sender.bounds().insetBy(0, 8), &sender, PopoverArrowUp);
}

void MXTLandscapeViewController::a_showRecordingPanel(Control& sender) {
    if (QOTMainViewController* main = mainViewController(sender))
        main->showRecordingPanelFromRect(sender.bounds(), &sender, PopoverArrowUp);
}

void MXTLandscapeViewController::a_showAutomixPanel(Control& sender) {
    if (QOTMainViewController* main = mainViewController(sender))
        main->showAutomixPanelFromRect(sender.bounds(), &sender, PopoverArrowUp);
}

// The running set's history panel (the streaming service's export lives there).
void MXTLandscapeViewController::a_showSpotifyPanel(Control& sender) {
    if (QOTMainViewController* main = mainViewController(sender))
        main->showSpotifyPanelFromRect(sender.bounds(), &sender, PopoverArrowUp);
}

void MXTLandscapeViewController::forEachShownDeck(const std::function<void(ViewController&)>& call) {
    for (int d = 0; d < 2; ++d) {
        if (m_isShowingTurntables[d]) call(*m_turntableViewController[d]);
        if (m_isShowingWaveformView[d] && m_waveformViewController[d]) call(*m_waveformViewController[d]);
    }
}

void MXTLandscapeViewController::forEachMeter(const std::function<void(MXTGLMetering&)>& call) {
    if (m_turntable1Meetering) call(*m_turntable1Meetering);
    if (m_turntable2Meetering) call(*m_turntable2Meetering);
}

void MXTLandscapeViewController::forEachStrip(const std::function<void(MXWaveFormView&)>& call) {
    if (m_turntable1WaveForm) call(*m_turntable1WaveForm);
    if (m_turntable2WaveForm) call(*m_turntable2WaveForm);
}

void MXTLandscapeViewController::forEachGLView(const std::function<void(GLSpriteView&)>& call) {
    forEachStrip(call);
    forEachMeter(call);
}

// Each strip shows its deck's whole track, zooming into the detail while a
// hand holds the record; a change of the deck's loading state throws its
// picture away.
void MXTLandscapeViewController::configureWaveformStrips() {
    int deck = 1;
    for (MXWaveFormView* strip : {m_turntable1WaveForm.get(), m_turntable2WaveForm.get()}) {
        if (strip) {
            strip->setType(MXWaveFormView::kZoomingType, deck);
            // Horizontal drags on a zoomed strip scratch its deck.
            QOTMainViewController::addScratchingRecognizer<QOHorizontalScratchingGestureRecognizer>(*strip);
            QOTModelBinder::sharedInstance()->bindKey(*strip, "aboutToLoadNewSong",
                                                      "turntable" + std::to_string(deck) + ".loading");
        }
        ++deck;
    }
}

MXTTurntableViewController* MXTLandscapeViewController::turntableViewController(int turntableNr) const {
    return turntableNr == 1 || turntableNr == 2 ? m_turntableViewController[turntableNr - 1].get() : nullptr;
}

MXTWaveformViewController* MXTLandscapeViewController::waveformViewController(int turntableNr) const {
    return turntableNr == 1 || turntableNr == 2 ? m_waveformViewController[turntableNr - 1].get() : nullptr;
}

bool MXTLandscapeViewController::isShowingWaveformView() const {
    if (!isViewLoaded()) return false;
    View* root = const_cast<MXTLandscapeViewController*>(this)->view();
    auto* toggle = dynamic_cast<Control*>(root->viewWithTag(kWaveformToggleTag));
    return toggle && toggle->isSelected();
}

void MXTLandscapeViewController::a_toggleWaveformView(Control&) { showWaveformView(!isShowingWaveformView(), true); }

void MXTLandscapeViewController::showWaveformView(bool show, bool animated) {
    if (isShowingSampler()) return;
    View* toggle = view()->viewWithTag(kWaveformToggleTag);
    const bool s = show && toggle;
    if (isShowingWaveformView() == s && (s ? bool(m_waveformViewController[0]) : bool(m_turntableViewController[0])))
        return;
    View* container = view()->viewWithTag(kTurntableContainerTag);
    View* waveforms = view()->viewWithTag(kWaveformContainerTag);
    if (s && !m_waveformViewController[0]) {
        const double half = container ? container->bounds().size.width / 2 : 0;
        for (int d = 0; d < 2; ++d) {
            m_waveformViewController[d] = make<MXTWaveformViewController>(d + 1, 0);
            View* deckView = m_waveformViewController[d]->view();
            Rect frame = deckView->frame();
            frame.origin = {half * d, 0};
            deckView->setFrame(frame);
        }
    }
    for (int d = 0; d < 2; ++d) {
        ViewController* wanted = s ? static_cast<ViewController*>(m_waveformViewController[d].get())
                                   : static_cast<ViewController*>(m_turntableViewController[d].get());
        ViewController* other = s ? static_cast<ViewController*>(m_turntableViewController[d].get())
                                  : static_cast<ViewController*>(m_waveformViewController[d].get());
        View* into = s ? waveforms : container;
        if (wanted && into && !wanted->view()->superview()) {
            addChildViewController(Ref<ViewController>(wanted));
            into->insertSubview(Ref<View>(wanted->view()), d);
            // The root shows this screen through its hooks, so a controller
            // coming in while it is shown is told here.
            if (view()->window()) {
                wanted->beginAppearanceTransition(true, animated);
                wanted->endAppearanceTransition();
            }
        }
        if (other) other->willMoveToParentViewController(nullptr);
        (s ? m_isShowingWaveformView : m_isShowingTurntables)[d] = true;
    }
    if (auto* control = dynamic_cast<Control*>(toggle)) control->setSelected(s);
    forEachStrip([s](MXWaveFormView& strip) { strip.setDetailDisabled(s); });
    // The waveform views carry a meter each and reach the middle of the screen: the centre meters would stand over them.
    forEachMeter([s](MXTGLMetering& meter) { meter.setHidden(s); });
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(s), kMXTShowingWaveformView);
    if (!container) return;
    View* placeholder = view()->viewWithTag(kPlaceholderTag);
    View* topStrip = view()->viewWithTag(kTopStripTag);
    Rect target = container->frame();
    if (s && placeholder) target.origin.y = placeholder->frame().origin.y + 3;
    if (!s && topStrip) target.origin.y = topStrip->frame().maxY() - 1;
    WeakRef<MXTLandscapeViewController> weak(this);
    Ref<View> slid(container);
    animateOrExecuteWithDuration(
        animated ? kWaveformSlideDuration : 0, 0, ViewAnimationBeginFromCurrentState,
        [slid, target] { slid->setFrame(target); },
        [weak, slid, s](bool finished) {
            auto self = weak.lock();
            // A newer slide still running leaves the clean-up to its own end.
            if (!self || !finished || slid->layer().animationForKey("position")) return;
            for (int d = 0; d < 2; ++d) {
                ViewController* wanted = s ? static_cast<ViewController*>(self->m_waveformViewController[d].get())
                                           : static_cast<ViewController*>(self->m_turntableViewController[d].get());
                ViewController* other = s ? static_cast<ViewController*>(self->m_turntableViewController[d].get())
                                          : static_cast<ViewController*>(self->m_waveformViewController[d].get());
                if (other && other->parentViewController() == self.get()) {
                    if (other->view()->window()) {
                        other->beginAppearanceTransition(false, false);
                        other->endAppearanceTransition();
                    }
                    other->view()->removeFromSuperview();
                    other->removeFromParentViewController();
                }
                if (wanted) wanted->didMoveToParentViewController(self.get());
                self->m_isShowingTurntables[d] = !s;
                self->m_isShowingWaveformView[d] = s;
            }
        });
    if (s) QOTAnalyticsController::logEvent(3);
}

MXTTurntableViewController& MXTLandscapeViewController::deckController(int turntableNr) const {
    return *m_turntableViewController[turntableNr == 2 ? 1 : 0];
}

View* MXTLandscapeViewController::turntableView(int turntableNr) {
    MXTTurntableViewController* controller = turntableViewController(turntableNr);
    return controller ? controller->turntableView() : nullptr;
}

View* MXTLandscapeViewController::vinylAnimationContentView(int turntableNr) {
    View* turntable = turntableView(turntableNr);
    return turntable ? turntable->superview() : nullptr;
}

View* MXTLandscapeViewController::vinylAnimationTurntableView(int turntableNr) {
    view();
    const int d = turntableNr == 2 ? 1 : 0;
    MXTTurntableViewController& controller = deckController(turntableNr);
    if (!m_isShowingTurntables[d] || controller.isShowingTools()) return nullptr;
    return controller.turntableView();
}

Rect MXTLandscapeViewController::libraryButtonRectForTurntableNr(int turntableNr, View* inView) {
    view();
    return deckController(turntableNr).libraryButtonRectForTurntableNr(turntableNr, inView);
}

// One controller per deck, side by side in the deck container, each half its width.
void MXTLandscapeViewController::addTurntableControllers() {
    View* container = view()->viewWithTag(kTurntableContainerTag);
    for (int d = 0; d < 2; ++d) {
        auto controller = make<MXTTurntableViewController>(d + 1, 0);
        m_turntableViewController[d] = controller;
        if (!container) continue;
        const double half = container->bounds().size.width / 2;
        View* deckView = controller->view();
        Rect frame = deckView->frame();
        frame.origin = {d * half, 0};
        deckView->setFrame(frame);
        addChildViewController(controller);
        container->addSubview(Ref<View>(deckView));
        controller->didMoveToParentViewController(this);
        m_isShowingTurntables[d] = true;
    }
}

void MXTLandscapeViewController::viewDidLoad() {
    MXTDisplayLinkViewController::viewDidLoad();
    const DeviceProfile& device = DeviceProfile::current();
    if (device.supportsKeyLock() && device.iPhone4Inch()) {
        WeakRef<MXTLandscapeViewController> weak(this);
        keyDetectorObservation_ = UserDefaults::standard().observe(
            kMXKeyDetectorEnabled, ObservingNew | ObservingInitial, [weak](const Change& change) {
                if (auto self = weak.lock()) self->keyDetectorEnabledChanged(change.newValue.boolValue());
            });
    }
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        configureWithAdjustingHeightToKnobSize(*crossfader, true);
    configureDeckLabels();
    addTurntableControllers();
    // The first subview is the backdrop the GL views cut their background from.
    const auto& subviews = view()->subviews();
    if (Ref<ImageView> backdrop = subviews.empty() ? nullptr
                                                   : Ref<ImageView>(dynamic_cast<ImageView*>(subviews[0].get())))
        forEachGLView([&](GLSpriteView& glView) { glView.setBackgroundImageView(backdrop); });
    configureWaveformStrips();
    showWaveformView(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(kMXTShowingWaveformView).boolValue(), false);
    WeakRef<MXTLandscapeViewController> weak(this);
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kMXTThemeManagerThemeWasAppliedNotification,
                                                                     nullptr, [weak](const Notification&) {
                                                                         if (auto self = weak.lock())
                                                                             self->themeWasApplied();
                                                                     });
    backgroundObserver_ = NotificationCenter::defaultCenter().addObserver(kApplicationDidEnterBackgroundNotification,
                                                                          nullptr, [weak](const Notification&) {
                                                                              if (auto self = weak.lock())
                                                                                  self->releaseCachedData();
                                                                          });
}

void MXTLandscapeViewController::releaseCachedData() {
    auto offScreen = [](ViewController* c) { return c && (!c->isViewLoaded() || !c->view()->superview()); };
    for (Ref<MXTWaveformViewController>& waveform : m_waveformViewController)
        if (offScreen(waveform.get())) waveform = nullptr;
    if (offScreen(m_samplerViewController.get())) m_samplerViewController = nullptr;
}

// Each deck's tempo label and key display, told their deck; their panels point up.
void MXTLandscapeViewController::configureDeckLabels() {
    for (int d = 0; d < 2; ++d) {
        if (auto* tempo = dynamic_cast<MXTBPMLabel*>(view()->viewWithTag(kTempoLabelTags[d]))) {
            TextAttributes attributes;
            attributes.font = Font::named("Helvetica-Light", 14);
            attributes.color = Color::white(1);
            tempo->setDefaultAttributes(attributes);
            tempo->setTextContentMode(4);
            tempo->setTurntableNumber(d + 1);
            tempo->setPopoverArrowDirection(PopoverArrowUp);
        }
        if (auto* key = dynamic_cast<MXTKeyDisplayView*>(view()->viewWithTag(kKeyDisplayTags[d]))) {
            key->setTurntableNumber(d + 1);
            key->setPopoverArrowDirection(PopoverArrowUp);
            key->clefView()->setImage(platformImageNamed("icon-clef.png"));
            key->clefView()->setHighlightedImage(platformImageNamed("icon-clef-active.png"));
            key->disclosureView()->setImage(platformImageNamed("key-disclosure.png"));
            key->keyLabelView()->setFont(Font::named("Helvetica-Light", 14));
            key->keyLabelView()->setTextColor(Color::hsb(220.0 / 360, 0.2, 0.4, 1));
            key->keyLabelView()->setHighlightedTextColor(Color::white(1));
        }
    }
}

// Key detection on: the key displays show and the tempo labels move down
// to make room; off: the stand-in views show instead.
void MXTLandscapeViewController::keyDetectorEnabledChanged(bool enabled) {
    for (int d = 0; d < 2; ++d) {
        View* key = view()->viewWithTag(kKeyDisplayTags[d]);
        if (!key || key->isHidden() == !enabled) continue;
        key->setHidden(!enabled);
        if (View* off = view()->viewWithTag(kKeyOffViewTags[d])) off->setHidden(enabled);
        if (View* tempo = view()->viewWithTag(kTempoLabelTags[d])) {
            Rect frame = tempo->frame();
            frame.origin.y = enabled ? kTempoLabelYWithKey : 0;
            tempo->setFrame(frame);
        }
    }
}

void MXTLandscapeViewController::bindMeters() {
    QOTModelBinder& binder = *QOTModelBinder::sharedInstance();
    int deck = 1;
    for (MXTGLMetering* meter : {m_turntable1Meetering.get(), m_turntable2Meetering.get()}) {
        if (meter) bindDeckMeter(binder, *meter, deck);
        ++deck;
    }
}

void MXTLandscapeViewController::unbindMeters() {
    Ref<QOTModelBinder> binder = QOTModelBinder::sharedInstance();
    forEachMeter([&](MXTGLMetering& meter) { unbindDeckMeter(*binder, meter); });
}

void MXTLandscapeViewController::setBottomBarViewController(ViewController* bar) {
    if (bar == bottomBar_.get()) return;
    const bool shown = view()->window() != nullptr;
    if (Ref<ViewController> old = std::move(bottomBar_)) {
        old->willMoveToParentViewController(nullptr);
        if (shown) old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (shown) old->endAppearanceTransition();
        old->removeFromParentViewController();
    }
    View* slot = view()->viewWithTag(kPlaceholderTag);
    if (bar) {
        bottomBar_ = Ref<ViewController>(bar);
        addChildViewController(bottomBar_);
        View* barView = bar->view();
        if (slot) barView->setFrame(slot->frame());
        barView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        if (shown) bar->beginAppearanceTransition(true, false);
        view()->addSubview(Ref<View>(barView));
        if (shown) bar->endAppearanceTransition();
        bar->didMoveToParentViewController(this);
    }
    if (slot) slot->setHidden(bar != nullptr);
    if (View* crossfader = view()->viewWithTag(kCrossfaderTag)) crossfader->setHidden(bar != nullptr);
}

void MXTLandscapeViewController::viewWillAppear(bool animated) {
    _currentUpdateValue = 0;
    bindMeters();
    bindControls(*view());
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        QOTMidiModelController::sharedInstance()->bindKey(crossfader->cutControl().get(), "selected",
                                                          "mixer.cutCrossfade", false,
                                                          Dictionary{{"addTouchActions", Value(true)}});
    if (Application::shared().applicationState() != ApplicationState::Background)
        forEachMeter([](MXTGLMetering& meter) { meter.updateDrawing(); });
    for (auto& controller : m_turntableViewController)
        if (controller) controller->parentWillAppear(animated);
    // The root shows this screen by calling these hooks, not through the
    // controllers' appearance, so the decks' controllers are told here (a
    // repeated call changes nothing).
    forEachShownDeck([animated](ViewController& c) { c.beginAppearanceTransition(true, animated); });
    if (bottomBar_) bottomBar_->beginAppearanceTransition(true, animated);
    MXTDisplayLinkViewController::viewWillAppear(animated);
}

void MXTLandscapeViewController::viewDidAppear(bool animated) {
    _currentUpdateValue = 0;
    forEachMeter([](MXTGLMetering& meter) { meter.setNeedsRedraw(true); });
    forEachShownDeck([](ViewController& c) { c.endAppearanceTransition(); });
    if (bottomBar_) bottomBar_->endAppearanceTransition();
    MXTDisplayLinkViewController::viewDidAppear(animated);
}

void MXTLandscapeViewController::viewWillDisappear(bool animated) {
    forEachShownDeck([animated](ViewController& c) {
        c.beginAppearanceTransition(false, animated);
        c.endAppearanceTransition();
    });
    if (bottomBar_) {
        bottomBar_->beginAppearanceTransition(false, animated);
        bottomBar_->endAppearanceTransition();
    }
    unbindMeters();
    unbindControls(*view());
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        QOTMidiModelController::sharedInstance()->unbindFromMidiModel(*crossfader->cutControl());
    MXTDisplayLinkViewController::viewWillDisappear(animated);
}

// Both decks on the first frame after appearing, then deck 2, deck 1, ...
// so each deck is drawn every second frame.
void MXTLandscapeViewController::displayLinkCallback(DisplayLink* link) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    const int u = _currentUpdateValue;
    const bool drive[2] = {u == 0 || u == 1, u == 0 || u == 2};
    for (int d = 0; d < 2; ++d) {
        if (!drive[d]) continue;
        if (m_isShowingTurntables[d]) m_turntableViewController[d]->displayLinkCallback(link);
        if (m_isShowingWaveformView[d] && m_waveformViewController[d]) {
            m_waveformViewController[d]->willUpdateDisplayLink();
            m_waveformViewController[d]->displayLinkCallback(link);
        }
    }
    MXWaveFormView* strips[2] = {m_turntable1WaveForm.get(), m_turntable2WaveForm.get()};
    MXTGLMetering* meters[2] = {m_turntable1Meetering.get(), m_turntable2Meetering.get()};
    for (int d = 0; d < 2; ++d) {
        if (!drive[d]) continue;
        if (strips[d]) {
            strips[d]->willDraw();
            strips[d]->updateDrawing();
        }
        if (meters[d]) meters[d]->updateDrawing();
    }
    _currentUpdateValue = u == 2 ? 1 : 2;
    Transaction::commit();
}

void MXTLandscapeViewController::displayLinkFlush() {
    forEachGLView([](GLSpriteView& glView) { glView.flush(); });
    for (auto& controller : m_waveformViewController)
        if (controller) controller->displayLinkFlush();
}

void MXTLandscapeViewController::themeWasApplied() {
    forEachGLView([](GLSpriteView& glView) {
        glView.loadBackgroundTexture();
        glView.setNeedsRedraw(true);
    });
    if (isViewLoaded() && view()->window()) forEachGLView([](GLSpriteView& glView) { glView.updateDrawing(); });
}

}  // namespace mixlo
