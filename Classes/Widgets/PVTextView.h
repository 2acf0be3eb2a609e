// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/entry/TextView.h"

namespace mixlo {

// A text view that shows a grey placeholder while it is empty. The label is
// made on first read; after that it follows the view's own change and
// end-of-editing notices: it leaves when text arrives and comes back when the
// text is emptied or editing ends without text. Main thread only.
class PVTextView : public TextView {
    MIXLO_OBJECT(PVTextView)
public:
    static constexpr double kPlaceholderInset = 10;   // points at either side
    static constexpr double kPlaceholderHeight = 34;  // points

    PVTextView();
    explicit PVTextView(const Rect& frame);

    // The label, made on first read at (10, 0, width - 20, 34) in the view's
    // font and light grey, and added to the view.
    Label& placeHolderLabel();
    // What the label says; empty unless set.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);

private:
    void textViewDidChange();
    void textViewDidEndEditing();
    void showPlaceholder();

    std::string placeholder_;
    Ref<Label> placeHolderLabel_;
    Ref<NotificationObserver> changeObserver_, endObserver_;
};

}  // namespace mixlo
