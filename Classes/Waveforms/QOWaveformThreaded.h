// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <functional>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/Waveforms/QOWaveformDataProvider.h"
#include "Classes/Waveforms/QOWaveformProtocol.h"

namespace mixlo {

// The base of the renderers that paint their picture with Cairo into a
// bitmap on a background queue and show it as one GL texture. It decides
// when to repaint (new size, the play position leaving the cache, new data
// while the shown picture is incomplete, invalidation), hands the painting
// its own copies of what it reads, and adopts the result at the next frame.
// Main thread, but for the paintings.
class QOWaveformThreaded : public QOWaveformProtocol {
    MIXLO_OBJECT(QOWaveformThreaded)
public:
    // What a painting reads, taken on the main thread.
    struct PaintingInputs {
        QOTimeRange range;
        float tempo = 0;
        float duration = 0;
        Value waveSamplesInfo;  // the waveform dictionary
        Value waveColorsInfo;   // the colour dictionary, or nil
    };
    struct PaintingResult {
        QOTimeRange timeRange;
        float tempoFactor = 0;
        bool needsMoreData = false;
    };
    // Paints into the cleared bitmap on a background thread; it holds no
    // reference to its renderer.
    using Painting = std::function<PaintingResult(cairo_surface_t*, const PaintingInputs&)>;

    explicit QOWaveformThreaded(const QOWaveformStatus& status);
    ~QOWaveformThreaded() override;

    void setDataProvider(Ref<QOWaveformDataProvider> provider) override { m_waveDataProvider = std::move(provider); }
    void drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye eye) override;
    void invalidateCacheAndCurrentDrawing() override;
    bool handleMouseDownEventOnPoint(Point, const Rect&) override { return false; }
    bool handleMouseMovedEventOnPoint(Point, const Rect&) override { return false; }
    bool handleMouseUpEventOnPoint(Point, const Rect&) override { return false; }
    void setDetailMode(int) override {}
    void setOtherWaveformDetailMode(int) override {}
    void setWaveformToolsOpen(bool) override {}
    void setOtherWaveformToolsOpen(bool) override {}
    void willDraw() override {}

    void setAlphaValue(float alpha) { m_alphaValue = alpha; }
    void setZoomFactor(float zoom) { m_zoomFactor = zoom; }
    void setMarkerColor(const RgbF& color) { m_markerColor = color; }

    // What a test or a host may ask: a painting is running; paintings started so far.
    bool isDrawingConcurrently() const { return m_isDrawingConcurrently; }
    int paintingCount() const { return paintingCount_; }
    // Blocks until every painting of every renderer has finished (exit, tests).
    static void waitForPaintings();

protected:
    // Hooks of the subclasses.
    virtual bool isCurrentCacheValidForDrawing() { return !m_currentCacheCannotBeShownAgainUntilRecreated; }
    virtual bool isCacheValidForCurrentState();
    virtual int timesToIgnoreRecreationWhenNeedingMoreFramesForAvoidingOverheadOfDrawing() { return 5; }
    virtual void prepareDrawingElementsOnMainThread() {}
    // (Re)makes the bitmap the next painting renders into.
    virtual void createBitmapIfNeeded() {}
    virtual QOTimeRange getTimeRangeForCurrentCacheCreation();
    virtual Painting painting() = 0;
    virtual void drawCurrentCache() {}
    virtual bool isCurrentlyZooming() { return false; }

    // Overlays.
    void drawRectWithColor(const Rect& rect, RgbF color, bool drawingBlackBorder);
    void drawCuepoint(float time, const RgbF& color, const QOTimeRange& songRange, const Rect& rect, Size cueSize,
                      bool drawingBorder);
    void drawCuepoints(const QOWaveformCuepoints& cues, const QOTimeRange& songRange, const Rect& rect, Size cueSize,
                       bool drawingBorder);
    void drawMarkerInRect(const Rect& rect);
    // Replaces the bitmap by a cleared one of that size in pixels (none for an empty size).
    void replaceBitmap(int width, int height);

    Ref<QOWaveformDataProvider> m_waveDataProvider;
    bool m_cacheNeedsToBeRecreated = false;
    bool m_currentCacheCannotBeShownAgainUntilRecreated = true;
    Value m_waveInfo;
    Value m_waveColorsInfo;
    float m_currentTempo = 0;
    float m_currentTime = 0;
    Rect m_currentDrawingRect;
    float m_currentCacheSizeModifier = 0;
    GLuint m_waveformCacheGLTextureName = 0;
    Size m_waveformCacheSize;
    QOTimeRange m_waveformCacheTimeRange;
    float m_waveformCacheTempoFactor = 0;
    bool m_waveformCacheNeedsMoreData = false;
    cairo_surface_t* m_cgTempContext = nullptr;
    bool m_isRetina = false;
    float m_alphaValue = 1.0f;
    float m_zoomFactor = 0.0f;
    int m_cacheRecreationIgnoringDueToNewDataCounter = 0;
    RgbF m_cue1Color, m_cue2Color, m_cue3Color, m_cueStartColor, m_cueEndColor, m_markerColor;

private:
    void updateInternalVariables(const Rect& rect, float cacheSizeModifier);
    void recreateCache();
    void parseResultOfDrawing(const PaintingResult& result);
    void updateCacheWithNewCache();

    std::optional<PaintingResult> m_concurentDrawingResults;
    bool m_isDrawingConcurrently = false;
    int paintingCount_ = 0;
};

}  // namespace mixlo
