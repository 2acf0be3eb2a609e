// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/LibraryScreens/PVMediaThemeSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/containers/TabBar.h"

namespace mixlo {

class PVMediaTabBar;

// Told when a tap selects a library tab, even the one already selected.
class PVMediaTabBarDelegate {
public:
    virtual ~PVMediaTabBarDelegate() = default;
    virtual void tabBarDidSelectItem(PVMediaTabBar& bar, TabBarItem& item) = 0;
};

// One tab of a library tab bar: its image 3 pt from the top, centred, its
// title 2 pt above the bottom edge, centred.
class PVMediaTabBarItemButton : public Button {
    MIXLO_OBJECT(PVMediaTabBarItemButton)
public:
    using Button::Button;
    Rect imageRect() const override;
    Rect titleRect() const override;
};

// The bar along the bottom of every source of the library. It keeps the
// kit bar's place and colours but shows its own buttons, all one width
// (64 pt compact, 80 pt regular), centred as a row, under a 1-pt top border.
// A single tab shows no button. Buttons of items that stay are kept when the
// items change, and move to their new places (over 0.2 s when animated).
// The selected tab's title and image take the bar's tint, the others the
// theme's inactive grey. Main thread only.
class PVMediaTabBar : public TabBar {
    MIXLO_OBJECT(PVMediaTabBar)
public:
    PVMediaTabBar();
    explicit PVMediaTabBar(const Rect& frame);

    const std::vector<Ref<TabBarItem>>& items() const { return internalItems_; }
    void setItems(std::vector<Ref<TabBarItem>> items, bool animated = false);
    // The same item again changes nothing. Held weakly: the controller owns its items.
    TabBarItem* selectedItem() const { return selected_.lock().get(); }
    void setSelectedItem(TabBarItem* item);
    const std::vector<Ref<PVMediaTabBarItemButton>>& itemButtons() const { return itemButtons_; }

    // Not retained.
    void setDelegate(PVMediaTabBarDelegate* delegate) { delegate_ = delegate; }
    bool isFullScreen() const { return fullScreen_; }
    // Titles grow to 12 pt at the next appearance refresh.
    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    // Styled by name from the library's theme ("barStyle", "borderColor"),
    // again at every theme change.
    const std::optional<std::string>& themeStyleName() const { return style_.name(); }
    void setThemeStyleName(std::optional<std::string> name);
    // 0 light, 1 dark.
    std::int64_t barStyle() const { return barStyle_; }
    void setBarStyle(std::int64_t style);
    Ref<Color> borderColor() const { return border_->backgroundColor(); }
    void setBorderColor(Ref<Color> color);

    double tabWidth() const;
    // The window's interface orientation is a landscape one.
    bool isLandscape() const;

    void updateItemButtonsAppearance();
    void updateItemButtonsSelectionState();

    void layoutSubviews() override { layoutSubviews(false); }
    void layoutSubviews(bool animated);
    void willMoveToWindow(Window* window) override;
    void draw(cairo_t* cr, const Rect& rect) override { View::draw(cr, rect); }

private:
    void itemButtonSelected(PVMediaTabBarItemButton& button);

    std::vector<Ref<TabBarItem>> internalItems_;
    std::vector<Ref<PVMediaTabBarItemButton>> itemButtons_;
    WeakRef<TabBarItem> selected_;
    PVMediaTabBarDelegate* delegate_ = nullptr;
    Ref<View> border_;
    bool fullScreen_ = false;
    std::int64_t barStyle_ = 0;
    ThemeStyle style_{kPVMediaLibraryThemeSource};
};

}  // namespace mixlo
