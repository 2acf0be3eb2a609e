// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTAutomixQueueViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelBackend.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

namespace {
using C = MXTAutomixQueueViewController;

Ref<Object> shared(const char* className) {
    return QOSingletonController::shared().sharedInstanceForClassWithName(className);
}

std::vector<IndexPath> rowsOf(const std::vector<std::size_t>& indexes) {
    std::vector<IndexPath> rows;
    for (std::size_t index : indexes) rows.push_back({0, static_cast<int>(index)});
    return rows;
}

Ref<Button> toolbarButton(const std::string& title, std::function<void()> action) {
    auto button = make<Button>(Rect{0, 0, 72, C::kToolbarHeight});
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(defaultControlTint(), ControlStateNormal);
    button->addTarget(
        nullptr, [action = std::move(action)](Control&) { action(); }, ControlEventTouchUpInside);
    return button;
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTAutomixQueueViewController, ViewController) { builder.mainThreadOnly(); }

MXTAutomixQueueViewController::MXTAutomixQueueViewController() {
    WeakRef<C> weak(this);
    resignActive_ = NotificationCenter::defaultCenter().addObserver(kApplicationWillResignActiveNotification, nullptr,
                                                                    [weak](const Notification&) {
                                                                        if (Ref<C> self = weak.lock())
                                                                            self->applicationWillResignActive();
                                                                    });
}

MXTAutomixQueueViewController::~MXTAutomixQueueViewController() = default;

PVMediaQueueDataSource* C::queue() const {
    return dynamic_cast<PVMediaQueueDataSource*>(shared("QOQueueController").get());
}

AutomixPanelBackend* C::automix() const {
    return dynamic_cast<AutomixPanelBackend*>(shared("QOAutomixController").get());
}

TableView& C::tableView() {
    view();
    return *table_;
}

void C::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(Color::white(1));
    table_ = make<TableView>(Rect{0, 0, 320, 480 - kToolbarHeight}, TableViewStyle::Plain);
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->setBackgroundColor(Color::white(1));
    table_->setDataSource(this);
    table_->setDelegate(this);
    root->addSubview(table_);
    toolbar_ = make<View>(Rect{0, 480 - kToolbarHeight, 320, kToolbarHeight});
    toolbar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    toolbar_->setBackgroundColor(Color::white(0.97));
    root->addSubview(toolbar_);
    setView(root);
}

void C::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("Automix Queue"));
    WeakRef<C> weak(this);
    auto call = [weak](void (C::*action)()) {
        return [weak, action] {
            if (Ref<C> self = weak.lock()) ((*self).*action)();
        };
    };
    editButton_ = toolbarButton(localizedString("Edit"), call(&C::a_toggleEditing));
    doneButton_ = toolbarButton(localizedString("Done"), call(&C::a_toggleEditing));
    addButton_ = toolbarButton("+", call(&C::a_add));
    addButton_->setTitleFont(Font::systemFont(26));
    clearButton_ = toolbarButton(localizedString("Clear"), call(&C::a_removeAll));
    countLabel_ = make<Label>(Rect{0, 0, 120, kToolbarHeight});
    countLabel_->setText("Item Count");
    countLabel_->setTextAlignment(TextAlignment::Center);
    countLabel_->setTextColor(Color::white(0));
    countLabel_->setFont(Font::systemFont(17));
    updateToolbar();
}

void C::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    WeakRef<C> weak(this);
    if (Ref<Object> object = shared("QOQueueController"))
        tracksObservation_ = object->observe("tracks", ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (Ref<C> self = weak.lock()) self->queueChanged(change);
        });
    updateStatusBarHiddenState(*this, 3);
}

void C::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    tracksObservation_ = nullptr;
}

void C::queueChanged(const Change& change) {
    if (ignoreQueueChange_ || !isViewLoaded()) return;
    switch (change.kind) {
    case ChangeKind::Insertion:
        table_->insertRows(rowsOf(change.indexes), TableViewRowAnimation::Automatic);
        break;
    case ChangeKind::Removal:
        table_->deleteRows(rowsOf(change.indexes), TableViewRowAnimation::Automatic);
        break;
    default:
        table_->reloadData();
        break;
    }
    updateToolbar();
}

void C::setEditing(bool on, bool animated) {
    editing_ = on;
    if (isViewLoaded()) table_->setEditing(on, animated);
    updateToolbar();
}

std::vector<Button*> C::toolbarButtons() const {
    std::vector<Button*> buttons;
    if (!toolbar_) return buttons;
    for (const Ref<View>& view : toolbar_->subviews())
        if (auto* button = dynamic_cast<Button*>(view.get())) buttons.push_back(button);
    return buttons;
}

