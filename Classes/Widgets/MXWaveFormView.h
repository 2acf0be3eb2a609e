// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Waveforms/QOWaveformProtocol.h"
#include "External/QOGLKit/GLSpriteView.h"

namespace mixlo {

// The GL view one deck's waveform renderer draws into: it makes the
// renderer of its type for its deck on the first tick after the type is
// set, hands it the display status, follows one finger at a time and asks
// it for a frame on every tick. Main thread only.
class MXWaveFormView : public GLSpriteView {
    MIXLO_OBJECT(MXWaveFormView)
public:
    // Renderer types: 1 the large detail with slice mode, 2 the whole-track
    // overview, 3 the strip zooming into the detail.
    static constexpr int kSliceModeType = 1, kOverviewType = 2, kZoomingType = 3;

    MXWaveFormView() = default;
    explicit MXWaveFormView(const Rect& frame) : GLSpriteView(frame) {}

    void setType(int type, int forTurntableNr);
    int waveformType() const { return m_waveformType; }
    QOWaveformProtocol* waveformController() const { return m_waveformController.get(); }
    void initWaveformController();

    void updateVariables() override;
    bool usePerspectiveProjection() const override { return true; }
    void drawViewForTime(double time) override;
    void willDraw();

    // Any change of the deck's loading state throws the drawn waveform away.
    void setAboutToLoadNewSong(bool);
    void setDetailDisabled(bool disabled);
    bool detailDisabled() const { return m_detailDisabled; }
    void setWaveformDetailMode(int mode);
    void setOtherWaveformDetailMode(int mode);
    void setWaveformToolsOpen(bool open);
    void setOtherWaveformToolsOpen(bool open);
    const QOWaveformStatus& waveformStatus() const { return m_waveformStatus; }
    // A zooming strip while it shows any detail; a large detail unless it
    // takes touches itself (slice mode).
    bool isDetailShown() const;

    virtual Rect normalizedBounds() const { return bounds(); }
    virtual Point normalizePoint(Point point) const { return point; }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void cancelCurrentActiveTouch();

private:
    Ref<QOWaveformProtocol> m_waveformController;
    int m_waveformType = 0;
    int m_turntableNr = 0;
    bool m_detailDisabled = false;
    QOWaveformStatus m_waveformStatus;
    WeakRef<Touch> m_activeTouch;
    Point m_activeTouchCoord;
};

}  // namespace mixlo
