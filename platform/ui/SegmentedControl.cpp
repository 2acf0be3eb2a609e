// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(SegmentedControl, Control) {
    builder.mainThreadOnly()
        .property("selectedSegmentIndex", &SegmentedControl::selectedSegmentIndex,
                  &SegmentedControl::setSelectedSegmentIndex)
        .property("momentary", &SegmentedControl::isMomentary, &SegmentedControl::setMomentary)
        .property("titles", &SegmentedControl::titles, &SegmentedControl::setTitles)
        .property("numberOfSegments",
                  [](SegmentedControl& c) { return Value(static_cast<std::int64_t>(c.numberOfSegments())); });
}

namespace {
constexpr double kBorder = 1, kCornerRadius = 4;

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setSource(cairo_t* cr, const Color& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * alpha);
}
}  // namespace

SegmentedControl::SegmentedControl() {
    setContentMode(3);
    View::setFrame({0, 0, 0, kHeight});
    setNeedsDisplay();
}

SegmentedControl::SegmentedControl(const Rect& frame) : SegmentedControl() { setFrame(frame); }

void SegmentedControl::setFrame(const Rect& frame) { View::setFrame({frame.origin, {frame.size.width, kHeight}}); }

void SegmentedControl::insert(Segment segment, std::size_t index) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    if (selected_ >= static_cast<std::int64_t>(index)) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(std::string title, std::size_t index) { insert({std::move(title), {}}, index); }

void SegmentedControl::insertSegment(Ref<Image> image, std::size_t index) { insert({{}, std::move(image)}, index); }

void SegmentedControl::removeSegment(std::size_t index) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    auto i = static_cast<std::int64_t>(index);
    if (selected_ == i)
        selected_ = kNoSegment;
    else if (selected_ > i)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(std::string title, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment] = {std::move(title), {}};
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].title : std::string();
}

void SegmentedControl::setImage(Ref<Image> image, std::size_t segment) {
    if (segment >= segments_.size()) return;
    segments_[segment] = {{}, std::move(image)};
    setNeedsDisplay();
}

Ref<Image> SegmentedControl::imageForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].image : Ref<Image>();
}

void SegmentedControl::setSelectedSegmentIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(segments_.size())) index = kNoSegment;
    if (index == selected_) return;
    selected_ = index;
    setNeedsDisplay();
}

void SegmentedControl::setMomentary(bool on) {
    momentary_ = on;
    setNeedsDisplay();
}

std::vector<std::string> SegmentedControl::titles() const {
    std::vector<std::string> out;
    for (const auto& s : segments_) out.push_back(s.title);
    return out;
}

void SegmentedControl::setTitles(const std::vector<std::string>& titles) {
    removeAllSegments();
    for (const auto& t : titles) insertSegment(t, segments_.size());
}

Rect SegmentedControl::rectForSegment(std::size_t segment) const {
    Rect b = bounds();
    if (segments_.empty()) return {};
    double width = b.size.width / static_cast<double>(segments_.size());
    return {b.minX() + width * static_cast<double>(segment), b.minY(), width, b.size.height};
}

std::int64_t SegmentedControl::segmentAt(Point p) const {
    if (!bounds().contains(p) || segments_.empty()) return kNoSegment;
    double width = bounds().size.width / static_cast<double>(segments_.size());
    auto i = static_cast<std::int64_t>(std::floor((p.x - bounds().minX()) / width));
    return std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(segments_.size()) - 1);
}

void SegmentedControl::draw(cairo_t* cr, const Rect&) {
    if (segments_.empty()) return;
    Ref<Color> tint = defaultControlTint();
    double fade = isEnabled() ? 1 : 0.4;
    Rect outline = bounds().insetBy(kBorder / 2, kBorder / 2);
    cairo_save(cr);
    roundedRect(cr, outline, kCornerRadius);
    cairo_clip(cr);
    auto filled = [&](std::int64_t i) { return (i == selected_ && !momentary_) || i == touched_; };
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        auto index = static_cast<std::int64_t>(i);
        if (!filled(index)) continue;
        Rect r = rectForSegment(i);
        cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
        setSource(cr, *tint, fade * (index == selected_ || momentary_ ? 1 : 0.2));
        cairo_fill(cr);
    }
    cairo_restore(cr);

    setSource(cr, *tint, fade);
    cairo_set_line_width(cr, kBorder);
    roundedRect(cr, outline, kCornerRadius);
    cairo_stroke(cr);
    for (std::size_t i = 1; i < segments_.size(); ++i) {
        double x = rectForSegment(i).minX();
        cairo_rectangle(cr, x - kBorder / 2, bounds().minY(), kBorder, bounds().size.height);
    }
    cairo_fill(cr);

    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        Rect r = rectForSegment(i);
        bool inverse = filled(static_cast<std::int64_t>(i)) &&
                       (static_cast<std::int64_t>(i) == selected_ || momentary_);
        if (s.image) {
            Size size = s.image->size();
            cairo_save(cr);
            cairo_translate(cr, r.midX() - size.width / 2, r.midY() - size.height / 2);
            cairo_scale(cr, 1 / s.image->scale(), 1 / s.image->scale());
            cairo_set_source_surface(cr, s.image->surface(), 0, 0);
            cairo_paint_with_alpha(cr, fade);
            cairo_restore(cr);
        } else if (!s.title.empty()) {
            Rect logical = Text::measure(s.title, *font_).logical;
            if (inverse)
                setSource(cr, *Color::white(1), fade);
            else
                setSource(cr, *tint, fade);
            Text::draw(cr, s.title, *font_,
                       {r.midX() - logical.size.width / 2 - logical.minX(),
                        r.midY() - logical.size.height / 2 - logical.minY()});
        }
    }
}

void SegmentedControl::setTouched(std::int64_t index) {
    if (index == touched_) return;
    touched_ = index;
    setNeedsDisplay();
}

void SegmentedControl::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (!isEnabled() || touches.empty()) return;
    Ref<Control> keep(this);
    tracking_ = true;
    setHighlighted(true);
    setTouched(segmentAt(touches.front()->locationInView(this)));
    sendActionsForControlEvents(ControlEventTouchDown);
}

void SegmentedControl::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    setTouched(segmentAt(touches.front()->locationInView(this)));
}

void SegmentedControl::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    Ref<Control> keep(this);
    tracking_ = false;
    setHighlighted(false);
    setTouched(kNoSegment);
    std::int64_t index = segmentAt(touches.front()->locationInView(this));
    bool changed = index != kNoSegment && (momentary_ || index != selected_);
    if (changed) {
        selected_ = index;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    sendActionsForControlEvents(index != kNoSegment ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void SegmentedControl::touchesCancelled(const Touches&, const TouchEvent&) {
    if (!tracking_) return;
    Ref<Control> keep(this);
    tracking_ = false;
    setHighlighted(false);
    setTouched(kNoSegment);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace mixlo
