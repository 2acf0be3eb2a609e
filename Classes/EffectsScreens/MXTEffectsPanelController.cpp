// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/Effects/Catalogue/FXPanelRules.h"
#include "Classes/EffectsScreens/MXTEffectTableViewCell.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/Turntable.h"
#include "Classes/ScreenSupport/QOTLocalizer.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "Cell";

template <class T>
auto outlet(Ref<T> MXTEffectsPanelController::*member) {
    return [member](MXTEffectsPanelController& c, const Value& v) { c.*member = v.objectAs<T>(); };
}
}  // namespace

// The interface file's outlets are set by name as the file loads.
MIXLO_DEFINE_CLASS(MXTEffectsPanelController, ViewController) {
    using C = MXTEffectsPanelController;
    builder.mainThreadOnly()
        .property(
            "tableView", [](C& c) { return Value(c.tableView_); }, outlet(&C::tableView_))
        .property(
            "footerView", [](C& c) { return Value(c.footerView_); }, outlet(&C::footerView_))
        .property(
            "favoritesPlaceholderView", [](C& c) { return Value(c.favoritesPlaceholderView_); },
            outlet(&C::favoritesPlaceholderView_))
        .property(
            "fxSectionSegmentedControl", [](C& c) { return Value(c.fxSectionSegmentedControl_); },
            outlet(&C::fxSectionSegmentedControl_))
        .property(
            "parameterSlider", [](C& c) { return Value(c.parameterSlider_); }, outlet(&C::parameterSlider_))
        .property(
            "wetDrySlider", [](C& c) { return Value(c.wetDrySlider_); }, outlet(&C::wetDrySlider_))
        .property(
            "showParameters", [](C& c) { return Value(c.showParameters()); },
            [](C& c, const Value& v) { c.setShowParameters(v.boolValue()); });
}

MXTEffectsPanelController::MXTEffectsPanelController(Ref<FX> fx, Ref<Turntable> turntable)
    : ViewController("MXTEffectsPanelController"), fx_(std::move(fx)), turntable_(std::move(turntable)) {
    WeakRef<MXTEffectsPanelController> weak(this);
    registerAction("a_sectionDidChange", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_sectionDidChange(sender);
    });
    registerAction("a_fxParameterValueChanged", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_fxParameterValueChanged(sender);
    });
    registerAction("a_fxWetDryValueChanged", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_fxWetDryValueChanged(sender);
    });
}

