// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXWaveFormView.h"

#include <algorithm>

#include "Classes/Model/MXModel.h"
#include "Classes/Waveforms/QOWaveformDataProvider.h"
#include "Classes/Waveforms/QOWaveformDetailWithSliceModeGLOnlyController.h"
#include "Classes/Waveforms/QOWaveformOverview.h"
#include "Classes/Waveforms/QOWaveformsZoomingController.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXWaveFormView, GLSpriteView) {
    builder.mainThreadOnly()
        .property(
            "aboutToLoadNewSong", [](MXWaveFormView&) { return Value(true); },
            [](MXWaveFormView& v, const Value& value) { v.setAboutToLoadNewSong(value.boolValue()); })
        .property("isDetailShown", &MXWaveFormView::isDetailShown);
}

void MXWaveFormView::setType(int type, int forTurntableNr) {
    m_waveformType = type;
    m_turntableNr = forTurntableNr;
}

void MXWaveFormView::initWaveformController() {
    Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(m_turntableNr);
    if (m_waveformType != kSliceModeType && m_waveformType != kOverviewType && m_waveformType != kZoomingType) {
        logLine("ERROR:UNDEFINED WAVEFORM TYPE ON INIT");
        return;
    }
    if (!turntable) return;
    if (m_waveformType == kSliceModeType) {
        m_waveformController = make<QOWaveformDetailWithSliceModeGLOnlyController>(m_waveformStatus);
    } else if (m_waveformType == kOverviewType) {
        m_waveformController = make<QOWaveformOverview>(m_waveformStatus);
    } else {
        auto zooming = make<QOWaveformsZoomingController>(m_waveformStatus);
        zooming->setDisableDetail(m_detailDisabled);
        m_waveformController = zooming;
    }
    m_waveformController->setDataProvider(make<QOWaveformDataProvider>(turntable));
    m_waveformController->setDetailMode(m_waveformStatus.selfMode);
    m_waveformController->setOtherWaveformDetailMode(m_waveformStatus.othersMode);
    m_waveformController->setWaveformToolsOpen(m_waveformStatus.selfToolsOpen);
    m_waveformController->setOtherWaveformToolsOpen(m_waveformStatus.othersToolsOpen);
}

void MXWaveFormView::updateVariables() {
    setNeedsRedraw(true);
    if (m_waveformType != 0 && !m_waveformController) initWaveformController();
}

void MXWaveFormView::drawViewForTime(double) {
    if (!m_waveformController) return;
    glMatrixMode(GL_MODELVIEW);
    m_waveformController->drawInRect(glWorldBounds(), 1.0f, contentScaleFactor() >= 2, getEyeX());
}

void MXWaveFormView::willDraw() {
    if (m_waveformController) m_waveformController->willDraw();
}

void MXWaveFormView::setAboutToLoadNewSong(bool) {
    if (m_waveformController) m_waveformController->invalidateCacheAndCurrentDrawing();
}

void MXWaveFormView::setDetailDisabled(bool disabled) {
    if (disabled == m_detailDisabled) return;
    m_detailDisabled = disabled;
    if (auto* zooming = dynamic_cast<QOWaveformsZoomingController*>(m_waveformController.get()))
        zooming->setDisableDetail(disabled);
}

bool MXWaveFormView::isDetailShown() const {
    if (auto* zooming = dynamic_cast<QOWaveformsZoomingController*>(m_waveformController.get()))
        return zooming->isDetailShown();
    if (auto* large = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController*>(m_waveformController.get()))
        return !large->shouldGetTouchEvents();
    return false;
}

void MXWaveFormView::setWaveformDetailMode(int mode) {
    if (m_waveformController) m_waveformController->setDetailMode(mode);
    m_waveformStatus.selfMode = mode;
}

void MXWaveFormView::setOtherWaveformDetailMode(int mode) {
    if (m_waveformController) m_waveformController->setOtherWaveformDetailMode(mode);
    m_waveformStatus.othersMode = mode;
}

void MXWaveFormView::setWaveformToolsOpen(bool open) {
    if (m_waveformController) m_waveformController->setWaveformToolsOpen(open);
    m_waveformStatus.selfToolsOpen = open;
}

void MXWaveFormView::setOtherWaveformToolsOpen(bool open) {
    if (m_waveformController) m_waveformController->setOtherWaveformToolsOpen(open);
    m_waveformStatus.othersToolsOpen = open;
}

// One finger at a time: a new one ends the one followed so far.
void MXWaveFormView::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (touches.empty()) return;
    cancelCurrentActiveTouch();
    m_activeTouch = WeakRef<Touch>(touches.front().get());
    m_activeTouchCoord = normalizePoint(touches.front()->locationInView(this));
    if (m_waveformController) m_waveformController->handleMouseDownEventOnPoint(m_activeTouchCoord, normalizedBounds());
}

void MXWaveFormView::touchesMoved(const Touches& touches, const TouchEvent&) {
    Ref<Touch> active = m_activeTouch.lock();
    if (!active || std::find(touches.begin(), touches.end(), active) == touches.end()) return;
    m_activeTouchCoord = normalizePoint(active->locationInView(this));
    if (m_waveformController)
        m_waveformController->handleMouseMovedEventOnPoint(m_activeTouchCoord, normalizedBounds());
}

void MXWaveFormView::touchesEnded(const Touches& touches, const TouchEvent&) {
    Ref<Touch> active = m_activeTouch.lock();
    if (active && std::find(touches.begin(), touches.end(), active) != touches.end()) cancelCurrentActiveTouch();
}

void MXWaveFormView::touchesCancelled(const Touches& touches, const TouchEvent& event) { touchesEnded(touches, event); }

// Ends the followed touch at its last position, not where it lifted off.
void MXWaveFormView::cancelCurrentActiveTouch() {
    if (!m_activeTouch.lock()) return;
    m_activeTouch = {};
    if (m_waveformController) m_waveformController->handleMouseUpEventOnPoint(m_activeTouchCoord, normalizedBounds());
}

}  // namespace mixlo
