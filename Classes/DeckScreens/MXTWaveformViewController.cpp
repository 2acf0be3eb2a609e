// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTWaveformViewController.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/DeckToolChrome.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTWaveformViewController, MXTAbstractDeckToolViewController) {
    builder.mainThreadOnly()
        .property(
            "waveformView", [](MXTWaveformViewController& c) { return Value(c.m_waveformView); },
            [](MXTWaveformViewController& c, const Value& v) { c.m_waveformView = v.objectAs<MXWaveFormView>(); })
        .property(
            "turntableMeetering", [](MXTWaveformViewController& c) { return Value(c.m_turntableMeetering); },
            [](MXTWaveformViewController& c, const Value& v) { c.m_turntableMeetering = v.objectAs<MXTGLMetering>(); })
        .property(
            "transitionView", [](MXTWaveformViewController& c) { return Value(c.m_transitionView); },
            [](MXTWaveformViewController& c, const Value& v) { c.m_transitionView = v.objectAs<View>(); })
        .property("isShowingTools", &MXTWaveformViewController::isShowingTools);
}

MXTWaveformViewController::MXTWaveformViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode,
                                        "MXTWaveformViewController-" + std::to_string(turntableNumber)) {
    WeakRef<MXTWaveformViewController> weak(this);
    registerAction("a_toggleWaveformDetailMode", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleWaveformDetailMode(sender);
    });
    registerAction("a_toggleTools", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleTools(sender);
    });
    registerAction("a_showDownbeatPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showDownbeatPanel(sender);
    });
    registerAction("a_showSlipModePanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showSlipModePanel(sender);
    });
    registerAction("a_chooseTrack", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_chooseTrack(sender);
    });
}

MXTWaveformViewController::~MXTWaveformViewController() {
    if (m_waveformView) QOTModelBinder::sharedInstance()->unbindFromModelWithKey(*m_waveformView, "aboutToLoadNewSong");
}

std::string MXTWaveformViewController::waveformModeKey(int turntableNumber) {
    return kMXTWaveformModeKeyPrefix + std::to_string(turntableNumber);
}

void MXTWaveformViewController::viewDidLoad() {
    MXTAbstractDeckToolViewController::viewDidLoad();
    const int deck = turntableNumber();
    if (m_waveformView) {
        if (Ref<ImageView> background = Ref<ImageView>(dynamic_cast<ImageView*>(view()->viewWithTag(kBackgroundTag)))) {
            m_waveformView->setBackgroundImageView(background);
            if (m_turntableMeetering) m_turntableMeetering->setBackgroundImageView(background);
        }
        m_waveformView->setType(MXWaveFormView::kSliceModeType, deck);
        QOTModelBinder::sharedInstance()->bindKey(*m_waveformView, "aboutToLoadNewSong",
                                                  "turntable" + std::to_string(deck) + ".loading");
        m_waveformView->setTag(deck);
        QOTMainViewController::addScratchingRecognizer<QOVerticalScratchingGestureRecognizer>(*m_waveformView);
    }
    if (m_turntableMeetering) m_turntableMeetering->setImagePrefix(viewMode() == 2 ? "portrait-" : "");
    // The menus' arrows point away from the screen's middle on a tablet.
    const int arrow = DeviceProfile::current().iPad() ? (deck == 1 ? 3 : 4) : 0;
    for (std::int64_t tag : {kDeckMenuButtonTag, kLibraryButtonTag}) {
        if (View* button = view()->viewWithTag(tag)) {
            DeckToolChrome::setIfAnswered(*button, "turntableNumber", Value(deck));
            DeckToolChrome::setIfAnswered(*button, "menuArrowDirection", Value(arrow));
        }
    }
    DeckToolChrome::uprightSliders(*view(), kTempoSliderTag, kGainSliderTag);
    if (Button* keyLock = DeckToolChrome::keyLockWhereSupported(*view(), kKeyLockButtonTag)) {
        if (Ref<Image> pressed =
                platformImageNamed("button-key-active-pressed.png", MXTToolsViewModePrefix(viewMode())))
            keyLock->setImage(pressed, ControlStateHighlighted | ControlStateSelected);
    }
    if (Control* library = libraryButton()) DeckToolChrome::prepareLibraryGlow(*library, viewMode() == 2 ? 4.0 : 3.0);
    WeakRef<MXTWaveformViewController> weak(this);
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kMXTThemeManagerThemeWasAppliedNotification,
                                                                     nullptr, [weak](const Notification&) {
                                                                         if (auto self = weak.lock())
                                                                             self->themeWasApplied();
                                                                     });
}

