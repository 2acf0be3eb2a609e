// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"

#include <algorithm>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/ScreenSupport/PanelButtonStyle.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

namespace {
using C = MXTLibraryItemEditViewController;
}  // namespace

MIXLO_DEFINE_CLASS(MXTLibraryItemEditViewController, ViewController) {
    builder.mainThreadOnly()
        .property(
            "nameTextField", [](C& c) { return Value(static_cast<Object*>(c.nameTextField_.get())); },
            [](C& c, const Value& v) { c.nameTextField_ = v.objectAs<TextField>(); })
        .property(
            "bottomView", [](C& c) { return Value(static_cast<Object*>(c.bottomView_.get())); },
            [](C& c, const Value& v) { c.bottomView_ = v.objectAs<View>(); });
}

MXTLibraryItemEditViewController::MXTLibraryItemEditViewController(Ref<Object> owner, QOLibraryItem& item,
                                                                   std::string kindName)
    : owner_(std::move(owner)), item_(&item), kindName_(std::move(kindName)) {
    setInterfaceName("MXTLibraryItemEditViewController");
    WeakRef<C> weak(this);
    registerAction("a_nameChanged", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_nameChanged(sender);
    });
    registerAction("a_delete", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_delete(sender);
    });
}

MXTLibraryItemEditViewController::~MXTLibraryItemEditViewController() = default;

void MXTLibraryItemEditViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setTitle(kindName_);
    if (auto* remove = dynamic_cast<Button*>(view()->viewWithTag(kDeleteButtonTag)))
        stylePanelButton(*remove, Color::hsb(5.0 / 360, 0.7, 1.0));
    if (item_->canLoad()) {
        WeakRef<C> weak(this);
        navigationItem().setRightBarButtonItem(make<BarButtonItem>(localizedString("Load"), [weak] {
            if (auto self = weak.lock()) self->a_load();
        }));
    }
    updateNameField();
    const Size size = view()->bounds().size;
    setPreferredContentSize({size.width, std::max(size.height, kMinimumPopoverHeight)});
}

void MXTLibraryItemEditViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (nameTextField_ && nameTextField_->isFirstResponder()) nameTextField_->resignFirstResponder();
}

void MXTLibraryItemEditViewController::updateNameField() {
    if (nameTextField_) nameTextField_->setText(item_->name());
}

void MXTLibraryItemEditViewController::a_nameChanged(Control&) {
    if (!nameTextField_) return;
    item_->setName(nameTextField_->text());
    updateNameField();
}

void MXTLibraryItemEditViewController::a_load() {
    if (nameTextField_ && nameTextField_->isFirstResponder()) nameTextField_->resignFirstResponder();
    if (item_->load()) dismissAnimated(*this);
}

void MXTLibraryItemEditViewController::a_delete(Control& sender) {
    auto sheet =
        make<AlertController>(localizedString("recordingDeleteAlertTitle"), "", AlertControllerStyle::ActionSheet);
    sheet->addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
    WeakRef<C> weak(this);
    sheet->addAction(make<AlertAction>(localizedString("Delete"), AlertActionStyle::Destructive, [weak](AlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        self->deleteLibraryItem();
        if (NavigationController* navigation = self->navigationController())
            navigation->popViewControllerAnimated(true);
        else
            dismissAnimated(*self);
    }));
    sheet->setSourceRect(sender.bounds(), &sender);
    presentViewController(sheet, true);
}

void MXTLibraryItemEditViewController::deleteLibraryItem() { item_->deleteItem(); }

}  // namespace mixlo
