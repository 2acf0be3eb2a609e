// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/containers/TabBarController.h"

namespace mixlo::gallery {

class GalleryContent;

// Every widget of the kit on one tab bar, a tab per family: the layout comes
// from an interface file whose root holds one page per tab (its
// accessibility label is the tab's title); this class adds what a file
// cannot say: the data behind the lists, drawn thumbs and glyphs, the
// overlays the buttons show and the gesture pad's recognizers. Main thread only.
class Gallery : public TabBarController {
public:
    // The gallery of the file at `path`; null with the loader's error.
    static Ref<Gallery> load(const std::string& path, Ref<Error>* error = nullptr);
    Gallery();
    ~Gallery() override;

    // A widget by its id in the file, null when there is none or it is not a T.
    template <class T = View>
    T* widget(std::string_view id) const {
        auto it = widgets_.objects.find(id);
        return it == widgets_.objects.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // What the gesture pad recognised last, as its label shows it.
    std::string recognised() const;

    PopoverController* popover() const { return popover_.get(); }

private:
    void registerActions();
    void showAlert();
    void showActionSheet(View& source);
    void showPopover(View& source);
    void showExportMenu(View& source);
    void pushPage();
    void showEditMenu(View& source);
    void showPickerSheet(View& source);
    void decorate();  // what the decoration page's views are filled with
    void tell(const std::string& outcome);

    LoadedInterface widgets_;
    std::unique_ptr<GalleryContent> content_;
    Ref<PopoverController> popover_;
    Ref<View> menuTarget_;  // the edit menu's first responder
    WeakRef<NavigationController> overlayStack_;
};

}  // namespace mixlo::gallery
