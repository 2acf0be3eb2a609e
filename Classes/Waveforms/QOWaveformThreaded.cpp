// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformThreaded.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "Classes/Waveforms/QOWaveformUtilities.h"
#include "Classes/Waveforms/WaveformGeometry.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformThreaded, Object) {}

namespace {

// One queue for the paintings of every renderer: one worker per core less
// one (at least one), at the lowest precedence. Exit waits for it.
OperationQueue& paintingQueue() {
    static OperationQueue queue = [] {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        return OperationQueue(std::max(cores - 1, 1));
    }();
    return queue;
}

bool sameObject(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == Value::Kind::Dictionary) return &a.dictionaryValue() == &b.dictionaryValue();
    return a.isNil() || a == b;
}

}  // namespace

QOWaveformThreaded::QOWaveformThreaded(const QOWaveformStatus&)
    : m_cue1Color(HSVToRgbF(HSVMake(0.02f, 0.7f, 1.0f), 1.0f)),
      m_cue2Color(HSVToRgbF(HSVMake(0.25f, 0.72f, 0.9f), 1.0f)),
      m_cue3Color(HSVToRgbF(HSVMake(0.55f, 0.85f, 1.0f), 1.0f)),
      m_cueStartColor(RgbFMake(1, 1, 1, 1)),
      m_cueEndColor(RgbFMake(1, 1, 1, 1)),
      m_markerColor(RgbFMake(1, 0, 0, 1)) {}

// A running painting holds its own reference to the bitmap.
QOWaveformThreaded::~QOWaveformThreaded() {
    if (m_cgTempContext) cairo_surface_destroy(m_cgTempContext);
}

void QOWaveformThreaded::waitForPaintings() { paintingQueue().waitUntilAllOperationsAreFinished(); }

void QOWaveformThreaded::drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye) {
    m_isRetina = isRetina;
    if (!m_waveDataProvider) return;
    const Rect snapped = WaveformGeometry::snappedDrawingRect(rect);
    if (m_concurentDrawingResults) updateCacheWithNewCache();
    updateInternalVariables(snapped, cacheSizeModifier);
    if (m_waveInfo.isNil()) return;
    if (!m_isDrawingConcurrently && m_cacheNeedsToBeRecreated) recreateCache();
    if (isCurrentCacheValidForDrawing()) drawCurrentCache();
}

void QOWaveformThreaded::updateInternalVariables(const Rect& rect, float cacheSizeModifier) {
    if (rect != m_currentDrawingRect || cacheSizeModifier != m_currentCacheSizeModifier) {
        m_currentDrawingRect = rect;
        m_currentCacheSizeModifier = cacheSizeModifier;
        m_cacheNeedsToBeRecreated = true;
    }
    m_currentTempo = m_waveDataProvider->tempo();
    m_currentTime = static_cast<float>(m_waveDataProvider->currentTime());
    if (!m_cacheNeedsToBeRecreated && !isCacheValidForCurrentState()) m_cacheNeedsToBeRecreated = true;
    const int n = m_cacheRecreationIgnoringDueToNewDataCounter++;
    if (!m_cacheNeedsToBeRecreated && !m_currentCacheCannotBeShownAgainUntilRecreated &&
        n < timesToIgnoreRecreationWhenNeedingMoreFramesForAvoidingOverheadOfDrawing())
        return;
    m_cacheRecreationIgnoringDueToNewDataCounter = 0;
    bool changed = false;
    for (auto [current, stored] : {std::pair{m_waveDataProvider->currentWaveDictionary(), &m_waveInfo},
                                   std::pair{m_waveDataProvider->currentWaveColorsDictionary(), &m_waveColorsInfo}}) {
        if (sameObject(current, *stored)) continue;
        *stored = current;
        changed = true;
        if (current.isNil()) invalidateCacheAndCurrentDrawing();
    }
    if (changed && m_waveformCacheNeedsMoreData) m_cacheNeedsToBeRecreated = true;
}

void QOWaveformThreaded::recreateCache() {
    m_isDrawingConcurrently = true;
    ++paintingCount_;
    prepareDrawingElementsOnMainThread();
    createBitmapIfNeeded();
    PaintingInputs inputs{getTimeRangeForCurrentCacheCreation(), m_currentTempo, m_waveDataProvider->songDuration(),
                          m_waveInfo, m_waveColorsInfo};
    cairo_surface_t* bitmap = m_cgTempContext ? cairo_surface_reference(m_cgTempContext) : nullptr;
    WeakRef<QOWaveformThreaded> weak(this);
    auto operation = make<Operation>([bitmap, inputs = std::move(inputs), paint = painting(), weak](Operation&) {
        std::optional<PaintingResult> result;
        if (bitmap) {
            cairo_t* cr = cairo_create(bitmap);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
            result = paint(bitmap, inputs);
            cairo_surface_flush(bitmap);
            cairo_surface_destroy(bitmap);
        }
        RunLoop::main().dispatchAsync([weak, result] {
            if (auto self = weak.lock()) {
                self->m_isDrawingConcurrently = false;
                if (result) self->parseResultOfDrawing(*result);
            }
        });
    });
    operation->setQueuePriority(QueuePriority::VeryLow);
    paintingQueue().addOperation(operation);
}

