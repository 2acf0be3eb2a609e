// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDetailWithSliceModeGLOnlyController.h"

#include "Classes/Waveforms/QOWaveformUtilities.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformDetailWithSliceModeGLOnlyController, Object) {}

QOWaveformDetailWithSliceModeGLOnlyController::QOWaveformDetailWithSliceModeGLOnlyController(
    const QOWaveformStatus& status)
    : m_mainWaveform(make<QOWaveformDetailGLOnly>(status)), m_secondaryWaveform(make<QOWaveformDetailGLOnly>(status)) {
    m_mainWaveform->setShouldDrawSymetric(true);
    m_secondaryWaveform->setUseSecondaryTime(true);
    m_secondaryWaveform->setShouldDrawSymetric(true);
}

void QOWaveformDetailWithSliceModeGLOnlyController::willDraw() {
    m_mainWaveform->willDraw();
    m_showSecondaryWaveform = m_waveformDataProvider && m_waveformDataProvider->shouldShowSecondaryMarker();
    if (m_showSecondaryWaveform) m_secondaryWaveform->willDraw();
}

void QOWaveformDetailWithSliceModeGLOnlyController::drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina,
                                                               GLView::Eye eye) {
    Rect r = rect;
    if (m_showSecondaryWaveform) {
        m_secondaryWaveform->setAlphaValue(0.9f);
        m_secondaryWaveform->setDataProvider(m_waveformDataProvider);
        m_secondaryWaveform->drawInRect(r, cacheSizeModifier, isRetina, eye);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        QOWaveformUtilities::drawRect(r, RgbFMake(38.0f / 255, 37.0f / 255, 46.0f / 255, 0.4f));
        const double inset = isRetina ? 200 : 100;
        r = {r.origin.x, r.origin.y + inset, r.size.width, r.size.height - 2 * inset};
    }
    m_mainWaveform->setDataProvider(m_waveformDataProvider);
    m_mainWaveform->setDisableBeatsDrawing(m_showSecondaryWaveform);
    m_mainWaveform->drawInRect(r, cacheSizeModifier, isRetina, eye);
}

bool QOWaveformDetailWithSliceModeGLOnlyController::handleMouseDownEventOnPoint(Point point, const Rect& bounds) {
    return m_mainWaveform->handleMouseDownEventOnPoint(point, bounds);
}

bool QOWaveformDetailWithSliceModeGLOnlyController::handleMouseMovedEventOnPoint(Point point, const Rect& bounds) {
    return m_mainWaveform->handleMouseMovedEventOnPoint(point, bounds);
}

bool QOWaveformDetailWithSliceModeGLOnlyController::handleMouseUpEventOnPoint(Point point, const Rect& bounds) {
    return m_mainWaveform->handleMouseUpEventOnPoint(point, bounds);
}

void QOWaveformDetailWithSliceModeGLOnlyController::setDetailMode(int mode) {
    m_mainWaveform->setDetailMode(mode);
    m_secondaryWaveform->setDetailMode(mode);
}

void QOWaveformDetailWithSliceModeGLOnlyController::setOtherWaveformDetailMode(int mode) {
    m_mainWaveform->setOtherWaveformDetailMode(mode);
    m_secondaryWaveform->setOtherWaveformDetailMode(mode);
}

void QOWaveformDetailWithSliceModeGLOnlyController::setWaveformToolsOpen(bool open) {
    m_mainWaveform->setWaveformToolsOpen(open);
    m_secondaryWaveform->setWaveformToolsOpen(open);
}

void QOWaveformDetailWithSliceModeGLOnlyController::setOtherWaveformToolsOpen(bool open) {
    m_mainWaveform->setOtherWaveformToolsOpen(open);
    m_secondaryWaveform->setOtherWaveformToolsOpen(open);
}

}  // namespace mixlo
