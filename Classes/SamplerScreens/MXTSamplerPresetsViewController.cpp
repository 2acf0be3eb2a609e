// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SamplerScreens/MXTSamplerPresetsViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"
#include "Classes/ScreenSupport/PanelButtonStyle.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewChange.h"

namespace mixlo {

namespace {
using C = MXTSamplerPresetsViewController;
constexpr const char* kCellIdentifier = "Cell";
// How long the row of a preset just saved stays highlighted.
constexpr double kSavedFlash = 0.3;
constexpr double kSegmentWidth = 100;
}  // namespace

MIXLO_DEFINE_CLASS(MXTSamplerPresetsViewController, ViewController) {
    builder.mainThreadOnly().property(
        "tableView", [](C& c) { return Value(static_cast<Object*>(c.tableView_.get())); },
        [](C& c, const Value& v) { c.tableView_ = v.objectAs<TableView>(); });
}

MXTSamplerPresetsViewController::MXTSamplerPresetsViewController() {
    WeakRef<C> weak(this);
    registerAction("a_savePreset", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_savePreset(sender);
    });
}

MXTSamplerPresetsViewController::~MXTSamplerPresetsViewController() {
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

SegmentedControl& MXTSamplerPresetsViewController::collectionSelectionControl() {
    if (!collectionSelectionControl_) {
        auto control = make<SegmentedControl>();
        control->setTitles({localizedString("Sample Presets"), localizedString("My Presets")});
        // Equal segments, each wide enough for its title.
        control->setFrame({0, 0, 2 * kSegmentWidth, SegmentedControl::kHeight});
        WeakRef<C> weak(this);
        control->addTarget(
            nullptr,
            [weak](Control& sender) {
                if (auto self = weak.lock()) self->changeCollection(sender);
            },
            ControlEventValueChanged);
        collectionSelectionControl_ = control;
    }
    return *collectionSelectionControl_;
}

void MXTSamplerPresetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (tableView_) {
        tableView_->setDataSource(this);
        tableView_->setDelegate(this);
    }
    navigationItem().setTitleView(Ref<View>(&collectionSelectionControl()));
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) dismissAnimated(*self);
    }));
    if (auto* save = dynamic_cast<Button*>(view()->viewWithTag(kSaveButtonTag)))
        stylePanelButton(*save, view()->tintColor());
    const DeviceProfile& device = DeviceProfile::current();
    setPreferredContentSize({device.iPadPro() ? 400.0 : 320.0, 460});
}

void MXTSamplerPresetsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!presetCollection_) {
        const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
        if (!collections.empty()) setPresetCollection(collections.front());
    }
    if (tableView_) tableView_->reloadData();
}

void MXTSamplerPresetsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (tableView_) tableView_->setEditing(false, false);
}

void MXTSamplerPresetsViewController::setPresetCollection(Ref<QOSamplerPresetCollection> collection) {
    if (collection == presetCollection_) return;
    if (tableView_) tableView_->setEditing(false, false);
    presetsObservation_ = nullptr;
    presetCollection_ = std::move(collection);
    if (presetCollection_) {
        WeakRef<C> weak(this);
        presetsObservation_ = presetCollection_->observe("presets", ObservingNone, [weak](const Change& change) {
            if (auto self = weak.lock()) self->presetsChanged(change);
        });
    }
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    const auto found = std::find(collections.begin(), collections.end(), presetCollection_);
    SegmentedControl& control = collectionSelectionControl();
    control.setSelectedSegmentIndex(found != collections.end()
                                        ? found - collections.begin()
                                        : static_cast<std::int64_t>(control.numberOfSegments()) - 1);
    if (tableView_) tableView_->reloadData();
}

void MXTSamplerPresetsViewController::changeCollection(Control&) {
    SegmentedControl& control = collectionSelectionControl();
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    const std::int64_t index = control.selectedSegmentIndex();
    setPresetCollection(index >= 0 && static_cast<std::size_t>(index) < collections.size()
                            ? collections[static_cast<std::size_t>(index)]
                            : nullptr);
    navigationItem().setTitle(index >= 0 ? control.titleForSegment(static_cast<std::size_t>(index)) : "");
}

void MXTSamplerPresetsViewController::a_savePreset(Control&) {
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    const auto user = std::find_if(collections.begin(), collections.end(),
                                   [](const Ref<QOSamplerPresetCollection>& c) { return !c->isBuiltIn(); });
    if (user == collections.end()) return;
    setPresetCollection(*user);
    Ref<QOSamplerPreset> preset = (*user)->addPresetWithCurrentConfiguration();
    if (!preset || !tableView_) return;
    const auto& presets = (*user)->enabledPresets();
    const auto at = std::find(presets.begin(), presets.end(), preset);
    if (at == presets.end()) return;
    const IndexPath path{0, static_cast<int>(at - presets.begin())};
    tableView_->selectRow(path, true, TableViewScrollPosition::None);
    tableView_->scrollToRow(path, TableViewScrollPosition::None, true);
    WeakRef<TableView> table(tableView_.get());
    RunLoop::main().performAfterDelay(kSavedFlash, [table, path] {
        if (auto t = table.lock()) t->deselectRow(path, true);
    });
}

Ref<QOSamplerPreset> MXTSamplerPresetsViewController::presetAt(IndexPath path) {
    if (!presetCollection_) return nullptr;
    const auto& presets = presetCollection_->enabledPresets();
    return path.row >= 0 && static_cast<std::size_t>(path.row) < presets.size() ? presets[path.row] : nullptr;
}

void MXTSamplerPresetsViewController::presetsChanged(const Change& change) {
    if (tableView_) followChange(*tableView_, change);
}

int MXTSamplerPresetsViewController::numberOfRows(TableView&, int) {
    return presetCollection_ ? static_cast<int>(presetCollection_->enabledPresets().size()) : 0;
}

Ref<TableViewCell> MXTSamplerPresetsViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(Color::white(1));
    Ref<QOSamplerPreset> preset = presetAt(path);
    if (!preset) return cell;
    if (Ref<AttributedString> styled = preset->attributedName())
        cell->textLabel().setAttributedText(styled);
    else
        cell->textLabel().setText(preset->name());
    const Value& imageName = preset->imageName();
    cell->imageView().setImage(imageName.isString() ? Image::named(imageName.stringValue()) : nullptr);
    cell->setAccessoryType(presetCollection_->isBuiltIn() ? TableViewCellAccessory::None
                                                          : TableViewCellAccessory::DetailButton);
    return cell;
}

bool MXTSamplerPresetsViewController::canEditRow(TableView&, IndexPath) {
    return presetCollection_ && !presetCollection_->isBuiltIn();
}

void MXTSamplerPresetsViewController::commitDelete(TableView&, IndexPath path) {
    // The row goes through the collection's change notice.
    if (Ref<QOSamplerPreset> preset = presetAt(path)) preset->deleteItem();
}

void MXTSamplerPresetsViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (Ref<QOSamplerPreset> preset = presetAt(path)) preset->applyToSampler();
    dismissAnimated(*this);
}

void MXTSamplerPresetsViewController::accessoryButtonTapped(TableView&, IndexPath path) {
    Ref<QOSamplerPreset> preset = presetAt(path);
    if (!preset || !navigationController()) return;
    navigationController()->pushViewController(make<MXTLibraryItemEditViewController>(preset), true);
}

}  // namespace mixlo
