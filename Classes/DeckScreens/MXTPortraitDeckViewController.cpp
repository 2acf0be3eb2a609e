// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTPortraitDeckViewController.h"

#include <cmath>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckMeterBindings.h"
#include "Classes/DeckScreens/MXTAbstractDeckContainerViewController.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Sampler.h"
#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTPortraitDeckViewController, MXTAbstractDeckViewController) {
    builder.mainThreadOnly()
        .property(
            "turntableMeetering", [](MXTPortraitDeckViewController& c) { return Value(c.m_turntableMeetering); },
            [](MXTPortraitDeckViewController& c, const Value& v) {
                c.m_turntableMeetering = v.objectAs<MXTGLMetering>();
            })
        .property(
            "turntableWaveForm", [](MXTPortraitDeckViewController& c) { return Value(c.m_turntableWaveForm); },
            [](MXTPortraitDeckViewController& c, const Value& v) {
                c.m_turntableWaveForm = v.objectAs<MXWaveFormView>();
            })
        .property(
            "selectOtherTurntableButton",
            [](MXTPortraitDeckViewController& c) { return Value(c.m_selectOtherTurntableButton); },
            [](MXTPortraitDeckViewController& c, const Value& v) {
                c.m_selectOtherTurntableButton = v.objectAs<Control>();
            });
}

namespace {
constexpr const char* kSamplerClassName = "MXTSamplerViewController";
constexpr std::int32_t kOpenSamplerEvent = 2, kOpenWaveformEvent = 3;
}  // namespace

MXTPortraitDeckViewController::MXTPortraitDeckViewController(int turntableNumber,
                                                             MXTAbstractDeckContainerViewController* container)
    : MXTAbstractDeckViewController(turntableNumber, "MXTPortraitDeckViewController-" + std::to_string(turntableNumber),
                                    container) {
    WeakRef<MXTPortraitDeckViewController> weak(this);
    registerAction("a_toggleWaveformView", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleWaveformView(sender);
    });
    registerAction("a_toggleTools", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleTools(sender);
    });
    registerAction("a_showSampler", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSampler(sender);
    });
    registerAction("a_showRecordingPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showRecordingPanel(sender);
    });
    registerAction("a_showSettingsPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSettingsPanel(sender);
    });
}

MXTPortraitDeckViewController::~MXTPortraitDeckViewController() {
    if (m_turntableWaveForm)
        QOTModelBinder::sharedInstance()->unbindFromModelWithKey(*m_turntableWaveForm, "aboutToLoadNewSong");
}

void MXTPortraitDeckViewController::forEachGLView(const std::function<void(GLSpriteView&)>& call) {
    if (m_turntableWaveForm) call(*m_turntableWaveForm);
    if (m_turntableMeetering) call(*m_turntableMeetering);
}