void QOWaveformThreaded::parseResultOfDrawing(const PaintingResult& result) { m_concurentDrawingResults = result; }

void QOWaveformThreaded::updateCacheWithNewCache() {
    if (m_cgTempContext) {
        m_waveformCacheSize = {double(cairo_image_surface_get_width(m_cgTempContext)),
                               double(cairo_image_surface_get_height(m_cgTempContext))};
        if (m_waveformCacheGLTextureName == 0) glGenTextures(1, &m_waveformCacheGLTextureName);
        QOWaveformUtilities::uploadCacheToGLTexture(m_waveformCacheGLTextureName, m_cgTempContext);
    }
    m_waveformCacheTimeRange = m_concurentDrawingResults->timeRange;
    m_waveformCacheTempoFactor = m_concurentDrawingResults->tempoFactor;
    m_waveformCacheNeedsMoreData = m_concurentDrawingResults->needsMoreData;
    m_concurentDrawingResults.reset();
    m_cacheNeedsToBeRecreated = false;
    // The data became final while the painting ran: once more, from the final data.
    if (m_waveformCacheNeedsMoreData && m_waveInfo.kind() == Value::Kind::Dictionary &&
        m_waveInfo.dictionaryValue().get("lowRateWaveSamplesAreNormalized").boolValue())
        m_cacheNeedsToBeRecreated = true;
    m_currentCacheCannotBeShownAgainUntilRecreated = false;
}

void QOWaveformThreaded::invalidateCacheAndCurrentDrawing() {
    m_cacheNeedsToBeRecreated = true;
    m_currentCacheCannotBeShownAgainUntilRecreated = true;
}

bool QOWaveformThreaded::isCacheValidForCurrentState() {
    return m_waveformCacheTimeRange.start <= m_currentTime && m_currentTime <= m_waveformCacheTimeRange.end;
}

QOTimeRange QOWaveformThreaded::getTimeRangeForCurrentCacheCreation() {
    return {0.0, m_waveDataProvider ? m_waveDataProvider->songDuration() : 0.0};
}

void QOWaveformThreaded::replaceBitmap(int width, int height) {
    if (m_cgTempContext) cairo_surface_destroy(m_cgTempContext);
    m_cgTempContext = nullptr;
    if (width <= 0 || height <= 0) return;
    m_cgTempContext = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(m_cgTempContext) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_cgTempContext);
        m_cgTempContext = nullptr;
    }
}

void QOWaveformThreaded::drawRectWithColor(const Rect& rect, RgbF color, bool drawingBlackBorder) {
    if (isCurrentlyZooming()) color.alpha *= m_alphaValue;
    QOWaveformUtilities::drawRectWithColor(rect, color, drawingBlackBorder);
}

void QOWaveformThreaded::drawCuepoint(float time, const RgbF& color, const QOTimeRange& songRange, const Rect& rect,
                                      Size cueSize, bool drawingBorder) {
    if (auto mark = WaveformGeometry::cueMarkRect(time, songRange, rect, cueSize, m_isRetina))
        drawRectWithColor(*mark, color, drawingBorder);
}

void QOWaveformThreaded::drawCuepoints(const QOWaveformCuepoints& cues, const QOTimeRange& songRange, const Rect& rect,
                                       Size cueSize, bool drawingBorder) {
    drawCuepoint(cues.cue1, m_cue1Color, songRange, rect, cueSize, drawingBorder);
    drawCuepoint(cues.cue2, m_cue2Color, songRange, rect, cueSize, drawingBorder);
    drawCuepoint(cues.cue3, m_cue3Color, songRange, rect, cueSize, drawingBorder);
    drawCuepoint(cues.start, m_cueStartColor, songRange, rect, cueSize, drawingBorder);
    drawCuepoint(cues.end, m_cueEndColor, songRange, rect, cueSize, drawingBorder);
}

void QOWaveformThreaded::drawMarkerInRect(const Rect& rect) { drawRectWithColor(rect, m_markerColor, true); }

}  // namespace mixlo
