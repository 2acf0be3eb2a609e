// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// A view that casts its layer's shadow in the shape of its bounds, kept with
// its size, so the shadow is not worked out from what it shows. The shadow
// properties are the layer's. Main thread only.
class QOTShadowView : public View {
    MIXLO_OBJECT(QOTShadowView)
public:
    QOTShadowView();
    explicit QOTShadowView(const Rect& frame);

    // Null when the layer has none.
    Ref<Color> shadowColor() const { return layer().shadowColor(); }
    void setShadowColor(Ref<Color> color) { layer().setShadowColor(std::move(color)); }
    double shadowOpacity() const { return layer().shadowOpacity(); }
    void setShadowOpacity(double opacity) { layer().setShadowOpacity(opacity); }
    Size shadowOffset() const { return layer().shadowOffset(); }
    void setShadowOffset(Size offset) { layer().setShadowOffset(offset); }
    double shadowRadius() const { return layer().shadowRadius(); }
    void setShadowRadius(double radius) { layer().setShadowRadius(radius); }

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;

private:
    void followBounds();
};

}  // namespace mixlo
