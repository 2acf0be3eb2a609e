// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Support/MXAnimation.h"
#include "Classes/Waveforms/QOWaveformDetailGLOnly.h"
#include "Classes/Waveforms/QOWaveformOverview.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// A deck's strip: the whole-track overview, zooming into the scrolling
// detail while the hand is on the record (0.4 s), and back out 1 s after
// it leaves (0.6 s). A song shorter than 2 s, or a disabled detail, shows
// the overview at once. Main thread only.
class QOWaveformsZoomingController : public QOWaveformProtocol {
    MIXLO_OBJECT(QOWaveformsZoomingController)
public:
    static constexpr double kZoomInDuration = 0.4, kZoomOutDelay = 1.0, kZoomOutDuration = 0.6;
    static constexpr float kShortestZoomedSong = 2.0f;

    explicit QOWaveformsZoomingController(const QOWaveformStatus& status);
    ~QOWaveformsZoomingController() override;

    // Both renderers get it too (and again each frame), so a touch before
    // the first frame reaches the deck.
    void setDataProvider(Ref<QOWaveformDataProvider> provider) override;
    void drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye eye) override;
    void invalidateCacheAndCurrentDrawing() override;
    // At zoom 0 the overview's, at 1 the detail's; between, nobody's.
    bool handleMouseDownEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseMovedEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseUpEventOnPoint(Point point, const Rect& bounds) override;
    // Both renderers keep the modes they were made with.
    void setDetailMode(int) override {}
    void setOtherWaveformDetailMode(int) override {}
    void setWaveformToolsOpen(bool) override {}
    void setOtherWaveformToolsOpen(bool) override {}
    void willDraw() override;

    void setDisableDetail(bool disable) { m_disableDetail = disable; }
    bool isDetailShown() const { return m_zoomFactor > 0; }
    float zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(float zoom);
    // The overview's part of the strip: 70 % of its height, centred.
    static Rect getOverviewRectFromRect(const Rect& rect);

private:
    void setIsHandOnVinyl(bool on, bool animated);
    void zoomIn(bool animated);
    void zoomOut(bool animated);
    void startZoomingOut();
    void startFade(double duration, float to);
    void stopAndCancelCurrentAnimation();
    void stopAndCancelZoomOutTimer();

    Ref<QOWaveformDataProvider> m_waveformDataProvider;
    Ref<QOWaveformDetailGLOnly> m_waveformDetail;
    Ref<QOWaveformOverview> m_waveformIncremental;
    Ref<MXAnimation> m_fadingAnimation;
    Ref<Timer> m_zoomOutTimer;
    float m_zoomFactor = 0;
    bool m_isHandOnVinyl = false;
    bool m_disableDetail = false;
};

}  // namespace mixlo
