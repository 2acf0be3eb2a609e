// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SamplerScreens/MXTSampleLibraryViewController.h"

#include <algorithm>
#include <filesystem>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/Samples/SampleLibraryActions.h"
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"
#include "Classes/Widgets/MXTAudioItemCell.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewChange.h"

namespace mixlo {

namespace {
using C = MXTSampleLibraryViewController;
constexpr const char* kCollectionCell = "CollectionCell";
constexpr const char* kSampleCell = "SampleCell";
constexpr double kSegmentWidth = 100;

// The pad's sound as a file path, or empty.
std::string padPath(const SamplePlayer& pad) {
    const Value url = pad.fileURL();
    return url.isNilOrNull() ? std::string() : url.urlValue().path();
}

// Whether the pad holds the sample's file, however the two paths spell its folder.
bool holds(const SamplePlayer& pad, const QOSample& sample) {
    const std::string path = padPath(pad);
    if (path.empty()) return false;
    std::error_code ec;
    return path == sample.path() || std::filesystem::equivalent(path, sample.path(), ec);
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTSampleLibraryViewController, ViewController) {
    builder.mainThreadOnly()
        .property("playerNumber", &C::playerNumber)
        .property("currentCollectionsType", &C::currentCollectionsType)
        .property(
            "tableView", [](C& c) { return Value(static_cast<Object*>(c.tableView_.get())); },
            [](C& c, const Value& v) { c.tableView_ = v.objectAs<TableView>(); });
}

MXTSampleLibraryViewController::MXTSampleLibraryViewController(std::int32_t playerNumber,
                                                               Ref<QOSampleCollection> collection)
    : playerNumber_(playerNumber) {
    WeakRef<C> weak(this);
    const auto action = [weak](void (C::*method)(Control&)) {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock()) ((*self).*method)(sender);
        };
    };
    registerAction("a_changeColor", action(&C::a_changeColor));
    registerAction("a_startRecording", action(&C::a_startRecording));
    registerAction("a_endRecording", action(&C::a_endRecording));
    setCollection(std::move(collection));
}

MXTSampleLibraryViewController::~MXTSampleLibraryViewController() {
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

Ref<SamplePlayer> MXTSampleLibraryViewController::samplePlayer() const {
    return currentModel().sampler()->playerNumber(static_cast<std::size_t>(playerNumber_));
}

QOSampleCollections MXTSampleLibraryViewController::currentCollections() const {
    return QOSampleLibrary::sharedLibrary()
        .enabledCollectionsForType(currentCollectionsType_)
        .value_or(QOSampleCollections());
}

SegmentedControl& MXTSampleLibraryViewController::collectionsTypeSelectionControl() {
    if (!collectionsTypeSelectionControl_) {
        auto control = make<SegmentedControl>();
        control->setTitles({localizedString("Sample Packs"), localizedString("My Samples")});
        control->setFrame({0, 0, 2 * kSegmentWidth, SegmentedControl::kHeight});
        control->setSelectedSegmentIndex(currentCollectionsType_);
        WeakRef<C> weak(this);
        control->addTarget(
            nullptr,
            [weak](Control& sender) {
                auto self = weak.lock();
                auto* segments = dynamic_cast<SegmentedControl*>(&sender);
                if (self && segments)
                    self->setCurrentCollectionsType(static_cast<int>(segments->selectedSegmentIndex()));
            },
            ControlEventValueChanged);
        collectionsTypeSelectionControl_ = control;
    }
    return *collectionsTypeSelectionControl_;
}

void MXTSampleLibraryViewController::setCurrentCollectionsType(std::int32_t type) {
    if (tableView_) tableView_->setEditing(false, false);
    currentCollectionsType_ = type;
    collectionsTypeSelectionControl().setSelectedSegmentIndex(type);
    const QOSampleCollections collections = currentCollections();
    setCollection(collections.size() == 1 ? collections.front() : nullptr);
    if (tableView_) tableView_->reloadData();
}

void MXTSampleLibraryViewController::setCollection(Ref<QOSampleCollection> collection) {
    if (collection != collection_) {
        samplesObservation_ = nullptr;
        collection_ = std::move(collection);
        if (collection_) {
            WeakRef<C> weak(this);
            samplesObservation_ = collection_->observe("samples", ObservingNone, [weak](const Change& change) {
                if (auto self = weak.lock()) self->samplesChanged(change);
            });
        }
    }
    navigationItem().setTitle(collection_ ? collection_->name() : localizedString("Sample Packs"));
}

void MXTSampleLibraryViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (tableView_) {
        tableView_->setDataSource(this);
        tableView_->setDelegate(this);
        WeakRef<C> weak(this);
        tableView_->addGestureRecognizer(make<LongPressGestureRecognizer>([weak](GestureRecognizer& r) {
            auto self = weak.lock();
            auto* press = dynamic_cast<LongPressGestureRecognizer*>(&r);
            if (self && press && r.state() == GestureState::Began) self->handleLongPress(*press);
        }));
    }
    if (!collection_) {
        // The root starts on the kind of the pad's own sound; built-in when it is no known sample.
        const std::string path = padPath(*samplePlayer());
        Ref<QOSample> sample = path.empty() ? nullptr : QOSampleLibrary::sharedLibrary().sampleForPath(path);
        Ref<QOSampleCollection> holder = sample ? sample->collection() : nullptr;
        setCurrentCollectionsType(holder && !holder->isBuiltIn() ? QOSampleLibrary::kUser : QOSampleLibrary::kBuiltIn);
        navigationItem().setTitleView(Ref<View>(&collectionsTypeSelectionControl()));
        WeakRef<C> weak(this);
        navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
            if (auto self = weak.lock()) dismissAnimated(*self);
        }));
    }
    for (Button* button : colorButtons())
        button->setTitle(button->titleForState(ControlStateSelected), ControlStateSelected | ControlStateHighlighted);
    const DeviceProfile& device = DeviceProfile::current();
    setPreferredContentSize(device.iPadPro() ? Size{400, 575} : Size{320, 460});
}

void MXTSampleLibraryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (collection_) collection_->refresh();
    Ref<SamplePlayer> pad = samplePlayer();
    WeakRef<C> weak(this);
    padObservations_.push_back(pad->observe("filePath", ObservingNew, [weak](const Change& change) {
        auto self = weak.lock();
        if (self && !change.newValue.isNilOrNull() && self->tableView_) self->tableView_->reloadData();
    }));
    padObservations_.push_back(
        pad->observe("colorIndex", ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (auto self = weak.lock()) self->showColor(change.newValue.int64Value());
        }));
    if (tableView_) tableView_->reloadData();
    scrollToSelectedSampleAtScrollPosition(TableViewScrollPosition::Middle);
    updateStatusBarHiddenState(*this, 0);
}

void MXTSampleLibraryViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    padObservations_.clear();
}

void MXTSampleLibraryViewController::scrollToSelectedSampleAtScrollPosition(TableViewScrollPosition position) {
    if (!collection_ || !tableView_) return;
    Ref<SamplePlayer> pad = samplePlayer();
    const auto& samples = collection_->samples();
    const auto at =
        std::find_if(samples.begin(), samples.end(), [&](const Ref<QOSample>& s) { return holds(*pad, *s); });
    if (at == samples.end()) return;
    tableView_->scrollToRow({0, static_cast<int>(at - samples.begin())}, position, false);
}

std::vector<Button*> MXTSampleLibraryViewController::colorButtons() {
    std::vector<Button*> buttons;
    View* container = isViewLoaded() ? view()->viewWithTag(kColorContainerTag) : nullptr;
    if (!container) return buttons;
    for (const Ref<View>& sub : container->subviews())
        if (auto* button = dynamic_cast<Button*>(sub.get())) buttons.push_back(button);
    return buttons;
}

void MXTSampleLibraryViewController::showColor(std::int64_t index) {
    for (Button* button : colorButtons()) button->setSelected(button->tag() == index);
}

void MXTSampleLibraryViewController::a_changeColor(Control& sender) { samplePlayer()->setColorIndex(sender.tag()); }

void MXTSampleLibraryViewController::a_startRecording(Control& sender) {
    SampleLibraryActions().startRecording(sender.tag());
}

void MXTSampleLibraryViewController::a_endRecording(Control& sender) {
    Ref<SamplePlayer> pad = samplePlayer();
    SampleLibraryActions().endRecording(sender.tag(), *pad);
    // The root shows the user's samples, where the new one will be listed and checked.
    NavigationController* navigation = navigationController();
    auto* root = navigation ? dynamic_cast<C*>(navigation->viewControllers().front().get()) : this;
    if (!root) return;
    root->setCurrentCollectionsType(QOSampleLibrary::kUser);
    root->scrollToSelectedSampleAtScrollPosition(TableViewScrollPosition::Middle);
    if (root != this) navigation->popToRootViewControllerAnimated(true);
}

