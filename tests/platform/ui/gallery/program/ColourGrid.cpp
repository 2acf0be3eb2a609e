// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/ColourGrid.h"

#include "platform/ui/Label.h"
#include "platform/ui/lists/FlowGeometry.h"

namespace mixlo::gallery {

namespace {

constexpr const char* kCell = "item";
constexpr const char* kHeader = "title";
constexpr std::int64_t kLabelTag = 1;

Ref<Label> centredLabel(const Rect& frame, double size) {
    auto label = make<Label>(frame);
    label->setTag(kLabelTag);
    label->setFont(Font::systemFont(size));
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    return label;
}

}  // namespace

ColourGrid::ColourGrid(CollectionView& collection) {
    collection.registerCell(kCell, [] {
        auto cell = make<CollectionViewCell>(Rect{0, 0, 100, 100});
        cell->contentView().addSubview(centredLabel(cell->bounds(), 17));
        auto selected = make<View>(cell->bounds());
        selected->setBackgroundColor(Color::rgba(0, 0, 0, 0.35));
        cell->setSelectedBackgroundView(selected);
        return cell;
    });
    collection.registerSupplementaryView(std::string(kCollectionHeaderKind), kHeader, [] {
        auto header = make<CollectionReusableView>(Rect{0, 0, 100, 40});
        auto label = centredLabel({20, 0, 60, 40}, 15);
        label->setTextAlignment(TextAlignment::Left);
        header->addSubview(label);
        return header;
    });
    collection.setDataSource(this);
}

Ref<CollectionViewCell> ColourGrid::cellForItem(CollectionView& collection, IndexPath path) {
    Ref<CollectionViewCell> cell = collection.dequeueReusableCell(kCell, path);
    const double hue = double(path.section * kItemsPerSection + path.row) / (kSections * kItemsPerSection);
    cell->contentView().setBackgroundColor(Color::hsb(hue, 0.5, 1, 1));
    if (auto* label = dynamic_cast<Label*>(cell->contentView().viewWithTag(kLabelTag)))
        label->setText(std::to_string(path.row + 1));
    return cell;
}

Ref<CollectionReusableView> ColourGrid::viewForSupplementaryElement(CollectionView& collection, std::string_view kind,
                                                                    IndexPath path) {
    if (kind != kCollectionHeaderKind) return nullptr;
    Ref<CollectionReusableView> header = collection.dequeueReusableSupplementaryView(kind, kHeader, path);
    if (auto* label = dynamic_cast<Label*>(header->viewWithTag(kLabelTag)))
        label->setText("Section " + std::to_string(path.section));
    return header;
}

}  // namespace mixlo::gallery
