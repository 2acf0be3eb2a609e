// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTKeyDisplayView.h"

#include <glib.h>

#include <cmath>

#include "Classes/Widgets/DeckPanelPresenter.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTKeyDisplayView, View) {
    builder.mainThreadOnly()
        .property("turntableNumber", &MXTKeyDisplayView::turntableNumber, &MXTKeyDisplayView::setTurntableNumber)
        .property(
            "popoverArrowDirection",
            [](MXTKeyDisplayView& v) { return Value(std::int64_t(v.popoverArrowDirection())); },
            [](MXTKeyDisplayView& v, const Value& a) { v.setPopoverArrowDirection(unsigned(a.int64Value())); })
        .property("adjustmentViews", &MXTKeyDisplayView::adjustmentViews, &MXTKeyDisplayView::setAdjustmentViews)
        .property("clefView", &MXTKeyDisplayView::clefView)
        .property("keyLabelView", &MXTKeyDisplayView::keyLabelView)
        .property("disclosureView", &MXTKeyDisplayView::disclosureView)
        .property("key", &MXTKeyDisplayView::key,
                  static_cast<void (MXTKeyDisplayView::*)(const std::string&)>(&MXTKeyDisplayView::setKey))
        .property("highlighted", &MXTKeyDisplayView::isHighlighted, &MXTKeyDisplayView::setHighlighted);
}

MXTKeyDisplayView::MXTKeyDisplayView()
    : clef_(make<ImageView>()), disclosure_(make<ImageView>()), label_(make<Label>()) {
    for (const Ref<View>& v : {Ref<View>(clef_), Ref<View>(disclosure_), Ref<View>(label_)}) {
        v->setOpaque(false);
        addSubview(v);
    }
    label_->setBackgroundColor(nullptr);
    label_->setAccessibilityLabel(localizedString("Key"));
}

void MXTKeyDisplayView::awakeFromNib() {
    View::awakeFromNib();
    if (tag() == 1 || tag() == 2) turntableNumber_ = static_cast<std::int32_t>(tag());
    popoverArrowDirection_ = 2;
}

void MXTKeyDisplayView::setAdjustmentViews(std::vector<Ref<View>> views) {
    adjustmentViews_ = std::move(views);
    setNeedsLayout();
}

void MXTKeyDisplayView::setKey(const std::string& key) {
    std::string shown = key.empty() ? "-" : key;
    gchar* lower = g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr)
                       ? g_utf8_strdown(shown.data(), static_cast<gssize>(shown.size()))
                       : g_strdup(shown.c_str());
    label_->setAccessibilityValue(lower);
    g_free(lower);
    label_->setText(std::move(shown));
    setNeedsLayout();
}

void MXTKeyDisplayView::setHighlighted(bool on) {
    label_->setHighlighted(on);
    clef_->setHighlighted(on);
}

void MXTKeyDisplayView::setHidden(bool hidden) {
    View::setHidden(hidden);
    layoutAdjustmendViews();
}

void MXTKeyDisplayView::layoutSubviews() {
    View::layoutSubviews();
    for (const Ref<View>& v : {Ref<View>(clef_), Ref<View>(label_), Ref<View>(disclosure_)}) v->sizeToFit();
    Size c = clef_->bounds().size, l = label_->bounds().size, d = disclosure_->bounds().size;
    Rect b = bounds();
    auto top = [&](double h) { return std::floor(b.midY() - h / 2) + 3; };
    double cx = 0, lx = 0, dx = disclosure_->frame().minX();
    switch (contentMode()) {
    case 1:
        if (disclosure_->image()) {
            cx = std::floor(b.midX() - (c.width - 1 + l.width + d.width + 1) / 2);
            lx = cx + c.width - 1;
            dx = lx + l.width + 1;
        } else {
            cx = std::floor(b.midX() - (c.width - 1 + l.width) / 2);
            lx = cx + c.width - 1;
        }
        break;
    case 8:
        dx = b.maxX() - d.width;
        lx = dx - 1 - l.width;
        cx = lx + 1 - c.width;
        break;
    case 7:
        cx = b.minX() - 1;
        lx = cx + c.width - 1;
        dx = lx + l.width + 1;
        break;
    default:
        lx = std::floor(b.midX() - l.width / 2) + 1;
        cx = lx + 1 - c.width;
        dx = lx + l.width + 1;
        // A group wider than the view starts at its left edge, without its arrow.
        disclosure_->setHidden(cx < 0);
        if (cx < 0) {
            lx -= cx;
            dx -= cx;
            cx = 0;
        }
        break;
    }
    label_->setFrame({lx, top(l.height), l.width, l.height});
    clef_->setFrame({cx, top(c.height), c.width, c.height});
    disclosure_->setFrame({dx, top(d.height), d.width, d.height});
    layoutAdjustmendViews();
}

void MXTKeyDisplayView::layoutAdjustmendViews() {
    View* parent = superview();
    if (!parent) return;
    Rect r = frame();
    if (!isHidden()) {
        r = r.unionWith(clef_->convertRect(clef_->bounds(), parent))
                .unionWith(label_->convertRect(label_->bounds(), parent));
    }
    r = {r.minX() - 4, r.minY(), r.size.width + 8, r.size.height};
    for (const Ref<View>& v : adjustmentViews_) {
        View* home = v->superview();
        if (!home) continue;
        Rect f = home->convertRect(v->frame(), parent);
        Rect out = f;
        if (f.midX() < r.midX()) {
            double right = isHidden() ? r.maxX() : r.minX();
            out.size.width = right - f.minX();
        } else {
            double left = isHidden() ? r.minX() : r.maxX();
            out = {left, f.minY(), f.maxX() - left, f.size.height};
        }
        v->setFrame(parent->convertRect(out.integral(), home));
    }
}

Rect MXTKeyDisplayView::panelAnchor() const {
    Rect anchor = label_->bounds().insetBy(0, 2);
    const std::string& text = label_->text();
    glong characters = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)
                           ? g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))
                           : static_cast<glong>(text.size());
    if (characters >= 2 && (popoverArrowDirection_ == 1 || popoverArrowDirection_ == 2)) {
        double half = (anchor.size.width - 4) / static_cast<double>(characters) / 2;
        if (contentMode() == 8) anchor.origin.x += half;
        if (contentMode() == 7) anchor.origin.x -= half;
    }
    return anchor;
}

void MXTKeyDisplayView::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || !pointInside(touches.front()->locationInView(this))) return;
    presentDeckPanel(kPanelClassName, turntableNumber_, panelAnchor(), label_.get(), popoverArrowDirection_);
}

}  // namespace mixlo
