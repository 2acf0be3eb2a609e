// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTWaveformViewController.h"

#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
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
            [](MXTWaveformViewController& c, const Value& v) { c.m_transitionView = v.objectAs<View>(); });
}

MXTWaveformViewController::MXTWaveformViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode,
                                        "MXTWaveformViewController-" + std::to_string(turntableNumber)) {
    WeakRef<MXTWaveformViewController> weak(this);
    registerAction("a_toggleWaveformDetailMode", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_toggleWaveformDetailMode(sender);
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
    if (m_waveformView && Application::shared().applicationState() != ApplicationState::Background)
        m_waveformView->updateDrawing();
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTWaveformViewController::viewWillDisappear(bool animated) {
    if (m_transitionView) mixlo::unbindControls(*m_transitionView);
    mixlo::unbindControls(*view());
    for (auto& observation : modeObservations_) observation = nullptr;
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

void MXTWaveformViewController::willUpdateDisplayLink() {
    if (m_waveformView) m_waveformView->willDraw();
}

void MXTWaveformViewController::displayLinkCallback(DisplayLink*) {
    if (m_waveformView) m_waveformView->updateDrawing();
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
