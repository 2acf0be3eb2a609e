// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Waveforms/QOWaveformDataProvider.h"
#include "Classes/Waveforms/QOWaveformProtocol.h"
#include "External/QOGLKit/QOGLUtilities.h"
#include "platform/gl/GLDisplay.h"

namespace mixlo {

// The close-up waveform of a deck drawn straight with GL every frame: the
// body as one textured strip from the analysis arrays (columns tinted by
// their colour through "maske-detail7-GL.png"), the beat grid, loop and
// recording regions, cue marks and the play marker. Mode 0 scrolls the
// track past a fixed marker; mode 1 shows the bar around the play time with
// the marker running through it and its quarter lit. Main thread, inside
// the host's GL context.
class QOWaveformDetailGLOnly : public QOWaveformProtocol {
    MIXLO_OBJECT(QOWaveformDetailGLOnly)
public:
    explicit QOWaveformDetailGLOnly(const QOWaveformStatus& status);
    ~QOWaveformDetailGLOnly() override;

    void setDataProvider(Ref<QOWaveformDataProvider> provider) override {
        m_waveformDataProvider = std::move(provider);
    }
    void drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye eye) override;
    void invalidateCacheAndCurrentDrawing() override {}
    // A touch on a quarter of the view holds that beat slice of the deck
    // while it lasts; without a beat grid it seeks within the current bar.
    bool handleMouseDownEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseMovedEventOnPoint(Point, const Rect&) override { return true; }
    bool handleMouseUpEventOnPoint(Point point, const Rect& bounds) override;
    void setDetailMode(int mode) override;
    void setOtherWaveformDetailMode(int mode) override;
    void setWaveformToolsOpen(bool open) override;
    void setOtherWaveformToolsOpen(bool open) override;
    void willDraw() override;

    void setIsHorizontal(bool horizontal) { m_isHorizontal = horizontal; }
    // Mirrored about the centre line, each column as tall as its larger swing.
    void setShouldDrawSymetric(bool symmetric) { m_shouldDrawSymmetric = symmetric; }
    // Follows the deck's slip time; draws only the body and the beat lines.
    void setUseSecondaryTime(bool use) { m_useSecondaryTime = use; }
    void setDisableBeatsDrawing(bool disable) { m_beatsDrawingDisabled = disable; }
    void setZoomFactor(float zoom) { m_dynamicZoomFactor = zoom; }
    void setAlphaValue(float alpha) { m_alphaValue = alpha; }
    bool shouldGetTouchEvents() const { return m_detailMode == 1; }
    bool isSliceModeValidForDrawing() const;
    // The targets the tools' state sets: a compressed view (slice mode with
    // this deck's tools open) and a marker shifted left.
    void setCompressView(bool compress, bool animated);
    void setAdjustMarker(bool adjust, bool animated);
    float compressionFactor() const { return m_compressionFactor; }
    float adjustMarkerFactor() const { return m_adjustMarkerFactor; }
    // The window of the last frame.
    const QOTimeRange& lastTimeRange() const { return lastRange_; }

private:
    bool hasEnoughElementsToDraw() const;
    void updateModesAnimated(bool animated);
    void drawWithOpengl(const Rect& rect);
    void drawWaveformForTimeRange(const QOTimeRange& range, const Rect& rect, float markerPosition);
    void drawWaveformInTimeRange(const QOTimeRange& range, const Rect& rect, bool highlight, float markerPosition);
    void drawBeatsForTimeRange(const QOTimeRange& range, const Rect& rect);
    void drawLoopRegionsForTimeRange(const QOTimeRange& range, const Rect& rect);
    void drawCuepointsForTimeRange(const QOTimeRange& range, const Rect& rect);
    void drawMarkerInRect(const Rect& rect, float alpha);

    Ref<QOWaveformDataProvider> m_waveformDataProvider;
    QOGLTexture m_maskeTexture;
    // The context the mask texture was made in, where it is freed.
    Ref<GLContext> m_maskeContext;
    GLView::Eye m_eye;
    float m_lastCurrentTime = 0;
    bool m_isRetina = false;
    float m_dynamicZoomFactor = 1.0f;
    float m_alphaValue = 1.0f;
    double m_currentTime = 0;
    int m_detailMode = 0;
    int m_otherWaveformDetailMode = 0;
    bool m_toolsOpen = false;
    bool m_otherWaveformToolsOpen = false;
    float m_compressionFactor = 1.0f;
    float m_adjustMarkerFactor = 1.0f;
    bool m_compressView = false;
    bool m_adjustMarker = false;
    bool m_didGetWillDraw = false;
    bool m_isHorizontal = false;
    bool m_useSecondaryTime = false;
    bool m_shouldDrawSymmetric = false;
    bool m_beatsDrawingDisabled = false;
    unsigned m_activeBounceLoopRegion = 0;
    bool m_isBouncing = false;
    // Kept between frames: resized only when the width changes.
    std::vector<float> m_verticesArray, m_texturesCoordsArray, m_colorsArray;
    QOTimeRange lastRange_;
};

}  // namespace mixlo