MXTEffectsPanelController::~MXTEffectsPanelController() {
    for (const Ref<Observation>& o : observations_) o->invalidate();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

bool MXTEffectsPanelController::hideVisualEffects() const {
    const int slot = fx_ == turntable_->fx3() ? 3 : 1;
    return fxPanelHidesVisualEffects(slot, turntable_->turntableNumber());
}

Array MXTEffectsPanelController::fxPacks() const {
    return fxPanelPacks(FXPackManager::sharedInstance(), selectedSection_);
}

int MXTEffectsPanelController::sectionSegmentedControlIndexForSection(int section) const {
    return fxPanelSegmentForSection(section, hideVisualEffects());
}

int MXTEffectsPanelController::sectionForSectionSegementedControlIndex(int index) const {
    return fxPanelSectionForSegment(index, hideVisualEffects());
}

Array MXTEffectsPanelController::rowTypes(int section) const {
    return fxPanelRowTypes(FXPackManager::sharedInstance(), selectedSection_, section);
}

void MXTEffectsPanelController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("FX Packs"));
    WeakRef<MXTEffectsPanelController> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) dismissAnimated(*self);
    }));
    // Editing: stars set and cleared without a tap on a row choosing it and closing the panel.
    navigationItem().setRightBarButtonItem(make<BarButtonItem>(localizedString("Edit"), [weak] {
        if (auto self = weak.lock(); self && self->tableView_) self->setEditing(!self->tableView_->isEditing(), true);
    }));
    if (tableView_) {
        tableView_->registerCell(kCellIdentifier, [weak]() -> Ref<TableViewCell> {
            auto cell = make<MXTEffectTableViewCell>();
            cell->favouriteButton().addTarget(
                nullptr,
                [weak](Control& sender) {
                    if (auto self = weak.lock()) self->a_favouriteFX(static_cast<Button&>(sender));
                },
                ControlEventTouchUpInside);
            return cell;
        });
        tableView_->setDataSource(this);
        tableView_->setDelegate(this);
    }
    const Ref<Image> knob = Image::named("fx-knob-light");
    for (Slider* slider : {parameterSlider_.get(), wetDrySlider_.get()})
        if (slider) configureWithKnobImageInactive(*slider, knob, nullptr, true);
    setShowParameters(false);
    if (fxSectionSegmentedControl_) {
        // The third slot offers the packs and the favourites only.
        if (hideVisualEffects())
            while (fxSectionSegmentedControl_->numberOfSegments() > 2) fxSectionSegmentedControl_->removeSegment(1);
        fxSectionSegmentedControl_->setSelectedSegmentIndex(sectionSegmentedControlIndexForSection(selectedSection_));
    }
    // The interface file writes the placeholder's texts as string-table keys.
    if (favoritesPlaceholderView_) QOTLocalizer::localizeContentView(*favoritesPlaceholderView_);
    updatePlaceholderState();
    observations_.push_back(fx_->observe("type", ObservingNew, [weak](const Change&) {
        if (auto self = weak.lock(); self && self->tableView_) self->tableView_->reloadData();
    }));
    observations_.push_back(fx_->observe("parameterValue", ObservingNew | ObservingInitial, [weak](const Change& c) {
        if (auto self = weak.lock(); self && self->parameterSlider_)
            self->parameterSlider_->setValue(c.newValue.doubleValue());
    }));
    observations_.push_back(fx_->observe("wetDryValue", ObservingNew | ObservingInitial, [weak](const Change& c) {
        if (auto self = weak.lock(); self && self->wetDrySlider_)
            self->wetDrySlider_->setValue(c.newValue.doubleValue());
    }));
}

void MXTEffectsPanelController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    showCurrentFX();
}

void MXTEffectsPanelController::setSelectedSection(int section) {
    selectedSection_ = section;
    if (!isViewLoaded()) return;
    setEditing(false, false);
    updatePlaceholderState();
}

bool MXTEffectsPanelController::showParameters() const { return footerView_ && !footerView_->isHidden(); }

void MXTEffectsPanelController::setShowParameters(bool show) {
    view();
    if (footerView_) footerView_->setHidden(!show);
    layoutTable();
}

// The table reaches the view's bottom, or the footer's top while that shows.
void MXTEffectsPanelController::layoutTable() {
    if (!tableView_) return;
    Rect frame = tableView_->frame();
    const double bottom = view()->bounds().maxY() - (showParameters() ? footerView_->frame().size.height : 0.0);
    frame.size.height = std::max(0.0, bottom - frame.origin.y);
    tableView_->setFrame(frame);
    if (favoritesPlaceholderView_) favoritesPlaceholderView_->setFrame(frame);
}

void MXTEffectsPanelController::setEditing(bool editing, bool animated) {
    if (tableView_) tableView_->setEditing(editing, animated);
    if (BarButtonItem* edit = navigationItem().rightBarButtonItem())
        edit->setTitle(localizedString(editing ? "Done" : "Edit"));
}

void MXTEffectsPanelController::updatePlaceholderState() {
    const bool empty = selectedSection_ == kFXPanelFavoritesSection && rowTypes(0).empty();
    if (favoritesPlaceholderView_) favoritesPlaceholderView_->setHidden(!empty);
    if (tableView_) tableView_->setHidden(empty);
    if (BarButtonItem* edit = navigationItem().rightBarButtonItem()) edit->setEnabled(!empty);
    if (empty || !tableView_) return;
    tableView_->reloadData();
    showCurrentFX();
}

void MXTEffectsPanelController::showCurrentFX() {
    if (!tableView_) return;
    if (auto at = fxPanelCurrentRow(FXPackManager::sharedInstance(), *fx_, selectedSection_))
        tableView_->scrollToRow({at->first, at->second}, TableViewScrollPosition::Top, false);
}

