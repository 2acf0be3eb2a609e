// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformOverview.h"

#include <cmath>

#include "Classes/Waveforms/QOWaveformUtilities.h"
#include "Classes/Waveforms/WaveformGeometry.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformOverview, QOWaveformThreaded) {}

bool QOWaveformOverview::isCurrentCacheValidForDrawing() {
    return QOWaveformThreaded::isCurrentCacheValidForDrawing() && isCacheValidForCurrentState();
}

void QOWaveformOverview::prepareDrawingElementsOnMainThread() {
    masks_ = &QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread();
}

void QOWaveformOverview::createBitmapIfNeeded() {
    const int w = static_cast<int>(std::floor(m_currentDrawingRect.size.width * m_currentCacheSizeModifier));
    const int h = static_cast<int>(std::floor(m_currentDrawingRect.size.height * m_currentCacheSizeModifier));
    if (m_cgTempContext && cairo_image_surface_get_width(m_cgTempContext) == w &&
        cairo_image_surface_get_height(m_cgTempContext) == h)
        return;
    replaceBitmap(w, h);
}

QOWaveformThreaded::Painting QOWaveformOverview::painting() {
    const QOWaveformOverviewDrawingUtilities::Masks* masks = masks_;
    return [masks](cairo_surface_t* bitmap, const PaintingInputs& in) {
        const bool needsMore = QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(bitmap, in.waveSamplesInfo,
                                                                                             in.waveColorsInfo, *masks);
        return PaintingResult{in.range, in.tempo, needsMore};
    };
}

void QOWaveformOverview::drawCurrentCache() {
    const Rect& R = m_currentDrawingRect;
    const float x = static_cast<float>(R.origin.x), y = static_cast<float>(R.origin.y);
    const float w = static_cast<float>(R.size.width), h = static_cast<float>(R.size.height);
    const float duration = m_waveDataProvider->songDuration();
    const float q = duration > 0 ? m_currentTime / duration : 0.0f;
    const float z = m_zoomFactor;
    const RgbF tint = RgbFMake(1, 1, 1, m_alphaValue);
    if (z > 0) {
        // The whole-track picture magnified around the play position, clipped to the strip.
        float S = w * (1 + 50 * z);
        float X0 = x - q * S + w * WaveformGeometry::markerFraction(q, z);
        Rect portion{0, 0, 1, 1};
        if (X0 < x) {
            const float c = x - X0;
            portion = {c / S, 0, 1 - c / S, 1};
            S -= c;
            X0 = x;
        }
        if (X0 + S > x + w) {
            const float over = X0 + S - (x + w);
            portion.size.width *= 1 - over / S;
            S = x + w - X0;
        }
        QOWaveformUtilities::drawTexture(m_waveformCacheGLTextureName, {X0, y, S, h}, portion, tint);
    } else {
        QOWaveformUtilities::drawTexture(m_waveformCacheGLTextureName, R, {0, 0, 1, 1}, tint, GL_ONE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const Rect overlay{x, y - 0.1f * h, w, 1.2f * h};
    const QOTimeRange song{0.0, duration};
    const int loopStatus = m_waveDataProvider->loopStatus();
    if (z <= 0 && loopStatus != QOWaveformDataProvider::NoLoop) {
        QOTimeRange loop = m_waveDataProvider->loopRegion();
        if (loop.start > loop.end) std::swap(loop.start, loop.end);
        QOWaveformUtilities::drawLoopRegion(loop,
                                            loopStatus == QOWaveformDataProvider::LoopSet
                                                ? RgbFMake(0.4f, 0.4f, 0.6f, 0.6f)
                                                : RgbFMake(0.6f, 0.6f, 0.6f, 0.5f),
                                            song, overlay, false);
    }
    const float px = WaveformGeometry::columnOfFraction(w, WaveformGeometry::markerFraction(q, z));
    drawMarkerInRect({x + px - 2, overlay.origin.y, 4, overlay.size.height});
    if (z > 0) return;
    drawCuepoints(m_waveDataProvider->cuepoints(), song, overlay, {2, 4}, false);
    if (m_waveDataProvider->isNeedleBeingDragged() && duration > 0) {
        const float needle =
            WaveformGeometry::columnOfFraction(w, m_waveDataProvider->currentDraggedNeedlePosition() / duration);
        const float alpha = m_alphaValue == 0 ? 0.35f : 0.35f * m_alphaValue;
        const Rect mark{x + needle - 2, overlay.origin.y, 4, overlay.size.height};
        QOWaveformUtilities::drawRect(mark, RgbFMake(0, 0, 0, alpha));
        QOWaveformUtilities::drawRect(mark.insetBy(1, 1), RgbFMake(1, 0, 0, alpha));
    }
}

bool QOWaveformOverview::handleMouseDownEventOnPoint(Point point, const Rect& bounds) {
    if (!m_waveDataProvider || !(bounds.size.width > 0)) return true;
    const float duration = m_waveDataProvider->songDuration();
    const auto w = static_cast<float>(bounds.size.width);
    m_waveDataProvider->setSongPosition(WaveformGeometry::touchFraction(static_cast<float>(point.x), w) * duration,
                                        (20.0f / w) * duration);
    return true;
}

bool QOWaveformOverview::handleMouseMovedEventOnPoint(Point point, const Rect& bounds) {
    if (!m_waveDataProvider) return true;
    m_waveDataProvider->setSongPosition(
        WaveformGeometry::touchFraction(static_cast<float>(point.x), static_cast<float>(bounds.size.width)) *
        m_waveDataProvider->songDuration());
    return true;
}

}  // namespace mixlo
