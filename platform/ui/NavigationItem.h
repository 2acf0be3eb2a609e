// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/View.h"

namespace mixlo {

// A button of a navigation bar: a title, its style and what a tap does. The
// bar draws a plain item in system 17 and a done item in bold 17.
class NavigationItem;

class BarButtonItem : public Object {
    MIXLO_OBJECT(BarButtonItem)
public:
    enum class SystemItem { Done, Cancel };
    enum class Style { Plain, Done };
    BarButtonItem() = default;
    BarButtonItem(std::string title, std::function<void()> action, Style style = Style::Plain)
        : title_(std::move(title)), action_(std::move(action)), style_(style) {}
    // "Done" (done style) or "Cancel" (plain) from the strings table.
    static Ref<BarButtonItem> system(SystemItem item, std::function<void()> action);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    Style style() const { return style_; }
    // A disabled item is drawn dimmed and its button takes no taps.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void tap() const {
        if (action_ && enabled_) action_();
    }

private:
    friend class NavigationItem;
    void changed() const;

    std::string title_;
    std::function<void()> action_;
    Style style_ = Style::Plain;
    bool enabled_ = true;
    // The navigation item showing this one, told of changes (not retained).
    WeakRef<NavigationItem> shownBy_;
};

// What a navigation bar shows for a controller: its title and the buttons on
// either side. The bar showing it hears of every change.
class NavigationItem : public Object {
    MIXLO_OBJECT(NavigationItem)
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Shown in the title's place instead of the title, behind the buttons:
    // across the bar when its width is flexible, else centred at its own size.
    View* titleView() const { return titleView_.get(); }
    void setTitleView(Ref<View> view);
    BarButtonItem* leftBarButtonItem() const { return left_.get(); }
    void setLeftBarButtonItem(Ref<BarButtonItem> item);
    BarButtonItem* rightBarButtonItem() const { return right_.get(); }
    void setRightBarButtonItem(Ref<BarButtonItem> item);
    // Views of their own (image buttons) beside the buttons: the left ones
    // in order after the left button, the right ones in order ending before
    // the right button, each at its own size, centred in the bar's height.
    const std::vector<Ref<View>>& leftItemViews() const { return leftViews_; }
    void setLeftItemViews(std::vector<Ref<View>> views);
    const std::vector<Ref<View>>& rightItemViews() const { return rightViews_; }
    void setRightItemViews(std::vector<Ref<View>> views);
    // Below the root, left views take the back item's place unless they
    // supplement it: then the back item shows and they follow it.
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool supplement);

    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    friend class BarButtonItem;
    void changed() {
        if (changed_) changed_();
    }
    std::string title_;
    Ref<BarButtonItem> left_, right_;
    Ref<View> titleView_;
    std::vector<Ref<View>> leftViews_, rightViews_;
    bool supplementBack_ = false;
    std::function<void()> changed_;
};

}  // namespace mixlo
