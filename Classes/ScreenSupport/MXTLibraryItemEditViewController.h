// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/entry/TextField.h"

namespace mixlo {

class Control;

// Renames, loads and deletes one of the application's own library items
// (a sampler preset, a sample, a recording). The name commits when the field
// loses its focus, Return included; a name the item refuses puts its own back.
// Load shows only for items that can be loaded and closes the screen when it
// worked; delete asks first and then leaves the screen. Main thread only.
class MXTLibraryItemEditViewController : public ViewController {
    MIXLO_OBJECT(MXTLibraryItemEditViewController)
public:
    static constexpr int kDeleteButtonTag = 1;
    static constexpr double kMinimumPopoverHeight = 220;

    // `Item` is an object that is a library item, titled by its kind's localized name.
    template <class Item>
    explicit MXTLibraryItemEditViewController(const Ref<Item>& item)
        : MXTLibraryItemEditViewController(Ref<Object>(item), *item, Item::localizedClassName()) {}
    MXTLibraryItemEditViewController(Ref<Object> owner, QOLibraryItem& item, std::string kindName);
    ~MXTLibraryItemEditViewController() override;

    QOLibraryItem& libraryItem() const { return *item_; }
    TextField* nameTextField() const { return nameTextField_.get(); }
    View* bottomView() const { return bottomView_.get(); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void updateNameField();
    void a_nameChanged(Control& sender);
    void a_load();
    void a_delete(Control& sender);

protected:
    virtual void deleteLibraryItem();

private:
    Ref<Object> owner_;  // keeps the item alive
    QOLibraryItem* item_;
    std::string kindName_;
    Ref<TextField> nameTextField_;
    Ref<View> bottomView_;
};

}  // namespace mixlo
