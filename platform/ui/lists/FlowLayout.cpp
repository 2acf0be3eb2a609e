// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/FlowLayout.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(FlowLayout, Object) {
    builder.mainThreadOnly()
        .property("itemSize", &FlowLayout::itemSize, &FlowLayout::setItemSize)
        .property("minimumLineSpacing", &FlowLayout::minimumLineSpacing, &FlowLayout::setMinimumLineSpacing)
        .property("minimumInteritemSpacing", &FlowLayout::minimumInteritemSpacing,
                  &FlowLayout::setMinimumInteritemSpacing)
        .property("sectionInset", &FlowLayout::sectionInset, &FlowLayout::setSectionInset)
        .property("headerReferenceSize", &FlowLayout::headerReferenceSize, &FlowLayout::setHeaderReferenceSize)
        .property("footerReferenceSize", &FlowLayout::footerReferenceSize, &FlowLayout::setFooterReferenceSize);
}

namespace {
// Measures are lengths: nothing negative, nothing undefined.
double length(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

void FlowLayout::setItemSize(Size size) {
    metrics_.itemSize = {length(size.width), length(size.height)};
    changed();
}

void FlowLayout::setMinimumLineSpacing(double spacing) {
    metrics_.lineSpacing = length(spacing);
    changed();
}

void FlowLayout::setMinimumInteritemSpacing(double spacing) {
    metrics_.interitemSpacing = length(spacing);
    changed();
}

void FlowLayout::setSectionInset(const EdgeInsets& inset) {
    metrics_.sectionInset = {length(inset.top), length(inset.left), length(inset.bottom), length(inset.right)};
    changed();
}

void FlowLayout::setHeaderReferenceSize(Size size) {
    metrics_.headerHeight = length(size.height);
    changed();
}

void FlowLayout::setFooterReferenceSize(Size size) {
    metrics_.footerHeight = length(size.height);
    changed();
}

void FlowLayout::changed() {
    if (invalidated_) invalidated_();
}

}  // namespace mixlo
