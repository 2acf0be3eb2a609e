// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTAutomixPanelController.h"

#include <filesystem>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/PanelsScreens/MXTAutomixQueueViewController.h"
#include "Classes/PanelsScreens/MXTSpotifyCollectionPickerController.h"
#include "Classes/PanelsScreens/MXTiTunesCollectionPickerController.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelBackend.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/settings/SettingsPageController.h"

namespace mixlo {

namespace {
using C = MXTAutomixPanelController;
constexpr const char* kAutomixControllerClassName = "QOAutomixController";
constexpr const char* kQueueControllerClassName = "QOQueueController";
constexpr const char* kAppSettingsPageClassName = "QOTAppSettingsViewController";
constexpr const char* kCurrentLibrarySourceKey = "PVMediaLibraryCurrentSource";
constexpr std::int64_t kStreamingLibrarySource = 2;

Ref<Object> shared(const char* className) {
    return QOSingletonController::shared().sharedInstanceForClassWithName(className);
}

UserDefaults& defaults() { return UserDefaults::standard(); }

Ref<Switch> rowSwitch(bool on, Object* target, Control::Action action) {
    auto control = make<Switch>();
    control->setOn(on);
    control->addTarget(target, std::move(action), ControlEventValueChanged);
    return control;
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTAutomixPanelController, TableViewController) {
    builder
        .property(
            "startAutomixButton", [](C& c) { return Value(c.startAutomixButton_); },
            [](C& c, const Value& v) { c.startAutomixButton_ = v.objectAs<Button>(); })
        .property(
            "startAutomixFooterView", [](C& c) { return Value(c.startAutomixFooterView_); },
            [](C& c, const Value& v) { c.startAutomixFooterView_ = v.objectAs<View>(); });
    builder.mainThreadOnly();
}

MXTAutomixPanelController::MXTAutomixPanelController() : TableViewController(TableViewStyle::Grouped) {
    WeakRef<C> weak(this);
    registerAction("a_toggleAutomix", [weak](Control& sender) {
        if (Ref<C> self = weak.lock()) self->a_toggleAutomix(sender);
    });
}

MXTAutomixPanelController::~MXTAutomixPanelController() = default;

Ref<Object> MXTAutomixPanelController::automixObject() const { return shared(kAutomixControllerClassName); }

AutomixPanelBackend* MXTAutomixPanelController::backend() const {
    return dynamic_cast<AutomixPanelBackend*>(automixObject().get());
}

bool MXTAutomixPanelController::isMatchEnabled() const { return defaults().boolForKey(kMXAutomixMatch); }

bool MXTAutomixPanelController::automixRunning() const { return currentModel().automix(); }

bool MXTAutomixPanelController::matchIsLoading() const {
    Ref<Object> automix = automixObject();
    return automix && automix->valueForKey("matchIsLoading").boolValue();
}

std::uint64_t MXTAutomixPanelController::queueCount() const {
    auto* queue = dynamic_cast<PVMediaQueueDataSource*>(shared(kQueueControllerClassName).get());
    return queue ? queue->queuedTracks().size() : 0;
}

std::optional<AutomixPanelRow> MXTAutomixPanelController::rowAt(IndexPath path) const {
    const auto sections = automixPanelSections(isMatchEnabled());
    if (path.section < 0 || path.section >= static_cast<int>(sections.size())) return std::nullopt;
    const auto& rows = sections[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(path.row)];
}

void MXTAutomixPanelController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // The interface file keeps the button's footer inside the table; the table places it.
    if (startAutomixFooterView_) startAutomixFooterView_->removeFromSuperview();
    navigationItem().setTitle(localizedString("Automix"));
    if (Button* button = startAutomixButton_.get()) {
        const EdgeInsets caps{5, 5, 5, 5};
        if (Ref<Image> normal = Image::named("button")) button->setBackgroundImage(normal->resizable(caps), 0);
        if (Ref<Image> pressed = Image::named("button-pressed"))
            button->setBackgroundImage(pressed->resizable(caps), ControlStateHighlighted);
        Ref<Color> tint = view()->tintColor();
        Ref<Color> faded = tint ? tint->withAlpha(0.3) : nullptr;
        button->setTitleColor(tint, ControlStateNormal);
        button->setTitleColor(faded, ControlStateHighlighted);
        button->setTitleColor(tint, ControlStateSelected);
        button->setTitleColor(faded, ControlStateSelected | ControlStateHighlighted);
        button->setTitle(localizedString("Start Automix"), ControlStateNormal);
        button->setTitle(localizedString("Stop Automix"), ControlStateSelected);
        button->setTitle(localizedString("Stop Automix"), ControlStateSelected | ControlStateHighlighted);
    }
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (Ref<C> self = weak.lock()) dismissAnimated(*self);
    }));
    updatePopoverContentSize(*this, tableView());
}