void MXTPortraitDeckViewController::viewDidLoad() {
    _currentUpdateValue = 0;
    MXTAbstractDeckViewController::viewDidLoad();
    const int deck = turntableNumber();
    if (auto* record = dynamic_cast<Button*>(view()->viewWithTag(kRecordButtonTag)))
        if (Ref<Image> pressed = platformImageNamed("button-record-active-pressed.png", "portrait-"))
            record->setImage(pressed, ControlStateHighlighted | ControlStateSelected);
    if (auto* key = dynamic_cast<MXTKeyDisplayView*>(view()->viewWithTag(kKeyDisplayTag))) {
        key->setTurntableNumber(deck);
        key->setPopoverArrowDirection(PopoverArrowUp);
        key->clefView()->setImage(platformImageNamed("icon-clef.png"));
        key->clefView()->setHighlightedImage(platformImageNamed("icon-clef-active.png"));
        key->keyLabelView()->setFont(Font::named("Helvetica-Light", 22));
        key->keyLabelView()->setTextColor(Color::hsb(220.0 / 360, 0.2, 0.4, 1));
        key->keyLabelView()->setHighlightedTextColor(Color::white(1));
    }
    // The first subview is the backdrop the GL views cut their background from.
    const auto& subviews = view()->subviews();
    if (Ref<ImageView> backdrop = subviews.empty() ? nullptr
                                                   : Ref<ImageView>(dynamic_cast<ImageView*>(subviews[0].get())))
        forEachGLView([&](GLSpriteView& glView) { glView.setBackgroundImageView(backdrop); });
    if (m_turntableMeetering) m_turntableMeetering->setImagePrefix("portrait-");
    if (m_turntableWaveForm) {
        m_turntableWaveForm->setType(MXWaveFormView::kZoomingType, deck);
        QOTMainViewController::addScratchingRecognizer<QOHorizontalScratchingGestureRecognizer>(*m_turntableWaveForm);
        QOTModelBinder::sharedInstance()->bindKey(*m_turntableWaveForm, "aboutToLoadNewSong",
                                                  "turntable" + std::to_string(deck) + ".loading");
    }
    showWaveformView(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(kMXTShowingWaveformView).boolValue(), false);
    showSampler(MXModel::sharedMXModel().sampler()->isShowing(), false);
    WeakRef<MXTPortraitDeckViewController> weak(this);
    crossfaderObservation_ = MXModel::sharedMXModel().observe(
        "mixer.masterCrossfade", ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (auto self = weak.lock()) self->crossfaderChanged(change.newValue.orNil().floatValue());
        });
    backgroundObserver_ = NotificationCenter::defaultCenter().addObserver(kApplicationDidEnterBackgroundNotification,
                                                                          nullptr, [weak](const Notification&) {
                                                                              if (auto self = weak.lock())
                                                                                  self->releaseCachedData();
                                                                          });
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kMXTThemeManagerThemeWasAppliedNotification,
                                                                     nullptr, [weak](const Notification&) {
                                                                         if (auto self = weak.lock())
                                                                             self->themeWasApplied();
                                                                     });
}

void MXTPortraitDeckViewController::viewWillAppear(bool animated) {
    _currentUpdateValue = 0;
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    if (m_turntableMeetering) {
        bindDeckMeter(*QOTModelBinder::sharedInstance(), *m_turntableMeetering, turntableNumber());
        if (Application::shared().applicationState() != ApplicationState::Background)
            m_turntableMeetering->updateDrawing();
    }
    showSampler(MXModel::sharedMXModel().sampler()->isShowing(), false);
    showWaveformView(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(kMXTShowingWaveformView).boolValue(), false);
    if (!isShowingWaveformView() && m_turntableViewController) m_turntableViewController->parentWillAppear(animated);
    MXTAbstractDeckViewController::viewWillAppear(animated);
}

void MXTPortraitDeckViewController::viewWillDisappear(bool animated) {
    mixlo::unbindControls(*view());
    if (m_turntableMeetering) unbindDeckMeter(*QOTModelBinder::sharedInstance(), *m_turntableMeetering);
    MXTAbstractDeckViewController::viewWillDisappear(animated);
}

ViewController* MXTPortraitDeckViewController::currentController() const {
    if (isShowingWaveformView()) return m_waveformViewController.get();
    return m_turntableViewController.get();
}

View* MXTPortraitDeckViewController::turntableView() {
    view();
    return m_turntableViewController ? m_turntableViewController->turntableView() : nullptr;
}

View* MXTPortraitDeckViewController::vinylAnimationContentView() {
    view();
    return m_turntableViewController ? m_turntableViewController->view() : nullptr;
}

View* MXTPortraitDeckViewController::vinylAnimationTurntableView() {
    view();
    if (!m_isShowingTurntables || m_isShowingSampler || !m_turntableViewController ||
        m_turntableViewController->isShowingTools())
        return nullptr;
    return m_turntableViewController->turntableView();
}

Control* MXTPortraitDeckViewController::libraryButton() {
    view();
    if (isShowingWaveformView()) return m_waveformViewController ? m_waveformViewController->libraryButton() : nullptr;
    return m_turntableViewController ? m_turntableViewController->libraryButton() : nullptr;
}

std::vector<View*> MXTPortraitDeckViewController::viewsAnimatedBetweenDecks() {
    std::vector<View*> views;
    for (std::int64_t tag : {kRecordButtonTag, std::int64_t{315}, kSamplerButtonTag, kToolsButtonTag})
        if (View* v = view()->viewWithTag(tag)) views.push_back(v);
    return views;
}

