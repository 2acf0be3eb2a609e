// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Layer.h"
#include "platform/ui/Path.h"

namespace mixlo {

// A layer that fills and strokes a path (bounds coordinates) into each frame,
// above its contents. The stroke may be trimmed to the part of the path
// between `strokeStart` and `strokeEnd` (shares of its length). What the
// stroke paints outside the bounds is not kept in the frame's damage: keep
// the path inside them. Main thread only.
class ShapeLayer : public Layer {
    MIXLO_OBJECT(ShapeLayer)
public:
    const Path& path() const { return path_; }
    void setPath(Path path);
    Ref<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(Ref<Color> color);
    Ref<Color> fillColor() const { return fillColor_; }  // black unless set; null fills nothing
    void setFillColor(Ref<Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double share);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double share);

    void paintVectorContents(cairo_t* cr) const override;

private:
    Path path_;
    Ref<Color> strokeColor_;
    Ref<Color> fillColor_ = Color::rgba(0, 0, 0, 1);
    double lineWidth_ = 1, strokeStart_ = 0, strokeEnd_ = 1;
};

}  // namespace mixlo