void MXTAutomixPanelController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    observations_.clear();
    WeakRef<C> weak(this);
    observations_.push_back(currentModel().observe("automix", ObservingNew | ObservingInitial, [weak](const Change&) {
        if (Ref<C> self = weak.lock()) self->updateStartAutomixButton();
    }));
    if (Ref<Object> queue = shared(kQueueControllerClassName))
        observations_.push_back(queue->observe("tracks", ObservingNew, [weak](const Change&) {
            if (Ref<C> self = weak.lock()) self->tableView().reloadData();
        }));
    if (Ref<Object> automix = automixObject())
        observations_.push_back(automix->observe("matchIsLoading", ObservingNew, [weak](const Change&) {
            if (Ref<C> self = weak.lock()) {
                self->tableView().reloadData();
                self->updateStartAutomixButton();
            }
        }));
    matchFinished_ = NotificationCenter::defaultCenter().addObserver(kQOAutomixMatchDidFinishLoading, nullptr,
                                                                     [weak](const Notification&) {
                                                                         if (Ref<C> self = weak.lock())
                                                                             dismissAnimated(*self);
                                                                     });
    tableView().reloadData();
    updatePopoverContentSize(*this, tableView());
    updateStatusBarHiddenState(*this, 3);
}

void MXTAutomixPanelController::viewDidDisappear(bool animated) {
    TableViewController::viewDidDisappear(animated);
    observations_.clear();
    matchFinished_ = nullptr;
}

void MXTAutomixPanelController::updateStartAutomixButton() {
    if (startAutomixButton_) startAutomixButton_->setSelected(automixRunning() || matchIsLoading());
}

int MXTAutomixPanelController::numberOfSections(TableView&) {
    return static_cast<int>(automixPanelSections(isMatchEnabled()).size());
}

int MXTAutomixPanelController::numberOfRows(TableView&, int section) {
    const auto sections = automixPanelSections(isMatchEnabled());
    return section >= 0 && section < static_cast<int>(sections.size())
               ? static_cast<int>(sections[static_cast<std::size_t>(section)].size())
               : 0;
}

std::string MXTAutomixPanelController::titleForHeader(TableView&, int section) {
    return section == 0 ? localizedString("Music Source") : std::string();
}

std::string MXTAutomixPanelController::titleForFooter(TableView&, int section) {
    return section == 0 && isMatchEnabled() ? localizedString("AutomixMatchFooter") : std::string();
}

double MXTAutomixPanelController::heightForHeader(TableView&, int section) { return section == 0 ? 26.0 : -1; }

// The start button closes the last section.
Ref<View> MXTAutomixPanelController::viewForFooter(TableView& table, int section) {
    return section == numberOfSections(table) - 1 ? startAutomixFooterView_ : nullptr;
}

double MXTAutomixPanelController::heightForFooter(TableView& table, int section) {
    if (section == numberOfSections(table) - 1 && startAutomixFooterView_)
        return startAutomixFooterView_->frame().size.height;
    return -1;
}