bool MXTPortraitDeckViewController::isShowingWaveformView() const {
    if (!isViewLoaded()) return false;
    auto* toggle = dynamic_cast<Control*>(
        const_cast<MXTPortraitDeckViewController*>(this)->view()->viewWithTag(kWaveformToggleTag));
    return toggle && toggle->isSelected();
}

void MXTPortraitDeckViewController::a_toggleWaveformView(Control&) {
    if (m_isAnimatingTools) return;
    if (MXTAbstractDeckContainerViewController* container = containerViewController())
        container->showWaveformView(!isShowingWaveformView(), true);
}

void MXTPortraitDeckViewController::showWaveformView(bool show, bool animated) {
    if (isShowingSampler()) return;
    View* toggle = view()->viewWithTag(kWaveformToggleTag);
    const bool s = show && toggle;
    ViewController* wanted = s ? static_cast<ViewController*>(m_waveformViewController.get())
                               : static_cast<ViewController*>(m_turntableViewController.get());
    if (isShowingWaveformView() == s && wanted) return;
    showTools(false, false);
    if (!wanted) {
        if (s)
            m_waveformViewController = make<MXTWaveformViewController>(turntableNumber(), 2);
        else
            m_turntableViewController = make<MXTTurntableViewController>(turntableNumber(), 2);
        wanted = s ? static_cast<ViewController*>(m_waveformViewController.get())
                   : static_cast<ViewController*>(m_turntableViewController.get());
    }
    View* into = view()->viewWithTag(s ? kWaveformContainerTag : kTurntableContainerTag);
    if (into && !wanted->view()->superview()) {
        // The deck's controller keeps its size, centred across the screen.
        Rect frame = wanted->view()->frame();
        frame.origin = {std::round((into->bounds().size.width - frame.size.width) / 2), 0};
        wanted->view()->setFrame(frame);
        addChildViewController(Ref<ViewController>(wanted));
        into->insertSubview(Ref<View>(wanted->view()), 0);
    }
    ViewController* other = s ? static_cast<ViewController*>(m_turntableViewController.get())
                              : static_cast<ViewController*>(m_waveformViewController.get());
    if (other) other->willMoveToParentViewController(nullptr);
    (s ? m_isShowingWaveformView : m_isShowingTurntables) = true;
    if (auto* control = dynamic_cast<Control*>(toggle)) control->setSelected(s);
    if (m_turntableWaveForm) m_turntableWaveForm->setDetailDisabled(s);
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(s), kMXTShowingWaveformView);
    View* container = view()->viewWithTag(kTurntableContainerTag);
    if (!container) return;
    View* placeholder = view()->viewWithTag(kPlaceholderTag);
    View* topStrip = view()->viewWithTag(kTopStripTag);
    Rect target = container->frame();
    if (s && placeholder) target.origin.y = placeholder->frame().origin.y + 4;
    if (!s && topStrip) target.origin.y = topStrip->frame().maxY() - 1;
    WeakRef<MXTPortraitDeckViewController> weak(this);
    Ref<View> slid(container);
    animateOrExecuteWithDuration(
        animated ? kWaveformSlideDuration : 0, 0, ViewAnimationBeginFromCurrentState,
        [slid, target] { slid->setFrame(target); },
        [weak, slid, s](bool finished) {
            auto self = weak.lock();
            // A newer slide still running leaves the clean-up to its own end.
            if (!self || !finished || slid->layer().animationForKey("position")) return;
            ViewController* wanted = s ? static_cast<ViewController*>(self->m_waveformViewController.get())
                                       : static_cast<ViewController*>(self->m_turntableViewController.get());
            ViewController* other = s ? static_cast<ViewController*>(self->m_turntableViewController.get())
                                      : static_cast<ViewController*>(self->m_waveformViewController.get());
            if (other && other->parentViewController() == self.get()) {
                other->view()->removeFromSuperview();
                other->removeFromParentViewController();
            }
            if (wanted) wanted->didMoveToParentViewController(self.get());
            self->m_isShowingTurntables = !s;
            self->m_isShowingWaveformView = s;
        });
    if (s) QOTAnalyticsController::logEvent(kOpenWaveformEvent);
}