void MXTSampleLibraryViewController::samplesChanged(const Change& change) {
    if (tableView_) followChange(*tableView_, change);
}

Ref<QOSample> MXTSampleLibraryViewController::sampleAt(IndexPath path) {
    if (!collection_) return nullptr;
    const auto& samples = collection_->samples();
    return path.row >= 0 && static_cast<std::size_t>(path.row) < samples.size() ? samples[path.row] : nullptr;
}

int MXTSampleLibraryViewController::numberOfRows(TableView&, int) {
    return static_cast<int>(collection_ ? collection_->samples().size() : currentCollections().size());
}

Ref<TableViewCell> MXTSampleLibraryViewController::cellForRow(TableView& table, IndexPath path) {
    if (!collection_) {
        Ref<TableViewCell> cell = table.dequeueReusableCell(kCollectionCell);
        if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kCollectionCell);
        cell->setBackgroundColor(Color::white(1));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        const QOSampleCollections collections = currentCollections();
        if (path.row >= 0 && static_cast<std::size_t>(path.row) < collections.size())
            cell->textLabel().setText(collections[path.row]->name());
        return cell;
    }
    Ref<TableViewCell> reused = table.dequeueReusableCell(kSampleCell);
    Ref<MXTAudioItemCell> cell(dynamic_cast<MXTAudioItemCell*>(reused.get()));
    if (!cell) cell = make<MXTAudioItemCell>(TableViewCellStyle::Default, kSampleCell);
    cell->setBackgroundColor(Color::white(1));
    Ref<QOSample> sample = sampleAt(path);
    cell->setLibraryItem(sample);
    if (!sample) return cell;
    const bool held = holds(*samplePlayer(), *sample);
    cell->textLabel().setText(held ? "\u2713 " + sample->name() : sample->name());
    cell->setAccessoryType(collection_->isBuiltIn() ? TableViewCellAccessory::None
                                                    : TableViewCellAccessory::DetailButton);
    return cell;
}

bool MXTSampleLibraryViewController::canEditRow(TableView&, IndexPath) {
    return collection_ && !collection_->isBuiltIn();
}

void MXTSampleLibraryViewController::commitDelete(TableView&, IndexPath path) {
    // The row goes through the collection's change notice.
    if (Ref<QOSample> sample = sampleAt(path)) SampleLibraryActions().deleteSample(*sample);
}

void MXTSampleLibraryViewController::didSelectRow(TableView& table, IndexPath path) {
    if (!collection_) {
        const QOSampleCollections collections = currentCollections();
        table.deselectRow(path, true);
        if (path.row < 0 || static_cast<std::size_t>(path.row) >= collections.size() || !navigationController()) return;
        navigationController()->pushViewController(make<C>(playerNumber_, collections[path.row]), true);
        return;
    }
    Ref<QOSample> sample = sampleAt(path);
    if (!sample) return;
    Ref<SamplePlayer> pad = samplePlayer();
    if (!holds(*pad, *sample)) pad->setFilePath(Value(storedTextForPath(sample->path())));
    dismissAnimated(*this);
}

void MXTSampleLibraryViewController::accessoryButtonTapped(TableView&, IndexPath path) {
    Ref<QOSample> sample = sampleAt(path);
    if (!sample || !navigationController()) return;
    navigationController()->pushViewController(make<MXTAudioItemEditViewController>(sample), true);
}

void MXTSampleLibraryViewController::handleLongPress(LongPressGestureRecognizer& recognizer) {
    if (!tableView_) return;
    const std::optional<IndexPath> path =
        tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (!path) return;
    auto* cell = dynamic_cast<MXTAudioItemCell*>(tableView_->cellForRow(*path));
    EditMenu& menu = EditMenu::shared();
    if (!cell || menu.isMenuVisible() || !cell->becomeFirstResponder()) return;
    menu.setItems({{localizedString("Copy"), "copy:"}});
    menu.setArrowDirection(EditMenuArrowDefault);
    menu.setTargetRect(cell->bounds().insetBy(kMenuTargetInset, kMenuTargetInset), cell);
    menu.setMenuVisible(true, true);
}

}  // namespace mixlo