void C::updateToolbar() {
    if (!toolbar_) return;
    const std::uint64_t count = queue() ? queue()->queuedTracks().size() : 0;
    countLabel_->setText(automixSongCountText(count));
    const auto items = automixQueueToolbar(editing_, count);
    const std::vector<Ref<View>> shown = toolbar_->subviews();
    for (const Ref<View>& view : shown) view->removeFromSuperview();
    // Fixed items at their natural width, the flexible spaces share what is left.
    double fixed = 0;
    int flexible = 0;
    auto viewFor = [&](QueueToolbarItem item) -> View* {
        switch (item) {
        case QueueToolbarItem::Edit:
            return editButton_.get();
        case QueueToolbarItem::Done:
            return doneButton_.get();
        case QueueToolbarItem::Count:
            return countLabel_.get();
        case QueueToolbarItem::Add:
            return addButton_.get();
        case QueueToolbarItem::Clear:
            return clearButton_.get();
        case QueueToolbarItem::FlexibleSpace:
            return nullptr;
        }
        return nullptr;
    };
    for (QueueToolbarItem item : items) {
        if (View* view = viewFor(item))
            fixed += view->frame().size.width;
        else
            ++flexible;
    }
    const double width = toolbar_->bounds().size.width;
    const double space = flexible > 0 ? std::max(0.0, (width - fixed) / flexible) : 0.0;
    double x = 0;
    for (QueueToolbarItem item : items) {
        View* view = viewFor(item);
        if (!view) {
            x += space;
            continue;
        }
        Rect frame = view->frame();
        frame.origin = {x, 0};
        view->setFrame(frame);
        toolbar_->addSubview(Ref<View>(view));
        x += frame.size.width;
    }
}

void C::a_add() {
    if (Window* window = view()->window())
        if (View* responder = window->firstResponder()) responder->resignFirstResponder();
    picker_ = make<MediaPickerController>();
    picker_->setDelegate(this);
    auto stack = make<NavigationController>(picker_);
    stack->setPreferredContentSize(view()->bounds().size);
    pickerStack_ = stack;
    presentViewController(stack, true);
}

void C::a_removeAll() {
    if (PVMediaQueueDataSource* q = queue()) q->clear();
    setEditing(false, true);
}

void C::a_toggleEditing() { setEditing(!editing_, true); }

void C::applicationWillResignActive() {
    if (pickerStack_ && presentedViewController() == pickerStack_.get()) dismissViewControllerAnimated(false);
}

void C::mediaPickerDidPickMediaItems(MediaPickerController&, const std::vector<Ref<MusicItem>>& items) {
    Ref<C> keep(this);
    dismissViewControllerAnimated(true);
    pickerStack_ = nullptr;
    picker_ = nullptr;
    Array picked;
    for (const Ref<MusicItem>& item : items) picked.emplace_back(item);
    if (AutomixPanelBackend* a = automix()) a->appendMusicItemsToQueue(picked);
}

void C::mediaPickerDidCancel(MediaPickerController&) {
    Ref<C> keep(this);
    dismissViewControllerAnimated(true);
    pickerStack_ = nullptr;
    picker_ = nullptr;
}

int C::numberOfRows(TableView&, int) {
    PVMediaQueueDataSource* q = queue();
    return q ? static_cast<int>(q->queuedTracks().size()) : 0;
}

Ref<TableViewCell> C::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
        cell->setBackgroundColor(Color::white(1));
        if (Label* detail = cell->detailTextLabel()) detail->setTextColor(Color::hsb(220.0 / 360.0, 0.1, 0.5));
        cell->separatorView().setBackgroundColor(Color::white(0.945));
    }
    PVMediaQueueDataSource* q = queue();
    const auto tracks = q ? q->queuedTracks() : std::vector<Ref<Object>>{};
    if (path.row < 0 || path.row >= static_cast<int>(tracks.size())) return cell;
    const Ref<Object>& track = tracks[static_cast<std::size_t>(path.row)];
    cell->textLabel().setText(track->valueForKey("name").stringValue());
    if (Label* detail = cell->detailTextLabel()) detail->setText(track->valueForKey("artist").stringValue());
    Ref<Image> art = track->valueForKey("smallArtworkImage").objectAs<Image>();
    cell->imageView().setImage(art ? art : Image::named("default-artwork"));
    return cell;
}

void C::commitDelete(TableView&, IndexPath path) {
    if (PVMediaQueueDataSource* q = queue()) q->removeObjectFromTracksAtIndex(static_cast<std::size_t>(path.row));
}

void C::moveRow(TableView&, IndexPath from, IndexPath to) {
    PVMediaQueueDataSource* q = queue();
    if (!q) return;
    // The table shows the move already: the queue's notice must not move the row again.
    ignoreQueueChange_ = true;
    q->moveTrackAtIndex(static_cast<std::size_t>(from.row), static_cast<std::size_t>(to.row));
    ignoreQueueChange_ = false;
}

void C::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    AutomixPanelBackend* a = automix();
    if (!a) return;
    Ref<C> keep(this);
    if (a->loadQueueEntryOnInactiveDeck(static_cast<std::size_t>(path.row))) dismissAnimated(*this);
}

}  // namespace mixlo