bool MXTPortraitDeckViewController::isShowingSampler() const {
    if (!isViewLoaded()) return false;
    auto* button = dynamic_cast<Control*>(
        const_cast<MXTPortraitDeckViewController*>(this)->view()->viewWithTag(kSamplerButtonTag));
    return button && button->isSelected();
}

void MXTPortraitDeckViewController::a_showSampler(Control& sender) {
    if (m_isAnimatingTools) return;
    if (MXTAbstractDeckContainerViewController* container = containerViewController())
        container->showSampler(!sender.isSelected(), true);
}

void MXTPortraitDeckViewController::showSampler(bool show, bool animated) {
    auto* button = dynamic_cast<Control*>(view()->viewWithTag(kSamplerButtonTag));
    const bool s = show && button;
    if (isShowingSampler() == s) return;
    if (s) {
        if (!m_samplerViewController)
            m_samplerViewController =
                MXTAbstractDeckToolViewController::makeDeckTool(kSamplerClassName, turntableNumber(), 2);
        if (!m_samplerViewController) return;
        View* panel = m_samplerViewController->view();
        Rect frame = panel->frame();
        if (View* topStrip = view()->viewWithTag(kTopStripTag)) frame.origin.y = topStrip->frame().maxY();
        panel->setFrame(frame);
        if (!panel->superview()) {
            addChildViewController(m_samplerViewController);
            view()->insertSubview(Ref<View>(panel), 1);
        }
    } else if (m_samplerViewController) {
        m_samplerViewController->willMoveToParentViewController(nullptr);
        m_isShowingSampler = false;
    }
    button->setSelected(s);
    MXModel::sharedMXModel().sampler()->setIsShowing(s);
    // Deck 1 steps aside to the left, deck 2 to the right; closing steps back.
    const double direction = (turntableNumber() == 1) == s ? -1 : 1;
    std::vector<Ref<View>> containers, fading;
    for (std::int64_t tag : {kTurntableContainerTag, kWaveformContainerTag})
        if (View* v = view()->viewWithTag(tag)) containers.emplace_back(v);
    for (std::int64_t tag : {kWaveformToggleTag, kToolsButtonTag})
        if (View* v = view()->viewWithTag(tag)) fading.emplace_back(v);
    Ref<View> samplerButton(button);
    const bool toolsOpen = !s && currentToolsOpen();
    WeakRef<MXTPortraitDeckViewController> weak(this);
    animateOrExecuteWithDuration(
        animated ? kSamplerSlideDuration : 0, 0, ViewAnimationBeginFromCurrentState,
        [containers, fading, samplerButton, direction, s, toolsOpen] {
            for (const Ref<View>& c : containers) {
                Rect f = c->frame();
                f.origin.x += direction * f.size.width;
                c->setFrame(f);
            }
            for (const Ref<View>& v : fading) v->setAlpha(s ? 0 : 1);
            if (toolsOpen) samplerButton->setAlpha(0);
        },
        [weak, s](bool finished) {
            auto self = weak.lock();
            if (!self || !finished || !self->m_samplerViewController) return;
            ViewController& sampler = *self->m_samplerViewController;
            if (s) {
                sampler.didMoveToParentViewController(self.get());
            } else {
                sampler.view()->removeFromSuperview();
                sampler.removeFromParentViewController();
            }
            self->m_isShowingSampler = s;
        });
    if (s) QOTAnalyticsController::logEvent(kOpenSamplerEvent);
}

void MXTPortraitDeckViewController::releaseCachedData() {
    auto offScreen = [](ViewController* c) { return c && (!c->isViewLoaded() || !c->view()->superview()); };
    if (offScreen(m_waveformViewController.get())) m_waveformViewController = nullptr;
    if (offScreen(m_samplerViewController.get())) m_samplerViewController = nullptr;
}

// Lit while the crossfader stands at the other deck's end.
void MXTPortraitDeckViewController::crossfaderChanged(float value) {
    if (!m_selectOtherTurntableButton) return;
    const bool atOtherEnd = value == (turntableNumber() == 1 ? 1.0f : 0.0f);
    if (m_selectOtherTurntableButton->isSelected() != atOtherEnd) m_selectOtherTurntableButton->setSelected(atOtherEnd);
}