void MXTEffectsPanelController::a_sectionDidChange(Control& sender) {
    if (auto* segments = dynamic_cast<SegmentedControl*>(&sender))
        setSelectedSection(sectionForSectionSegementedControlIndex(static_cast<int>(segments->selectedSegmentIndex())));
}

void MXTEffectsPanelController::a_favouriteFX(Button& sender) {
    if (!tableView_) return;
    const Point centre = sender.convertPoint({sender.bounds().midX(), sender.bounds().midY()}, tableView_.get());
    const std::optional<IndexPath> path = tableView_->indexPathForRowAtPoint(centre);
    if (!path) return;
    const Array types = rowTypes(path->section);
    if (path->row >= static_cast<int>(types.size())) return;
    const Value type = types[static_cast<std::size_t>(path->row)];
    FXPackManager& manager = FXPackManager::sharedInstance();
    if (selectedSection_ != kFXPanelFavoritesSection) {
        sender.setSelected(fxPanelToggleFavorite(manager, type));
        return;
    }
    manager.removeFavoriteType(type);
    tableView_->deleteRows({*path}, TableViewRowAnimation::Automatic);
    updatePlaceholderState();
    if (rowTypes(0).empty()) setEditing(false, true);
}

void MXTEffectsPanelController::a_fxParameterValueChanged(Control& sender) {
    if (auto* slider = dynamic_cast<Slider*>(&sender)) fx_->setParameterValue(static_cast<float>(slider->value()));
}

void MXTEffectsPanelController::a_fxWetDryValueChanged(Control& sender) {
    if (auto* slider = dynamic_cast<Slider*>(&sender)) fx_->setWetDryValue(static_cast<float>(slider->value()));
}

int MXTEffectsPanelController::numberOfSections(TableView&) {
    return selectedSection_ == kFXPanelFavoritesSection ? 1 : static_cast<int>(fxPacks().size());
}

int MXTEffectsPanelController::numberOfRows(TableView&, int section) {
    return static_cast<int>(rowTypes(section).size());
}

Ref<TableViewCell> MXTEffectsPanelController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> made = table.dequeueReusableCell(kCellIdentifier);
    auto* cell = dynamic_cast<MXTEffectTableViewCell*>(made.get());
    if (!cell) return made;
    const Array types = rowTypes(path.section);
    const Value type = path.row < static_cast<int>(types.size()) ? types[static_cast<std::size_t>(path.row)] : Value();
    static const Ref<ValueTransformer> names = ValueTransformer::valueTransformerForName("FXNameTransformer");
    cell->textLabel().setText(names ? names->transformedValue(type).stringValue() : type.stringValue());
    cell->setAccessoryType(type == fx_->type() ? TableViewCellAccessory::Checkmark : TableViewCellAccessory::None);
    cell->favouriteButton().setSelected(selectedSection_ == kFXPanelFavoritesSection ||
                                        fxPanelIsFavorite(FXPackManager::sharedInstance(), type));
    return made;
}

Ref<View> MXTEffectsPanelController::viewForHeader(TableView&, int section) {
    if (selectedSection_ == kFXPanelFavoritesSection) return nullptr;
    const Array packs = fxPacks();
    if (section < 0 || section >= static_cast<int>(packs.size())) return nullptr;
    Ref<FXPack> pack = packs[static_cast<std::size_t>(section)].objectAs<FXPack>();
    auto header = make<MXTEffectsPanelBuiltInSectionHeaderView>();
    header->titleLabel().setText(pack->name());
    header->iconView().setImage(Image::named(pack->iconName() + "-medium"));
    return header;
}

double MXTEffectsPanelController::heightForHeader(TableView&, int) {
    return selectedSection_ == kFXPanelFavoritesSection ? 0.0 : MXTEffectsPanelBuiltInSectionHeaderView::kHeight;
}

void MXTEffectsPanelController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const Array types = rowTypes(path.section);
    if (path.row >= static_cast<int>(types.size())) return;
    fxPanelChoose(*fx_, types[static_cast<std::size_t>(path.row)], selectedSection_ == kFXPanelFavoritesSection);
    dismissAnimated(*this);
}

}  // namespace mixlo
