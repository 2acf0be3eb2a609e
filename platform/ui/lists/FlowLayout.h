// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/lists/FlowGeometry.h"

namespace mixlo {

// The measures of a collection view's vertical flow (see FlowGeometry):
// item size, least line and item spacings, section inset and the heights of
// section headers and footers (their widths are the collection's). A change
// tells the collection view showing it, which lays out anew. Main thread only.
class FlowLayout : public Object {
    MIXLO_OBJECT(FlowLayout)
public:
    FlowLayout() = default;

    const FlowMetrics& metrics() const { return metrics_; }
    Size itemSize() const { return metrics_.itemSize; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return metrics_.lineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return metrics_.interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return metrics_.sectionInset; }
    void setSectionInset(const EdgeInsets& inset);
    // Only the height counts in a vertical flow.
    Size headerReferenceSize() const { return {0, metrics_.headerHeight}; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return {0, metrics_.footerHeight}; }
    void setFooterReferenceSize(Size size);

    FlowGeometry geometry(double width, const std::vector<int>& counts) const { return {metrics_, width, counts}; }

    // For the collection view that shows it.
    void setInvalidationHandler(std::function<void()> handler) { invalidated_ = std::move(handler); }

private:
    void changed();

    FlowMetrics metrics_;
    std::function<void()> invalidated_;
};

}  // namespace mixlo