void MXTWaveformViewController::viewWillAppear(bool animated) {
    if (m_transitionView) bindControlsWithTurntableNumber(*m_transitionView, turntableNumber());
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    WeakRef<MXTWaveformViewController> weak(this);
    for (int deck = 1; deck <= 2; ++deck)
        modeObservations_[deck - 1] = MXTApplicationStateController::applicationUserInfo()->observe(
            waveformModeKey(deck), ObservingNew | ObservingInitial, [weak, deck](const Change& change) {
                if (auto self = weak.lock()) self->waveformModeChanged(deck, change.newValue);
            });
    libraryShownObservation_ = MXTApplicationStateController::applicationUserInfo()->observe(
        kMXTMediaLibraryDidShow, ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (auto self = weak.lock()) self->libraryShownChanged(change.newValue);
        });
    showTools(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(toolsOpenKey(turntableNumber())).boolValue(),
        false);
    if (m_waveformView && Application::shared().applicationState() != ApplicationState::Background)
        m_waveformView->updateDrawing();
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTWaveformViewController::viewWillDisappear(bool animated) {
    if (m_transitionView) mixlo::unbindControls(*m_transitionView);
    mixlo::unbindControls(*view());
    for (auto& observation : modeObservations_) observation = nullptr;
    libraryShownObservation_ = nullptr;
    if (Control* library = libraryButton()) library->layer().removeAllAnimations();
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

// This deck's mode goes to the renderer and the switch; the other deck's
// to the renderer, which makes room for that deck's tools.
void MXTWaveformViewController::waveformModeChanged(int deck, const Value& mode) {
    if (!m_waveformView) return;
    const int value = mode.orNil().intValue();
    if (deck == turntableNumber()) {
        m_waveformView->setWaveformDetailMode(value);
        if (auto* toggle = dynamic_cast<Control*>(view()->viewWithTag(kWaveformModeTag)))
            toggle->setSelected(value == 1);
    } else {
        m_waveformView->setOtherWaveformDetailMode(value);
    }
}

void MXTWaveformViewController::a_toggleWaveformDetailMode(Control& sender) {
    MXTApplicationStateController::applicationUserInfo()->setObject(Value::unsignedInteger(sender.isSelected() ? 0 : 1),
                                                                    waveformModeKey(turntableNumber()));
}

Control* MXTWaveformViewController::libraryButton() {
    return isViewLoaded() ? dynamic_cast<Control*>(view()->viewWithTag(kLibraryButtonTag)) : nullptr;
}

Rect MXTWaveformViewController::libraryButtonRectForTurntableNr(int, View* inView) {
    Control* library = libraryButton();
    return library ? library->convertRect(library->bounds(), inView) : Rect{};
}

void MXTWaveformViewController::libraryShownChanged(const Value& shown) {
    if (Control* library = libraryButton()) DeckToolChrome::glowUntilLibraryShown(*library, shown, 0.8);
}

void MXTWaveformViewController::showTools(bool show, bool animated) {
    if (show == m_isShowingTools || viewMode() == 4) return;
    if (!m_toolsSheetViewController)
        m_toolsSheetViewController = makeDeckTool(kToolsSheetClassName, turntableNumber(), viewMode() == 2 ? 3 : 1);
    if (!m_toolsSheetViewController || !m_transitionView) return;
    m_isShowingTools = show;
    DeckToolChrome::switchTools(*this, m_toolsSheetViewController, m_transitionView, show, animated,
                                {kToolsButtonTag, kKeyLockButtonTag, toolsOpenKey(turntableNumber())});
}

void MXTWaveformViewController::a_toggleTools(Control&) { showTools(!m_isShowingTools, true); }

void MXTWaveformViewController::a_showDownbeatPanel(Control& sender) { presentDeckPanel(sender, std::nullopt); }

void MXTWaveformViewController::a_showSlipModePanel(Control& sender) {
    presentDeckPanel(sender, std::string(kSlipModePanelNibName));
}

// The panel is made afresh each time, pointing down at the button.
void MXTWaveformViewController::presentDeckPanel(Control& sender, std::optional<std::string> nibName) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    const int deck = turntableNumber(), mode = viewMode();
    popovers->presentPopover(
        [deck, mode, nibName]() -> Ref<ViewController> {
            Ref<MXTAbstractDeckToolViewController> panel = makeDeckTool(kDownbeatPanelClassName, deck, mode);
            if (panel && nibName) panel->setNibName(*nibName);
            return panel;
        },
        sender.bounds().insetBy(12, 12), &sender, PopoverArrowDown, true);
}

// The action model's library opens (or loads its selection) for this deck.
void MXTWaveformViewController::a_chooseTrack(Control&) { DeckToolChrome::chooseTrack(turntableNumber()); }

// While the tools sheet covers the waveform only the meter is drawn.
void MXTWaveformViewController::willUpdateDisplayLink() {
    if (m_waveformView && !m_isShowingTools) m_waveformView->willDraw();
}

void MXTWaveformViewController::displayLinkCallback(DisplayLink*) {
    if (m_waveformView && !m_isShowingTools) m_waveformView->updateDrawing();
    if (m_turntableMeetering) m_turntableMeetering->updateDrawing();
}

void MXTWaveformViewController::displayLinkFlush() {
    if (m_waveformView) m_waveformView->flush();
    if (m_turntableMeetering) m_turntableMeetering->flush();
}

void MXTWaveformViewController::themeWasApplied() {
    if (!m_waveformView) return;
    m_waveformView->loadBackgroundTexture();
    m_waveformView->setNeedsRedraw(true);
    if (isViewLoaded() && view()->window()) m_waveformView->updateDrawing();
}

}  // namespace mixlo
