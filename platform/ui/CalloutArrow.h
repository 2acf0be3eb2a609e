// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// The triangle that joins a floating panel or menu to what it belongs to:
// its base lies along one edge of the view and its tip, at the middle of the
// opposite edge, points the way given. Filled with one colour; touches pass
// it by (they land on whatever lies beneath, as outside the panel).
class CalloutArrow final : public View {
public:
    enum class Pointing { Up, Down, Left, Right };

    CalloutArrow(const Rect& frame, Pointing pointing, Ref<Color> fill);

    Pointing pointing() const { return pointing_; }
    void setPointing(Pointing pointing);
    Color* fillColor() const { return fill_.get(); }
    void setFillColor(Ref<Color> fill);

    void draw(cairo_t* cr, const Rect& rect) override;

private:
    Pointing pointing_;
    Ref<Color> fill_;
};

}  // namespace mixlo
