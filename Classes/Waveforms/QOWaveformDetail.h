// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "Classes/Waveforms/QOWaveformDetailDrawingUtilities.h"
#include "Classes/Waveforms/QOWaveformThreaded.h"

namespace mixlo {

// The scrolling close-up painted with Cairo: a few seconds of the track
// around the play position painted on the background queue into a picture,
// which the frames slide as a texture under a fixed centre marker, with cue
// marks and the loop region over it. The picture is painted at one tempo and
// repainted when the tempo changes or the play position drifts a second of
// song from its centre; time runs at 180 points a second of real time
// whatever the tempo. The deck screens draw their detail with GL every frame
// instead; this is the threaded alternative. Main thread, but for the paintings.
class QOWaveformDetail : public QOWaveformThreaded {
    MIXLO_OBJECT(QOWaveformDetail)
public:
    explicit QOWaveformDetail(const QOWaveformStatus& status);

    // The seconds of song the shown picture holds besides its margins.
    double secondsToShow() const;
    // The picture's size in pixels for the current rectangle and cache size modifier.
    Size newCacheSizeForCurrentDrawingRect() const;
    QOWaveformDetailDrawingUtilities& drawer() { return *m_waveformDrawer; }

protected:
    bool isCurrentCacheValidForDrawing() override;
    bool isCacheValidForCurrentState() override;
    bool isCurrentlyZooming() override { return m_zoomFactor < 1.0f; }
    void createBitmapIfNeeded() override;
    QOTimeRange getTimeRangeForCurrentCacheCreation() override;
    Painting painting() override;
    void drawCurrentCache() override;

private:
    float m_lastX = 0;
    // Shared with the running painting, which must not keep the renderer alive.
    std::shared_ptr<QOWaveformDetailDrawingUtilities> m_waveformDrawer;
};

}  // namespace mixlo
