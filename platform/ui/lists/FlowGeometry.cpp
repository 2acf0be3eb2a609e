// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/FlowGeometry.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

FlowGeometry::FlowGeometry(const FlowMetrics& metrics, double width, const std::vector<int>& counts)
    : metrics_(metrics), width_(std::max(0.0, width)) {
    const EdgeInsets& inset = metrics_.sectionInset;
    const double itemWidth = metrics_.itemSize.width;
    const double room = width_ - inset.left - inset.right;
    // As many as fit with the least spacing, at least one.
    if (itemWidth > 0 && room > itemWidth) {
        double fit = std::floor((room + metrics_.interitemSpacing) / (itemWidth + metrics_.interitemSpacing) + 1e-9);
        columns_ = std::max(1, static_cast<int>(std::min(fit, 1e6)));
    }
    columnPitch_ = columns_ > 1 ? itemWidth + (room - columns_ * itemWidth) / (columns_ - 1) : 0;

    sections_.reserve(counts.size());
    double y = 0;
    for (int count : counts) {
        Section s;
        s.count = std::max(0, count);
        s.lines = s.count / columns_ + (s.count % columns_ != 0);  // no overflow near the largest count
        s.top = y;
        s.itemsTop = y + metrics_.headerHeight + inset.top;
        double lines = s.lines > 0 ? s.lines * metrics_.itemSize.height + (s.lines - 1) * metrics_.lineSpacing : 0;
        s.bottom = s.itemsTop + lines + inset.bottom + metrics_.footerHeight;
        y = s.bottom;
        sections_.push_back(s);
    }
    contentHeight_ = y;
}

int FlowGeometry::numberOfItems(int section) const {
    return section >= 0 && section < numberOfSections() ? sections_[section].count : 0;
}

std::optional<Rect> FlowGeometry::itemFrame(IndexPath path) const {
    if (path.row < 0 || path.row >= numberOfItems(path.section)) return std::nullopt;
    const Section& s = sections_[path.section];
    int line = path.row / columns_, column = path.row % columns_;
    return Rect{{columnX(column), s.itemsTop + line * linePitch()}, metrics_.itemSize};
}

std::optional<Rect> FlowGeometry::supplementaryFrame(std::string_view kind, int section) const {
    if (section < 0 || section >= numberOfSections()) return std::nullopt;
    const Section& s = sections_[section];
    if (kind == kCollectionHeaderKind && metrics_.headerHeight > 0)
        return Rect{0, s.top, width_, metrics_.headerHeight};
    if (kind == kCollectionFooterKind && metrics_.footerHeight > 0)
        return Rect{0, s.bottom - metrics_.footerHeight, width_, metrics_.footerHeight};
    return std::nullopt;
}

int FlowGeometry::firstSectionEndingBelow(double y) const {
    auto it = std::upper_bound(sections_.begin(), sections_.end(), y,
                               [](double v, const Section& s) { return v < s.bottom; });
    return static_cast<int>(it - sections_.begin());
}

std::vector<CollectionElement> FlowGeometry::elementsIn(const Rect& rect) const {
    std::vector<CollectionElement> found;
    if (rect.isEmpty()) return found;
    for (int section = firstSectionEndingBelow(rect.minY());
         section < numberOfSections() && sections_[section].top < rect.maxY(); ++section) {
        for (std::string_view kind : {kCollectionHeaderKind, kCollectionFooterKind}) {
            if (auto frame = supplementaryFrame(kind, section); frame && frame->intersects(rect))
                found.push_back({false, std::string(kind), {section, 0}, *frame});
        }
        const Section& s = sections_[section];
        if (s.lines == 0) continue;
        // The lines the rectangle spans, found from the line pitch.
        double pitch = std::max(linePitch(), 1e-6);
        int first = static_cast<int>(std::clamp(std::floor((rect.minY() - s.itemsTop) / pitch), 0.0, s.lines - 1.0));
        int last = static_cast<int>(std::clamp(std::floor((rect.maxY() - s.itemsTop) / pitch), 0.0, s.lines - 1.0));
        for (int line = first; line <= last; ++line) {
            for (int column = 0; column < columns_; ++column) {
                int item = line * columns_ + column;
                if (item >= s.count) break;
                Rect frame = *itemFrame({section, item});
                if (frame.intersects(rect)) found.push_back({true, {}, {section, item}, frame});
            }
        }
    }
    return found;
}

std::optional<IndexPath> FlowGeometry::itemAt(Point p) const {
    int section = firstSectionEndingBelow(p.y);
    if (section >= numberOfSections() || p.y < sections_[section].top) return std::nullopt;
    const Section& s = sections_[section];
    double pitch = std::max(linePitch(), 1e-6);
    double line = std::floor((p.y - s.itemsTop) / pitch);
    double column = columns_ > 1 ? std::floor((p.x - metrics_.sectionInset.left) / columnPitch_) : 0;
    if (line < 0 || line >= s.lines || column < 0 || column >= columns_) return std::nullopt;
    IndexPath path{section, static_cast<int>(line) * columns_ + static_cast<int>(column)};
    auto frame = itemFrame(path);
    if (!frame || !frame->contains(p)) return std::nullopt;
    return path;
}

}  // namespace mixlo