Ref<TableViewCell> MXTAutomixPanelController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Value1, "Cell");
        cell->setBackgroundColor(Color::white(1));
    }
    cell->imageView().setImage(nullptr);
    if (Label* detail = cell->detailTextLabel()) detail->setText({});
    cell->setAccessoryType(TableViewCellAccessory::None);
    cell->setAccessoryView(nullptr);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    WeakRef<C> weak(this);
    auto setDetail = [&](std::string text) {
        if (Label* detail = cell->detailTextLabel()) detail->setText(std::move(text));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    };
    const std::optional<AutomixPanelRow> row = rowAt(path);
    if (!row) return cell;
    switch (*row) {
    case AutomixPanelRow::Match: {
        cell->textLabel().setText(localizedString("AutomixMatchTitle"));
        cell->imageView().setImage(Image::named("icon-automix-match"));
        switch (automixMatchAccessory(isMatchEnabled(), automixRunning(), matchIsLoading())) {
        case AutomixMatchAccessory::ActiveLabel: {
            auto active = make<Label>(Rect{0, 0, 60, 22});
            active->setText(localizedString("Active"));
            active->setTextColor(Color::white(0.5));
            active->setFont(Font::systemFont(17));
            cell->setAccessoryView(active);
            break;
        }
        case AutomixMatchAccessory::Spinner: {
            auto spinner = make<ActivityIndicator>(Rect{0, 0, 20, 20});
            spinner->setColor(Color::white(0.5));
            spinner->startAnimating();
            cell->setAccessoryView(spinner);
            break;
        }
        case AutomixMatchAccessory::Switch:
            cell->setAccessoryView(rowSwitch(isMatchEnabled(), this, [weak](Control& sender) {
                if (Ref<C> self = weak.lock()) self->a_toggleMatch(sender);
            }));
            break;
        }
        break;
    }
    case AutomixPanelRow::Queue:
        cell->textLabel().setText(localizedString("Automix Queue"));
        cell->imageView().setImage(Image::named("icon-popover-queue"));
        setDetail(automixSongCountText(queueCount()));
        cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
        break;
    case AutomixPanelRow::Source: {
        cell->textLabel().setText(localizedString("Source"));
        cell->imageView().setImage(Image::named("icon-popover-playlist"));
        Ref<Object> automix = automixObject();
        setDetail(automix ? automix->valueForKey("playlistName").stringValue() : std::string());
        cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
        break;
    }
    case AutomixPanelRow::Shuffle:
        cell->textLabel().setText(localizedString("Shuffle"));
        cell->imageView().setImage(Image::named("icon-popover-shuffle"));
        cell->setAccessoryView(rowSwitch(defaults().boolForKey(kMXAutomixShuffleSongs), this, [weak](Control& sender) {
            if (Ref<C> self = weak.lock()) self->a_toggleShuffle(sender);
        }));
        break;
    case AutomixPanelRow::Transition: {
        cell->textLabel().setText(localizedString("Transition"));
        cell->imageView().setImage(Image::named("icon-popover-transition"));
        std::string name = defaults().stringForKey(kMXTransitionName);
        if (name.empty()) name = "MXTransition";
        const Value duration = defaults().objectForKey(kMXAutomaticCrossfadeDuration);
        setDetail(automixTransitionDetail(name, duration.isNumber() ? duration.doubleValue() : 3.0,
                                          defaults().boolForKey(kMXAutoSyncOnTransition)));
        cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
        break;
    }
    }
    return cell;
}

