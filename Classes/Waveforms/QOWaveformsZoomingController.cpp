// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformsZoomingController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformsZoomingController, Object) {
    builder.mainThreadOnly().property(
        "zoomFactor", [](QOWaveformsZoomingController& c) { return Value(c.zoomFactor()); },
        [](QOWaveformsZoomingController& c, const Value& v) { c.setZoomFactor(v.floatValue()); });
}

QOWaveformsZoomingController::QOWaveformsZoomingController(const QOWaveformStatus& status)
    : m_waveformDetail(make<QOWaveformDetailGLOnly>(status)), m_waveformIncremental(make<QOWaveformOverview>(status)) {
    m_waveformDetail->setIsHorizontal(true);
    m_waveformDetail->setAlphaValue(0);
    m_waveformDetail->setZoomFactor(0);
    m_waveformIncremental->setAlphaValue(1);
    m_waveformIncremental->setZoomFactor(0);
}

QOWaveformsZoomingController::~QOWaveformsZoomingController() {
    stopAndCancelZoomOutTimer();
    stopAndCancelCurrentAnimation();
}

Rect QOWaveformsZoomingController::getOverviewRectFromRect(const Rect& rect) {
    const double h = 0.7 * rect.size.height;
    return {rect.origin.x, rect.origin.y + (rect.size.height - h) / 2, rect.size.width, h};
}

void QOWaveformsZoomingController::drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina,
                                              GLView::Eye eye) {
    m_waveformIncremental->setDataProvider(m_waveformDataProvider);
    m_waveformDetail->setDataProvider(m_waveformDataProvider);
    if ((m_waveformDataProvider && m_waveformDataProvider->songDuration() < kShortestZoomedSong) || m_disableDetail)
        setIsHandOnVinyl(false, false);
    else
        setIsHandOnVinyl(m_waveformDataProvider && m_waveformDataProvider->handOnVinyl(), true);
    if (m_zoomFactor < 1)
        m_waveformIncremental->drawInRect(getOverviewRectFromRect(rect), cacheSizeModifier, isRetina, eye);
    if (m_zoomFactor > 0) m_waveformDetail->drawInRect(rect, cacheSizeModifier, isRetina, eye);
}

void QOWaveformsZoomingController::invalidateCacheAndCurrentDrawing() {
    m_waveformDetail->invalidateCacheAndCurrentDrawing();
    m_waveformIncremental->invalidateCacheAndCurrentDrawing();
}

void QOWaveformsZoomingController::setDataProvider(Ref<QOWaveformDataProvider> provider) {
    m_waveformDataProvider = std::move(provider);
    m_waveformIncremental->setDataProvider(m_waveformDataProvider);
    m_waveformDetail->setDataProvider(m_waveformDataProvider);
}

bool QOWaveformsZoomingController::handleMouseDownEventOnPoint(Point point, const Rect& bounds) {
    if (m_zoomFactor == 0) return m_waveformIncremental->handleMouseDownEventOnPoint(point, bounds);
    if (m_zoomFactor == 1) return m_waveformDetail->handleMouseDownEventOnPoint(point, bounds);
    return false;
}

bool QOWaveformsZoomingController::handleMouseMovedEventOnPoint(Point point, const Rect& bounds) {
    if (m_zoomFactor == 0) return m_waveformIncremental->handleMouseMovedEventOnPoint(point, bounds);
    if (m_zoomFactor == 1) return m_waveformDetail->handleMouseMovedEventOnPoint(point, bounds);
    return false;
}

bool QOWaveformsZoomingController::handleMouseUpEventOnPoint(Point point, const Rect& bounds) {
    if (m_zoomFactor == 0) return m_waveformIncremental->handleMouseUpEventOnPoint(point, bounds);
    if (m_zoomFactor == 1) return m_waveformDetail->handleMouseUpEventOnPoint(point, bounds);
    return false;
}

void QOWaveformsZoomingController::willDraw() {
    m_waveformDetail->willDraw();
    m_waveformIncremental->willDraw();
}

void QOWaveformsZoomingController::setIsHandOnVinyl(bool on, bool animated) {
    if (on == m_isHandOnVinyl) return;
    m_isHandOnVinyl = on;
    if (on)
        zoomIn(animated);
    else
        zoomOut(animated);
}

void QOWaveformsZoomingController::zoomIn(bool animated) {
    stopAndCancelZoomOutTimer();
    stopAndCancelCurrentAnimation();
    if (!animated) {
        setZoomFactor(1.0f);
        return;
    }
    startFade(kZoomInDuration, 1.0f);
}

// An immediate zoom-out also stops a zoom-in fade still running, which
// would otherwise go on driving the strip into the detail.
void QOWaveformsZoomingController::zoomOut(bool animated) {
    if (animated) {
        if (m_zoomOutTimer) return;
        WeakRef<QOWaveformsZoomingController> weak(this);
        m_zoomOutTimer = Timer::scheduledTimer(kZoomOutDelay, false, [weak](Timer&) {
            if (auto self = weak.lock()) self->startZoomingOut();
        });
        return;
    }
    stopAndCancelZoomOutTimer();
    stopAndCancelCurrentAnimation();
    setZoomFactor(0.0f);
}

void QOWaveformsZoomingController::startZoomingOut() {
    stopAndCancelZoomOutTimer();
    stopAndCancelCurrentAnimation();
    startFade(kZoomOutDuration, 0.0f);
}

// The fade holds this controller while it runs and is let go at its end.
void QOWaveformsZoomingController::startFade(double duration, float to) {
    m_fadingAnimation = MXAnimation::animationWithDuration(duration);
    m_fadingAnimation->addObject(Ref<Object>(this), "zoomFactor", m_zoomFactor, to);
    WeakRef<QOWaveformsZoomingController> weak(this);
    m_fadingAnimation->setCompletion([weak] {
        if (auto self = weak.lock()) self->m_fadingAnimation = nullptr;
    });
    m_fadingAnimation->startAnimation();
}

void QOWaveformsZoomingController::setZoomFactor(float zoom) {
    if (zoom == m_zoomFactor) return;
    m_zoomFactor = zoom;
    m_waveformDetail->setAlphaValue(zoom);
    m_waveformIncremental->setAlphaValue(1 - zoom);
    m_waveformDetail->setZoomFactor(zoom);
    m_waveformIncremental->setZoomFactor(zoom);
}

void QOWaveformsZoomingController::stopAndCancelCurrentAnimation() {
    if (!m_fadingAnimation) return;
    if (m_fadingAnimation->isAnimating()) m_fadingAnimation->stopAnimation();
    m_fadingAnimation = nullptr;
}

void QOWaveformsZoomingController::stopAndCancelZoomOutTimer() {
    if (!m_zoomOutTimer) return;
    m_zoomOutTimer->invalidate();
    m_zoomOutTimer = nullptr;
}

}  // namespace mixlo
