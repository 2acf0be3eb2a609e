// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/containers/TabBarItem.h"

namespace mixlo {

// A 49-point bar of tabs side by side, each its item's image above its
// title with the badge at the image's top right; the selected tab shows its
// selected image and the tint colour. A tap on a tab selects it and tells
// the selection handler. Main thread only.
class TabBar : public View {
    MIXLO_OBJECT(TabBar)
public:
    static constexpr double kHeight = 49;

    TabBar();
    explicit TabBar(const Rect& frame);
    ~TabBar() override;

    const std::vector<Ref<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<Ref<TabBarItem>> items);
    TabBarItem* selectedItem() const { return selected_.get(); }
    // Null, or one of the items.
    void setSelectedItem(TabBarItem* item);
    // Told when a tap selects a tab (again or anew).
    void setSelectionHandler(std::function<void(TabBarItem&)> handler) { selectionHandler_ = std::move(handler); }

    // Where tab `index` lies in the bar.
    Rect itemRect(std::size_t index) const;
    // The parts shown for tab `index`: its image, title and badge.
    ImageView* imageViewAt(std::size_t index) const;
    Label* titleLabelAt(std::size_t index) const;
    Label* badgeLabelAt(std::size_t index) const;

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    class Tab;
    void refresh();

    std::vector<Ref<TabBarItem>> items_;
    std::vector<Ref<Tab>> tabs_;
    Ref<TabBarItem> selected_;
    std::function<void(TabBarItem&)> selectionHandler_;
};

}  // namespace mixlo
