// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// The kinds of a section's own views in a flow.
inline constexpr std::string_view kCollectionHeaderKind = "header";
inline constexpr std::string_view kCollectionFooterKind = "footer";

// One element a collection shows: an item's cell, or a section's header or
// footer view (index path {section, 0}).
struct CollectionElement {
    bool isCell = true;
    std::string kind;  // of a supplementary view; empty for a cell
    IndexPath indexPath;
    Rect frame;
};

// The measures a vertical flow lays out with, in points.
struct FlowMetrics {
    Size itemSize{50, 50};
    double lineSpacing = 10;       // least space between lines
    double interitemSpacing = 10;  // least space between the items of a line
    EdgeInsets sectionInset;
    double headerHeight = 0;
    double footerHeight = 0;
};

// Where a vertical flow puts everything for content of a given width and
// item counts: sections one below the other, each its header, then its
// items in lines from the left inset (as many in a line as fit with the
// least spacing, the width left over shared out between them, so the
// columns line up in every line), then its footer. Found in closed form from
// the section tops, so a query costs the sections it spans plus what it finds.
class FlowGeometry {
public:
    FlowGeometry() = default;
    FlowGeometry(const FlowMetrics& metrics, double width, const std::vector<int>& counts);

    double width() const { return width_; }
    Size contentSize() const { return {width_, contentHeight_}; }
    int columns() const { return columns_; }
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfItems(int section) const;

    std::optional<Rect> itemFrame(IndexPath path) const;
    // Absent when the section has no such view (a zero height).
    std::optional<Rect> supplementaryFrame(std::string_view kind, int section) const;
    // Everything whose frame meets `rect`, section by section, views before items.
    std::vector<CollectionElement> elementsIn(const Rect& rect) const;
    std::optional<IndexPath> itemAt(Point p) const;

private:
    struct Section {
        double top = 0;       // of its header
        double itemsTop = 0;  // of its first line
        double bottom = 0;    // below its footer
        int count = 0;
        int lines = 0;
    };
    double linePitch() const { return metrics_.itemSize.height + metrics_.lineSpacing; }
    double columnX(int column) const { return metrics_.sectionInset.left + column * columnPitch_; }
    int firstSectionEndingBelow(double y) const;

    FlowMetrics metrics_;
    double width_ = 0, contentHeight_ = 0;
    int columns_ = 1;
    double columnPitch_ = 0;
    std::vector<Section> sections_;
};

}  // namespace mixlo
