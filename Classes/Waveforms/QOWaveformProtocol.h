// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gl/GLView.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

class QOWaveformDataProvider;

// The display state a waveform host hands its renderer.
struct QOWaveformStatus {
    int selfMode = 0;
    int othersMode = 0;
    bool selfToolsOpen = false;
    bool othersToolsOpen = false;
};

// What a waveform host view drives: one frame at a time into its current GL
// context, touches in the host's points, and the display state. Main thread.
class QOWaveformProtocol : public Object {
public:
    virtual void setDataProvider(Ref<QOWaveformDataProvider> provider) = 0;
    // The rectangle is in GL world units (pixels).
    virtual void drawInRect(const Rect& rect, float cacheSizeModifier, bool isRetina, GLView::Eye eye) = 0;
    virtual void invalidateCacheAndCurrentDrawing() = 0;
    virtual bool handleMouseDownEventOnPoint(Point point, const Rect& bounds) = 0;
    virtual bool handleMouseMovedEventOnPoint(Point point, const Rect& bounds) = 0;
    virtual bool handleMouseUpEventOnPoint(Point point, const Rect& bounds) = 0;
    virtual void setDetailMode(int mode) = 0;
    virtual void setOtherWaveformDetailMode(int mode) = 0;
    virtual void setWaveformToolsOpen(bool open) = 0;
    virtual void setOtherWaveformToolsOpen(bool open) = 0;
    virtual void willDraw() = 0;
};

}  // namespace mixlo
