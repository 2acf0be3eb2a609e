// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace mixlo {

// A row of equal segments, each with a title or an image, 29 pt high
// whatever its frame asks. The selected segment is filled with the tint; a
// touch lifting in another segment selects it and sends value changed. In
// momentary mode a segment is filled only while touched, and every touch
// lifting in a segment selects it and sends value changed.
class SegmentedControl : public Control {
    MIXLO_OBJECT(SegmentedControl)
public:
    static constexpr double kHeight = 29;
    static constexpr std::int64_t kNoSegment = -1;

    SegmentedControl();
    explicit SegmentedControl(const Rect& frame);

    std::size_t numberOfSegments() const { return segments_.size(); }
    // At `index` (clamped to the end); the selection stays on its segment.
    void insertSegment(std::string title, std::size_t index);
    void insertSegment(Ref<Image> image, std::size_t index);
    void removeSegment(std::size_t index);
    void removeAllSegments();
    void setTitle(std::string title, std::size_t segment);  // replaces its image
    std::string titleForSegment(std::size_t segment) const;
    void setImage(Ref<Image> image, std::size_t segment);  // replaces its title
    Ref<Image> imageForSegment(std::size_t segment) const;

    std::int64_t selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(std::int64_t index);  // out of range: none
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on);
    // The titles as an array of strings, for interface files.
    std::vector<std::string> titles() const;
    void setTitles(const std::vector<std::string>& titles);

    // The segment's rectangle in the bounds.
    Rect rectForSegment(std::size_t segment) const;

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
    void draw(cairo_t* cr, const Rect& rect) override;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    struct Segment {
        std::string title;
        Ref<Image> image;
    };
    void insert(Segment segment, std::size_t index);
    std::int64_t segmentAt(Point p) const;  // kNoSegment outside
    void setTouched(std::int64_t index);

    std::vector<Segment> segments_;
    std::int64_t selected_ = kNoSegment;
    std::int64_t touched_ = kNoSegment;  // the segment under a tracked finger
    bool momentary_ = false;
    Ref<Font> font_ = Font::systemFont(13);
};

}  // namespace mixlo
