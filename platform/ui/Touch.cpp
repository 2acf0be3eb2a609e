// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Touch.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Touch, Object) {
    builder.mainThreadOnly()
        .property("tapCount", [](Touch& t) { return Value(std::int32_t(t.tapCount())); })
        .property("timestamp", &Touch::timestamp);
}

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

std::vector<Ref<Touch>> TouchEvent::touchesForView(const View* view) const {
    std::vector<Ref<Touch>> out;
    for (const auto& t : all_) {
        if (t->view() == view) out.push_back(t);
    }
    return out;
}

std::vector<Ref<Touch>> TouchEvent::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    std::vector<Ref<Touch>> out;
    for (const auto& t : all_) {
        for (const auto& r : t->recognizers_) {
            if (r.get() == recognizer) out.push_back(t);
        }
    }
    return out;
}

}  // namespace mixlo
