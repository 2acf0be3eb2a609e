// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDetail.h"

#include <cmath>

#include "Classes/Waveforms/DetailCacheGeometry.h"
#include "Classes/Waveforms/QOWaveformUtilities.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformDetail, QOWaveformThreaded) {}

namespace {

// The bitmap the painter fills is a quarter turn of the cache: time runs down
// it. Laid onto the cache transposed, its rows become the cache's columns
// (later to the right) and its columns the cache's rows.
void paintTransposed(cairo_surface_t* cache, cairo_surface_t* turned) {
    cairo_t* cr = cairo_create(cache);
    cairo_matrix_t transpose;
    cairo_matrix_init(&transpose, 0, 1, 1, 0, 0, 0);
    cairo_transform(cr, &transpose);
    cairo_set_source_surface(cr, turned, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace

QOWaveformDetail::QOWaveformDetail(const QOWaveformStatus& status)
    : QOWaveformThreaded(status), m_waveformDrawer(std::make_shared<QOWaveformDetailDrawingUtilities>()) {
    m_zoomFactor = 1.0f;
}

double QOWaveformDetail::secondsToShow() const {
    return m_waveformCacheTimeRange.end - m_waveformCacheTimeRange.start - 4;
}

Size QOWaveformDetail::newCacheSizeForCurrentDrawingRect() const {
    const int width = DetailCacheGeometry::cacheWidth(static_cast<float>(m_currentDrawingRect.size.width), m_isRetina);
    const double height = std::floor(m_currentDrawingRect.size.height * m_currentCacheSizeModifier);
    return {double(width), std::isfinite(height) && height > 0 ? height : 0.0};
}

void QOWaveformDetail::createBitmapIfNeeded() {
    const Size size = newCacheSizeForCurrentDrawingRect();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (m_cgTempContext && cairo_image_surface_get_width(m_cgTempContext) == w &&
        cairo_image_surface_get_height(m_cgTempContext) == h)
        return;
    replaceBitmap(w, h);
}

QOTimeRange QOWaveformDetail::getTimeRangeForCurrentCacheCreation() {
    int width = 0;
    if (m_cgTempContext)
        width = cairo_image_surface_get_width(m_cgTempContext);
    else
        logLine("error");
    // A tempo that is not a positive number paints an empty window.
    return DetailCacheGeometry::cacheWindow(m_currentTime, width, m_currentTempo, m_isRetina)
        .value_or(QOTimeRange{m_currentTime, m_currentTime});
}

bool QOWaveformDetail::isCacheValidForCurrentState() {
    return DetailCacheGeometry::cacheFitsState(m_currentTime, m_currentTempo, m_waveformCacheTimeRange,
                                               m_waveformCacheTempoFactor);
}

bool QOWaveformDetail::isCurrentCacheValidForDrawing() {
    return m_waveformCacheGLTextureName != 0 &&
           DetailCacheGeometry::cacheShowsWindow(m_currentTime, static_cast<float>(m_currentDrawingRect.size.width),
                                                 m_currentTempo, m_isRetina, m_waveformCacheTimeRange);
}

QOWaveformThreaded::Painting QOWaveformDetail::painting() {
    std::shared_ptr<QOWaveformDetailDrawingUtilities> drawer = m_waveformDrawer;
    return [drawer](cairo_surface_t* cache, const PaintingInputs& in) {
        const int W = cairo_image_surface_get_width(cache), H = cairo_image_surface_get_height(cache);
        cairo_surface_t* turned = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, H, W);
        const Value processors(
            Dictionary{{"waveSamplesInfo", in.waveSamplesInfo}, {"waveColorsInfo", in.waveColorsInfo}});
        const bool needsMore = drawer->needsMoreDataAfterDrawingDetailWaveformInContext(
            cairo_surface_status(turned) == CAIRO_STATUS_SUCCESS ? turned : nullptr, in.range, in.tempo, in.duration,
            processors);
        paintTransposed(cache, turned);
        cairo_surface_destroy(turned);
        return PaintingResult{in.range, in.tempo, needsMore};
    };
}

void QOWaveformDetail::drawCurrentCache() {
    const Rect& R = m_currentDrawingRect;
    DetailCacheGeometry::FrameInputs in;
    in.rect = R;
    in.time = m_currentTime;
    in.tempo = m_currentTempo;
    in.cache = m_waveformCacheTimeRange;
    in.cacheTempo = m_waveformCacheTempoFactor;
    in.cacheWidth = static_cast<float>(m_waveformCacheSize.width);
    in.zoom = m_zoomFactor;
    in.duration = m_waveDataProvider->songDuration();
    in.lastX = m_lastX;
    in.smoothing = !m_waveDataProvider->isScratchingOrRamping() && !m_waveDataProvider->handOnVinyl() &&
                   m_currentTempo == m_waveformCacheTempoFactor &&
                   m_waveDataProvider->temporarySpeed() == m_waveformCacheTempoFactor;
    in.retina = m_isRetina;
    const auto frame = DetailCacheGeometry::frame(in);
    if (!frame) return;
    if (frame->lastX) m_lastX = *frame->lastX;
    if (frame->quad) {
        // The picture is premultiplied: the tint's alpha scales its colour too.
        const float a = m_alphaValue;
        QOWaveformUtilities::drawTexture(m_waveformCacheGLTextureName, *frame->quad, frame->portion,
                                         RgbFMake(a, a, a, a), GL_ONE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (frame->overlays) {
        drawCuepoints(m_waveDataProvider->cuepoints(), frame->visible, R, {4, 8}, true);
        const int loopStatus = m_waveDataProvider->loopStatus();
        if (loopStatus != QOWaveformDataProvider::NoLoop) {
            QOTimeRange loop = m_waveDataProvider->loopRegion();
            if (loop.start > loop.end) std::swap(loop.start, loop.end);
            QOWaveformUtilities::drawLoopRegion(loop,
                                                loopStatus == QOWaveformDataProvider::LoopSet
                                                    ? RgbFMake(0.6f, 0.6f, 0.9f, 0.8f)
                                                    : RgbFMake(0.5f, 0.5f, 0.5f, 0.9f),
                                                frame->visible, R, false);
        }
    }
    drawMarkerInRect(frame->marker);
}

}  // namespace mixlo