void MXTPortraitDeckViewController::showTools(bool show, bool) {
    if (isShowingWaveformView()) {
        if (m_waveformViewController) m_waveformViewController->showTools(show, true);
    } else if (m_turntableViewController) {
        m_turntableViewController->showTools(show, true);
    }
}

bool MXTPortraitDeckViewController::currentToolsOpen() const {
    return isShowingWaveformView() ? m_waveformViewController && m_waveformViewController->isShowingTools()
                                   : m_turntableViewController && m_turntableViewController->isShowingTools();
}

void MXTPortraitDeckViewController::a_toggleTools(Control&) { showTools(!currentToolsOpen(), true); }

// The toggle and what fades with the tools go while the sheet flips in.
void MXTPortraitDeckViewController::deckTools(int, bool willAnimate, double withDuration) {
    m_isAnimatingTools = true;
    std::vector<Ref<View>> fading;
    for (std::int64_t tag : {kWaveformToggleTag, kFadesWithToolsTag, kSamplerButtonTag})
        if (View* v = view()->viewWithTag(tag); v && (tag != kSamplerButtonTag || !m_isShowingSampler))
            fading.emplace_back(v);
    WeakRef<MXTPortraitDeckViewController> weak(this);
    View::animate(
        withDuration, 0, 0,
        [fading, willAnimate] {
            for (const Ref<View>& v : fading) v->setAlpha(willAnimate ? 0 : 1);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->m_isAnimatingTools = false;
        });
    if (auto* tools = dynamic_cast<Control*>(view()->viewWithTag(kToolsButtonTag))) tools->setSelected(willAnimate);
    if (m_turntableWaveForm) m_turntableWaveForm->setDetailDisabled(isShowingWaveformView() && !willAnimate);
}

namespace {
QOTMainViewController* mainViewController(Control& sender) {
    Window* window = sender.window() ? sender.window() : Application::shared().keyWindow();
    return dynamic_cast<QOTMainViewController*>(window ? window->rootViewController() : nullptr);
}
}  // namespace

void MXTPortraitDeckViewController::a_showRecordingPanel(Control& sender) {
    if (m_isAnimatingTools) return;
    if (QOTMainViewController* main = mainViewController(sender))
        main->showRecordingPanelFromRect(sender.bounds(), &sender, PopoverArrowUp);
}

void MXTPortraitDeckViewController::a_showSettingsPanel(Control& sender) {
    if (m_isAnimatingTools) return;
    if (QOTMainViewController* main = mainViewController(sender))
        main->showSettingsPanelFromRect(sender.bounds(), &sender, 15);
}

// The controller on the first refresh after appearing and the GL views with
// it; afterwards the two take turns.
void MXTPortraitDeckViewController::displayLinkCallback(DisplayLink* link) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    const int u = _currentUpdateValue;
    if ((u == 0 || u == 2) && !m_isShowingSampler) {
        if (m_isShowingWaveformView && m_waveformViewController) {
            m_waveformViewController->willUpdateDisplayLink();
            m_waveformViewController->displayLinkCallback(link);
        }
        if (m_isShowingTurntables && m_turntableViewController) m_turntableViewController->displayLinkCallback(link);
    }
    if (u == 0 || u == 1) {
        if (m_turntableWaveForm) {
            m_turntableWaveForm->willDraw();
            m_turntableWaveForm->updateDrawing();
        }
        if (m_turntableMeetering) m_turntableMeetering->updateDrawing();
    }
    _currentUpdateValue = u == 2 ? 1 : 2;
    Transaction::commit();
}

void MXTPortraitDeckViewController::displayLinkFlush() {
    forEachGLView([](GLSpriteView& glView) { glView.flush(); });
    if (m_waveformViewController) m_waveformViewController->displayLinkFlush();
}

void MXTPortraitDeckViewController::themeWasApplied() {
    forEachGLView([](GLSpriteView& glView) {
        glView.loadBackgroundTexture();
        glView.setNeedsRedraw(true);
    });
    if (isViewLoaded() && view()->window()) forEachGLView([](GLSpriteView& glView) { glView.updateDrawing(); });
}

}  // namespace mixlo
