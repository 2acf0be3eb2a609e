// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Waveforms/QOWaveformOverviewDrawingUtilities.h"
#include "Classes/Waveforms/QOWaveformThreaded.h"

namespace mixlo {

// The whole track in one strip: the overview picture, the play-position
// marker, cue marks, the loop region and the dragged needle's place. The
// picture is repainted only for a new size, on invalidation, or while the
// analysis is still adding to it (polled every 21st frame). Main thread.
class QOWaveformOverview : public QOWaveformThreaded {
    MIXLO_OBJECT(QOWaveformOverview)
public:
    explicit QOWaveformOverview(const QOWaveformStatus& status) : QOWaveformThreaded(status) {}

    bool isDetailShown() const { return false; }
    // A touch moves the deck to its place along the strip; where it lands,
    // a cue point within 20 units draws it.
    bool handleMouseDownEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseMovedEventOnPoint(Point point, const Rect& bounds) override;
    bool handleMouseUpEventOnPoint(Point, const Rect&) override { return true; }

protected:
    bool isCurrentCacheValidForDrawing() override;
    bool isCurrentlyZooming() override { return m_zoomFactor > 0; }
    int timesToIgnoreRecreationWhenNeedingMoreFramesForAvoidingOverheadOfDrawing() override { return 20; }
    void prepareDrawingElementsOnMainThread() override;
    void createBitmapIfNeeded() override;
    Painting painting() override;
    void drawCurrentCache() override;

private:
    const QOWaveformOverviewDrawingUtilities::Masks* masks_ = nullptr;
};

}  // namespace mixlo
