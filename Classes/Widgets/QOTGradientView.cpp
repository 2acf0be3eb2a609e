// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTGradientView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTGradientView, View) {
    builder.mainThreadOnly().property("type", &QOTGradientView::type, &QOTGradientView::setType);
}

QOTGradientView::QOTGradientView() : QOTGradientView(Rect{}) {}

QOTGradientView::QOTGradientView(const Rect& frame) : View(frame), gradient_(make<GradientLayer>()) {
    // Below the layers of subviews, which come after it.
    layer().insertSublayer(gradient_, 0);
    gradient_->setFrame(bounds());
}

void QOTGradientView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    gradient_->setFrame({{0, 0}, bounds().size});
}

void QOTGradientView::layoutSubviews() { gradient_->setFrame({{0, 0}, bounds().size}); }

}  // namespace mixlo
