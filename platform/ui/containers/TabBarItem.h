// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Image.h"

namespace mixlo {

class ViewController;

// What a tab bar shows for one tab: a title, an image (another one while
// selected, when set) and a badge (none when empty). The bar showing it
// hears of every change. Main thread only.
class TabBarItem : public Object {
    MIXLO_OBJECT(TabBarItem)
public:
    TabBarItem() = default;
    TabBarItem(std::string title, Ref<Image> image, Ref<Image> selectedImage = nullptr);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    Ref<Image> image() const { return image_; }
    void setImage(Ref<Image> image);
    Ref<Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(Ref<Image> image);
    // A shorter title for narrow bars that show it in place of the title; empty for none.
    const std::string& shortTitle() const { return shortTitle_; }
    void setShortTitle(std::string title);
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(std::string badge);
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() {
        if (changed_) changed_();
    }
    std::string title_, shortTitle_, badge_;
    Ref<Image> image_, selectedImage_;
    std::int64_t tag_ = 0;
    std::function<void()> changed_;
};

// The item a tab bar controller shows for `controller`, made on first use
// with the controller's navigation title.
TabBarItem& tabBarItemOf(ViewController& controller);

}  // namespace mixlo
