// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace mixlo {

// A view a collection view shows for an element and keeps for reuse once the
// element scrolls away: section headers and footers, and (as
// CollectionViewCell) item cells. Main thread only.
class CollectionReusableView : public View {
    MIXLO_OBJECT(CollectionReusableView)
public:
    CollectionReusableView() = default;
    explicit CollectionReusableView(const Rect& frame) : View(frame) {}

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Runs before the view is handed out again: clear what belonged to the last element.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

// An item's view: its content goes in `contentView`; while selected or
// touched it shows its selected background view behind the content.
class CollectionViewCell : public CollectionReusableView {
    MIXLO_OBJECT(CollectionViewCell)
public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);

    View& contentView() const { return *contentView_; }
    Ref<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(Ref<View> view);
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

    void prepareForReuse() override;

private:
    void showState();

    Ref<View> contentView_;
    Ref<View> selectedBackgroundView_;
    bool selected_ = false, highlighted_ = false;
};

}  // namespace mixlo