void MXTAutomixPanelController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    NavigationController* navigation = navigationController();
    const std::optional<AutomixPanelRow> row = rowAt(path);
    if (!navigation || !row) return;
    switch (*row) {
    case AutomixPanelRow::Queue:
        navigation->pushViewController(make<MXTAutomixQueueViewController>(), true);
        break;
    case AutomixPanelRow::Source: {
        Ref<Object> automix = automixObject();
        if (!automix) break;
        const Value identifier = automix->valueForKey("playlistID");
        const std::int64_t grouping = automix->valueForKey("playlistGroupingType").int64Value();
        Ref<ViewController> picker;
        if (defaults().integerForKey(kCurrentLibrarySourceKey) == kStreamingLibrarySource)
            picker = make<MXTSpotifyCollectionPickerController>(this, identifier, grouping);
        else
            picker = make<MXTiTunesCollectionPickerController>(this, identifier, grouping);
        navigation->pushViewController(picker, true);
        break;
    }
    case AutomixPanelRow::Transition:
        pushTransitionPage();
        break;
    default:
        break;
    }
}

// The settings screens are another family: their page is made by name.
void MXTAutomixPanelController::pushTransitionPage() {
    Ref<Object> made = ClassRegistry::shared().create(kAppSettingsPageClassName);
    Ref<SettingsPageController> page(dynamic_cast<SettingsPageController*>(made.get()));
    if (!page) {
        log("Warning: %@ is not part of this build (skipped)", std::string(kAppSettingsPageClassName));
        return;
    }
    page->loadPage(resourcesFolder() + "/Settings", "Transition", localizedString("Transition"));
    // A build may add one more automix setting; this one ships none.
    const std::string extra = resourcesFolder() + "/AutomixSettings.plist";
    std::error_code ec;
    if (std::filesystem::exists(extra, ec)) {
        Data bytes;
        Value entry;
        if (readWholeFile(extra, bytes, nullptr, SettingsReader::kMaximumFileSize))
            entry = PropertyList::fromData(bytes);
        if (entry.kind() == Value::Kind::Dictionary)
            page->appendEntry(entry.dictionaryValue());
        else
            log("Warning: %@ is no settings entry (left out)", extra);
    }
    if (NavigationController* navigation = navigationController()) navigation->pushViewController(page, true);
}

void MXTAutomixPanelController::a_toggleShuffle(Control& sender) {
    if (auto* control = dynamic_cast<Switch*>(&sender))
        defaults().setObject(Value(control->isOn()), kMXAutomixShuffleSongs);
}

void MXTAutomixPanelController::a_toggleMatch(Control& sender) {
    auto* control = dynamic_cast<Switch*>(&sender);
    if (!control) return;
    defaults().setObject(Value(control->isOn()), kMXAutomixMatch);
    const bool wasRunning = automixRunning();
    if (wasRunning)
        if (AutomixPanelBackend* automix = backend()) automix->stopAutomix();
    tableView().reloadData();
    updatePopoverContentSize(*this, tableView());
    if (wasRunning) a_toggleAutomix(sender);
}

void MXTAutomixPanelController::a_toggleAutomix(Control&) {
    AutomixPanelBackend* automix = backend();
    if (!automix) {
        log("Warning: %@ is not part of this build (skipped)", std::string(kAutomixControllerClassName));
        return;
    }
    Ref<C> keep(this);
    if (automix->toggleAutomix()) dismissAnimated(*this);
    updateStartAutomixButton();
}

void MXTAutomixPanelController::mediaCollectionPickerDidPick(MXTMediaCollectionPickerController&,
                                                             const Array& mediaObjects, const Value& persistentID,
                                                             const std::string& name, std::int64_t groupingType) {
    Ref<Object> object = automixObject();
    AutomixPanelBackend* automix = backend();
    if (!object || !automix) return;
    switch (automixPickOutcome(object->valueForKey("playlistGroupingType").int64Value(),
                               object->valueForKey("playlistID"), groupingType, persistentID, mediaObjects.empty())) {
    case AutomixPick::Unchanged:
        return;
    case AutomixPick::NoTracks:
        automix->tellNoTracks();
        return;
    case AutomixPick::Apply:
        automix->setSource(mediaObjects, persistentID, Value(name), groupingType);
        if (NavigationController* navigation = navigationController()) navigation->popViewControllerAnimated(true);
        tableView().reloadData();
        return;
    }
}

}  // namespace mixlo
