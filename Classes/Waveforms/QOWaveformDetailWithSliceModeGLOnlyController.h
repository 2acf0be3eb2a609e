// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Waveforms/QOWaveformDetailGLOnly.h"

namespace mixlo {

// A deck's large waveform: the live detail (scrolling or one bar), and while
// the deck slips the waveform at the slip position behind a dark veil with
// the live one in a narrower band across the middle. Main thread, inside
// the host's GL context.
class QOWaveformDetailWithSliceModeGLOnlyController : public QOWaveformProtocol {
    MIXLO_OBJECT(QOWaveformDetailWithSliceModeGLOnlyController)
public:
    explicit QOWaveformDetailWithSliceModeGLOnlyController(const QOWaveformStatus& status);

    void setDataProvider(Ref<QOWaveformDataProvider> provider) override {
        m_waveformDataProvider = std::move(provider);
    }
    void drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye eye) override;
    void invalidateCacheAndCurrentDrawing() override {}
    bool handleMouseDownEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseMovedEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseUpEventOnPoint(Point point, const Rect& bounds) override;
    void setDetailMode(int mode) override;
    void setOtherWaveformDetailMode(int mode) override;
    void setWaveformToolsOpen(bool open) override;
    void setOtherWaveformToolsOpen(bool open) override;
    void willDraw() override;

    bool shouldGetTouchEvents() const { return m_mainWaveform->shouldGetTouchEvents(); }
    QOWaveformDetailGLOnly& mainWaveform() const { return *m_mainWaveform; }
    bool showsSecondaryWaveform() const { return m_showSecondaryWaveform; }

private:
    Ref<QOWaveformDataProvider> m_waveformDataProvider;
    Ref<QOWaveformDetailGLOnly> m_mainWaveform;
    Ref<QOWaveformDetailGLOnly> m_secondaryWaveform;
    bool m_showSecondaryWaveform = false;
};

}  // namespace mixlo
