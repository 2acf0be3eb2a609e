// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/PVTextView.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTextView, TextView) {
    builder.mainThreadOnly().property("placeholder", &PVTextView::placeholder, &PVTextView::setPlaceholder);
}

PVTextView::PVTextView() {
    // The view's own notices only; the tokens go with the view.
    WeakRef<PVTextView> weak(this);
    changeObserver_ =
        NotificationCenter::defaultCenter().addObserver(kTextDidChangeNotification, this, [weak](const Notification&) {
            if (Ref<PVTextView> view = weak.lock()) view->textViewDidChange();
        });
    endObserver_ = NotificationCenter::defaultCenter().addObserver(kTextDidEndEditingNotification, this,
                                                                   [weak](const Notification&) {
                                                                       if (Ref<PVTextView> view = weak.lock())
                                                                           view->textViewDidEndEditing();
                                                                   });
}

PVTextView::PVTextView(const Rect& frame) : PVTextView() { setFrame(frame); }

Label& PVTextView::placeHolderLabel() {
    if (!placeHolderLabel_) {
        placeHolderLabel_ = make<Label>(
            Rect{kPlaceholderInset, 0, std::max(0.0, frame().size.width - 2 * kPlaceholderInset), kPlaceholderHeight});
        placeHolderLabel_->setText(placeholder_);
        placeHolderLabel_->setBackgroundColor(Color::clear());
        placeHolderLabel_->setFont(font());
        placeHolderLabel_->setTextColor(Color::white(2.0 / 3));
        placeHolderLabel_->setUserInteractionEnabled(false);
        addSubview(placeHolderLabel_);
    }
    return *placeHolderLabel_;
}

void PVTextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    if (placeHolderLabel_) placeHolderLabel_->setText(placeholder_);
}

void PVTextView::showPlaceholder() {
    Label& label = placeHolderLabel();
    if (label.superview() != this) addSubview(placeHolderLabel_);
}

void PVTextView::textViewDidChange() {
    if (text().empty()) {
        showPlaceholder();
    } else if (placeHolderLabel_ && placeHolderLabel_->superview() == this) {
        placeHolderLabel_->removeFromSuperview();
    }
}

void PVTextView::textViewDidEndEditing() {
    if (text().empty()) showPlaceholder();
}

}  // namespace mixlo
