// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"

#include <cmath>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaPlaceholderView, View) { builder.mainThreadOnly(); }

PVMediaPlaceholderView::PVMediaPlaceholderView() : PVMediaPlaceholderView(Rect{}) {}

PVMediaPlaceholderView::PVMediaPlaceholderView(const Rect& frame) : View(frame) {
    label_->setFont(Font::boldSystemFont(18));
    subLabel_->setFont(Font::systemFont(18));
    for (Label* l : {label_.get(), subLabel_.get()}) {
        l->setTextAlignment(TextAlignment::Center);
        l->setLineBreakMode(LineBreakMode::WordWrap);
        l->setNumberOfLines(0);
    }
    for (const Ref<View>& v :
         {Ref<View>(imageView_), Ref<View>(label_), Ref<View>(subLabel_), Ref<View>(actionButton_)})
        addSubview(v);
}

void PVMediaPlaceholderView::setStyles(const Dictionary& styles) {
    if (styles.contains("image")) imageView_->setImage(styles.get("image").objectAs<Image>());
    if (Value text = styles.get("label.text"); text.isString()) label_->setText(text.stringValue());
    if (Value color = styles.get("label.textColor"); color.objectAs<Color>())
        label_->setTextColor(color.objectAs<Color>());
    if (Value color = styles.get("subLabel.textColor"); color.objectAs<Color>())
        subLabel_->setTextColor(color.objectAs<Color>());
    setNeedsLayout();
}

namespace {
Rect integral(const Rect& r) {
    const double x = std::floor(r.minX()), y = std::floor(r.minY());
    return {x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y};
}
}  // namespace

void PVMediaPlaceholderView::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    const Window* shown = window();
    const bool phoneLandscape = screenIsPhone() && shown &&
                                (shown->interfaceOrientation() == kOrientationLandscapeLeft ||
                                 shown->interfaceOrientation() == kOrientationLandscapeRight);
    const bool hasImage = imageView_->image() != nullptr;
    const bool hasLabel = !label_->text().empty();
    auto fitted = [&](const View& v) { return v.sizeThatFits({std::max(0.0, W - 40), H}); };
    if (hasImage) {
        const Size s = imageView_->sizeThatFits({});
        imageView_->setFrame(integral({(W - s.width) / 2, (H - s.height) / 2, s.width, s.height}));
    }
    if (hasLabel) {
        const Size s = fitted(*label_);
        label_->setFrame(integral({(W - s.width) / 2, (H - s.height) / 2, s.width, s.height}));
    }
    if (hasImage && hasLabel) {
        Rect label = label_->frame();
        if (phoneLandscape && !showImageIniPhoneLandscape) {
            imageView_->setHidden(true);
            label.origin.y -= 20;
        } else {
            imageView_->setHidden(false);
            Rect image = imageView_->frame();
            image.origin.y -= phoneLandscape ? 44 : std::floor(image.size.height / 2 + 6);
            imageView_->setFrame(image);
            label.origin.y = image.maxY() + 10;
        }
        label_->setFrame(label);
    }
    const bool hasSubLabel = !subLabel_->text().empty();
    if (hasSubLabel) {
        const Size s = fitted(*subLabel_);
        subLabel_->setFrame(integral({(W - s.width) / 2, label_->frame().maxY() + 15, s.width, s.height}));
    }
    if (!actionButton_->titleForState(0).empty()) {
        const Size s = actionButton_->sizeThatFits({});
        const double above = hasSubLabel ? subLabel_->frame().maxY() : label_->frame().maxY();
        actionButton_->setFrame(integral({(W - s.width) / 2, above + (phoneLandscape ? 10 : 30), s.width, s.height}));
    }
}

}  // namespace mixlo
