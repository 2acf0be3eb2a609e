// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"

#include <algorithm>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaMoreSheet.h"
#include "Classes/LibraryScreens/PVTMediaGroupCollectionViewSectionHeaderView.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/AlertAction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaGroupViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kGroupCell = "MediaGroupCell";
constexpr const char* kObjectCell = "MediaObjectCell";
constexpr const char* kPlaceholderCell = "MediaGroupPresentationPlaceholderCell";
constexpr const char* kEmptyCell = "EmptyPlaceholder";
constexpr const char* kLoadingCell = "PVTLoadingCell";

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}
}  // namespace

PVTMediaGroupViewController::PVTMediaGroupViewController() = default;

PVTMediaGroupViewController::~PVTMediaGroupViewController() {
    setMediaGroup(nullptr);
    if (!isViewLoaded()) return;
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    grid_->setDataSource(nullptr);
    grid_->setDelegate(nullptr);
}

void PVTMediaGroupViewController::setMediaGroup(Ref<QUCMediaGroup> group) {
    nameObservation_ = nullptr;
    group_ = std::move(group);
    setMediaGroupPresentation(group_ ? group_->presentation() : nullptr);
    if (!group_) return;
    navigationItem().setTitle(group_->name());
    nameObservation_ = group_->observe("name", ObservingNew, [this](const Change&) {
        navigationItem().setTitle(group_->name());
        updateNavigationButtons();
    });
}

void PVTMediaGroupViewController::setMediaGroupPresentation(Ref<QUCMediaGroupPresentation> presentation) {
    presentationObservations_.clear();
    presentation_ = std::move(presentation);
    if (!presentation_) {
        contentDidChange();
        return;
    }
    // A presentation sets its content and then its sections: either change maps the rows anew.
    for (const char* key : {"content", "sections"})
        presentationObservations_.push_back(
            presentation_->observe(key, ObservingNew, [this](const Change&) { contentDidChange(); }));
    presentationObservations_.push_back(
        presentation_->observe("error", ObservingNew, [this](const Change&) { updatePlaceholderState(); }));
    // Loading last, so that its first notice finds the rest in place.
    presentationObservations_.push_back(presentation_->observe(
        "loading", ObservingNew | ObservingOld, [this](const Change& change) { loadingDidChange(change); }));
    if (presentation_->classInfo().property("sortOption"))
        presentationObservations_.push_back(
            presentation_->observe("sortOption", ObservingNew, [this](const Change&) { updateTableHeaderView(); }));
    updateSortingOption();
    updatePullToReload();
    contentDidChange();
    updateLoadingState();
}

PVMediaGroupContent PVTMediaGroupViewController::content() const {
    if (!presentation_) return {};
    return {&presentation_->content(), &presentation_->sections()};
}

void PVTMediaGroupViewController::contentDidChange() {
    // Rows may have moved under the highlight.
    resetExternalControl();
    if (!isViewLoaded()) return;
    updateGridHeaders();
    updatePlaceholderState();
    table_->reloadData();
    updateTableHeaderView();
    grid_->reloadData();
}

void PVTMediaGroupViewController::updateTableHeaderView() {
    if (!isViewLoaded()) return;
    auto* options = dynamic_cast<QUCUserInterfaceOptionsMediaGroupPresentation*>(presentation_.get());
    const bool shown = options && !content().isEmpty();
    if (shown) {
        const std::vector<std::int64_t> enabled = options->enabledUserInterfaceOptions();
        const bool status = std::find(enabled.begin(), enabled.end(), 0) != enabled.end();
        header_->countLabel().setText(status ? options->userInterfaceStatusString() : std::string());
    }
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    header_->sortButton().setHidden(!sortable);
    header_->sortButton().setActive(sortable && sortable->sortOption());
    if (header_->isHidden() != !shown) {
        header_->setHidden(!shown);
        layoutContentViews();
    }
}

void PVTMediaGroupViewController::layoutContentViews() {
    const Rect b = view()->bounds();
    const double top = header_->isHidden() ? 0 : PVMediaItemsHeaderView::kHeight;
    header_->setFrame({0, 0, b.size.width, PVMediaItemsHeaderView::kHeight});
    for (const Ref<View>& v : {Ref<View>(table_), Ref<View>(grid_)})
        v->setFrame({0, top, b.size.width, std::max(0.0, b.size.height - top)});
}

std::vector<Ref<Object>> PVTMediaGroupViewController::contentMediaObjects() const {
    std::vector<Ref<Object>> objects;
    if (presentation_ && presentation_->content())
        for (const Value& v : *presentation_->content())
            if (Ref<QUCMediaObject> object = v.objectAs<QUCMediaObject>()) objects.push_back(object);
    return objects;
}

void PVTMediaGroupViewController::addAllMediaObjectsToQueue() {
    if (library_) library_->addMediaObjectsToQueue(contentMediaObjects());
}

void PVTMediaGroupViewController::removeAllMediaObjectsFromQueue() {
    if (library_) library_->removeMediaObjectsFromQueue(contentMediaObjects());
}

void PVTMediaGroupViewController::analyseSongs() {
    if (library_) library_->analyseMediaObjects(contentMediaObjects());
}

void PVTMediaGroupViewController::showMoreActions() {
    if (!isViewLoaded()) return;
    moreActionSheet_ = make<AlertController>("", "", AlertControllerStyle::ActionSheet);
    WeakRef<PVTMediaGroupViewController> weak(this);
    auto add = [&](const char* title, void (PVTMediaGroupViewController::*op)()) {
        moreActionSheet_->addAction(
            make<AlertAction>(localizedString(title), AlertActionStyle::Default, [weak, op](AlertAction&) {
                if (Ref<PVTMediaGroupViewController> self = weak.lock()) (self.get()->*op)();
            }));
    };
    if (analyseSongsEnabled_) add("Analyze Songs", &PVTMediaGroupViewController::analyseSongs);
    if (bulkQueueActionsAllowed_) {
        add("Add all to Queue", &PVTMediaGroupViewController::addAllMediaObjectsToQueue);
        add("Remove all from Queue", &PVTMediaGroupViewController::removeAllMediaObjectsFromQueue);
    }
    presentSheet(*moreActionSheet_, header_->moreButton());
}

void PVTMediaGroupViewController::presentSheet(AlertController& sheet, View& button) {
    presentMoreSheet(*this, sheet, button, library_);
}

Dictionary PVTMediaGroupViewController::styleNamed(const std::string& suffix) const {
    const Value style = currentTheme()->styleNamed(themePrefix_ + suffix);
    return style.kind() == Value::Kind::Dictionary ? style.dictionaryValue() : Dictionary{};
}

Dictionary PVTMediaGroupViewController::themeStyle(const std::string& name) {
    const Value style = currentTheme()->styleNamed(name);
    return style.kind() == Value::Kind::Dictionary ? style.dictionaryValue() : Dictionary{};
}

PVTMediaGroupViewController::ThemeStyleNames PVTMediaGroupViewController::themeStyleNames() const {
    auto orUsual = [this](const std::string& name, const char* suffix) {
        return name.empty() ? themePrefix_ + suffix : name;
    };
    return {orUsual(styleNames_.tableView, "TableViewStyles"),
            orUsual(styleNames_.tableCellView, "TableCellViewStyles"),
            orUsual(styleNames_.tableCellDetailsView, "TableCellDetailsViewStyles"),
            orUsual(styleNames_.tableHeader, "TableHeaderViewStyles")};
}

void PVTMediaGroupViewController::setThemeStyleNames(ThemeStyleNames names) {
    styleNames_ = std::move(names);
    if (!isViewLoaded()) return;
    applyListStyles();
    table_->reloadData();
}

Ref<Color> PVTMediaGroupViewController::rowFillColor() const {
    Ref<Color> fill = themeStyle(themeStyleNames().tableCellView).get("backgroundFillColor").objectAs<Color>();
    return fill ? fill : currentTheme()->backgroundColor();
}

void PVTMediaGroupViewController::applyListStyles() {
    const Ref<PVTTheme> theme = currentTheme();
    const ThemeStyleNames names = themeStyleNames();
    Ref<Color> background = themeStyle(names.tableView).get("backgroundColor").objectAs<Color>();
    table_->setBackgroundColor(background ? background : theme->backgroundColor());
    const Dictionary header = themeStyle(names.tableHeader);
    Ref<Color> headerFill = header.get("themeableBackgroundColor").objectAs<Color>();
    if (!headerFill) headerFill = header.get("backgroundColor").objectAs<Color>();
    header_->setBackgroundColor(headerFill ? headerFill : theme->backgroundColor());
    Ref<Color> headerText = header.get("themeableTextColor").objectAs<Color>();
    header_->countLabel().setTextColor(headerText ? headerText : theme->primaryTextColor());
}

void PVTMediaGroupViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    const Ref<PVTTheme> theme = currentTheme();
    root->setBackgroundColor(theme->backgroundColor());
    header_ = make<PVMediaItemsHeaderView>(
        PVMediaItemSortButton::withTitle(localizedString("Sort"), themePrefix_ + "SortButtonStyles"),
        theme->buttonWithTitle(localizedString("More...")));
    header_->setHidden(true);
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    header_->setBackgroundColor(theme->backgroundColor());
    header_->countLabel().setTextColor(theme->primaryTextColor());
    header_->sortButton().addTarget(
        nullptr,
        [weak = WeakRef<PVTMediaGroupViewController>(this)](Control&) {
            if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->sort();
        },
        ControlEventTouchUpInside);
    header_->moreButton().addTarget(
        nullptr,
        [weak = WeakRef<PVTMediaGroupViewController>(this)](Control&) {
            if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->showMoreActions();
        },
        ControlEventTouchUpInside);
    table_ = make<TableView>(root->bounds());
    table_->registerCell(kGroupCell, [] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, std::string(kGroupCell));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        return cell;
    });
    table_->registerCell(kObjectCell, [] { return make<PVTMediaObjectCell>(); });
    table_->registerCell(kPlaceholderCell, [] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, std::string(kPlaceholderCell));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        return cell;
    });
    table_->registerCell(kEmptyCell,
                         [] { return make<TableViewCell>(TableViewCellStyle::Default, std::string(kEmptyCell)); });
    table_->registerCell(kLoadingCell, [] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, std::string(kLoadingCell));
        auto spinner = make<ActivityIndicator>(Rect{0, 0, 20, 20});
        spinner->startAnimating();
        cell->setAccessoryView(spinner);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    });
    // The list pages when it comes to rest at its end (after a fling, a drag or
    // a wheel step); a finger on it ends the highlight.
    table_->setScrollEndedHandler([weak = WeakRef<PVTMediaGroupViewController>(this)] {
        if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->scrollViewDidEndDecelerating();
    });
    table_->setWillBeginDraggingHandler([weak = WeakRef<PVTMediaGroupViewController>(this)](ScrollView&) {
        if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->resetExternalControl();
    });
    grid_ = make<PVMediaCollectionView>(root->bounds());
    grid_->registerCell(PVTMediaObjectCollectionViewCell::kReuseIdentifier,
                        [] { return make<PVTMediaObjectCollectionViewCell>(); });
    grid_->registerSupplementaryView(std::string(kCollectionHeaderKind),
                                     PVTMediaGroupCollectionViewSectionHeaderView::kReuseIdentifier,
                                     [] { return make<PVTMediaGroupCollectionViewSectionHeaderView>(); });
    placeholder_ = make<PVMediaPlaceholderView>(root->bounds());
    placeholder_->setHidden(true);
    loading_ = make<ActivityIndicator>(Rect{0, 0, 37, 37});
    loading_->setHidesWhenStopped(true);
    for (const Ref<View>& v : {Ref<View>(table_), Ref<View>(grid_), Ref<View>(placeholder_)}) {
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        v->setBackgroundColor(theme->backgroundColor());
        root->addSubview(v);
    }
    placeholder_->setBackgroundColor(nullptr);
    root->addSubview(header_);
    loading_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                  AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    loading_->setCenter({root->bounds().midX(), root->bounds().midY()});
    root->addSubview(loading_);
    for (const Ref<RefreshControl>& refresh : {tableRefresh_, gridRefresh_})
        refresh->addTarget(
            nullptr,
            [weak = WeakRef<PVTMediaGroupViewController>(this)](Control&) {
                if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->reload();
            },
            ControlEventValueChanged);
    table_->setDataSource(this);
    table_->setDelegate(this);
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    setView(root);
    applyListStyles();
    placeholder_->actionButton().addTarget(
        nullptr,
        [weak = WeakRef<PVTMediaGroupViewController>(this)](Control&) {
            if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->reload();
        },
        ControlEventTouchUpInside);
    // A moved list takes with it a preview of its own that is not playing.
    for (const Ref<View>& list : {Ref<View>(table_), Ref<View>(grid_)})
        scrollObservations_.push_back(
            list->observe("contentOffset", ObservingNew, [this](const Change&) { previews_.ownerDidScroll(); }));
    layoutObservation_ =
        UserDefaults::standard().observe(contentLayoutDefaultsKey(), ObservingNew, [this](const Change&) {
            chooseContentLayout();
            updateNavigationButtons();
        });
    artworkObservation_ = UserDefaults::standard().observe(kPVMediaShowSongCoverArtwork, ObservingNew,
                                                           [this](const Change&) { showCoverArtwork(); });
    // The position is kept when the application goes to the background too, not only when the screen leaves.
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationWillResignActiveNotification, nullptr,
        [weak = WeakRef<PVTMediaGroupViewController>(this)](const Notification&) {
            Ref<PVTMediaGroupViewController> self = weak.lock();
            if (self && self->view()->window()) self->initiateSaveState();
        });
    if (library_ && library_->historyObject() && library_->historyObject()->classInfo().property("currentTrack"))
        currentTrackObservation_ = library_->historyObject()->observe(
            "currentTrack", ObservingNew | ObservingInitial, [this](const Change&) { currentTrackDidChange(); });
    chooseContentLayout();
    updatePullToReload();
    updateLoadingState();
    updatePlaceholderState();
    updateTableHeaderView();
    updateGridHeaders();
}

void PVTMediaGroupViewController::currentTrackDidChange() {
    currentTrackKey_ = Value();
    Ref<Object> track = library_->historyObject()->valueForKey("currentTrack").objectAs<Object>();
    if (track && track->classInfo().property("mediaObject")) {
        const Value object = track->valueForKey("mediaObject");
        if (Ref<QUCMediaObject> media = object.objectAs<QUCMediaObject>())
            currentTrackKey_ = media->key();
        else if (Ref<MusicItem> song = object.objectAs<MusicItem>())
            currentTrackKey_ = songKey(*song);
    }
    // The marks follow the deck only while the content is sorted by key.
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    const Ref<QUCMediaGroupPresentationSortOption> option = sortable ? sortable->sortOption() : nullptr;
    if (!isViewLoaded() || !option || option->mediaObjectAttributeName() != "key") return;
    table_->reloadData();
    grid_->reloadData();
}

bool PVTMediaGroupViewController::doesMediaObjectKeyMatchCurrentTrack(QUCMediaObject& object) const {
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    const Ref<QUCMediaGroupPresentationSortOption> option = sortable ? sortable->sortOption() : nullptr;
    if (!option) return false;
    return mixlo::doesMediaObjectKeyMatchCurrentTrack(option->mediaObjectAttributeName(), currentTrackKey_,
                                                      object.key());
}

void PVTMediaGroupViewController::showCoverArtwork() {
    if (!isViewLoaded()) return;
    const bool on = UserDefaults::standard().boolForKey(kPVMediaShowSongCoverArtwork);
    for (const IndexPath& path : table_->visibleIndexPaths())
        if (auto* row = dynamic_cast<PVTMediaObjectCell*>(table_->cellForRow(path))) row->setDisplayArtworkImage(on);
}

void PVTMediaGroupViewController::updateGridHeaders() {
    if (!isViewLoaded()) return;
    // Named sections get a title over their tiles; one unnamed section needs none.
    const bool titled = presentation_ && presentation_->sections() && !presentation_->sections()->empty();
    grid_->collectionViewLayout().setHeaderReferenceSize(
        {0, titled ? PVTMediaGroupCollectionViewSectionHeaderView::kHeight : 0});
}

Ref<CollectionReusableView> PVTMediaGroupViewController::viewForSupplementaryElement(CollectionView& grid,
                                                                                     std::string_view kind,
                                                                                     IndexPath path) {
    if (kind != kCollectionHeaderKind || content().sectionName(path.section).empty()) return nullptr;
    Ref<CollectionReusableView> made = grid.dequeueReusableSupplementaryView(
        kind, PVTMediaGroupCollectionViewSectionHeaderView::kReuseIdentifier, path);
    if (auto* header = dynamic_cast<PVTMediaGroupCollectionViewSectionHeaderView*>(made.get())) {
        header->label().setText(content().sectionName(path.section));
        header->label().setTextColor(currentTheme()->primaryTextColor());
    }
    return made;
}

void PVTMediaGroupViewController::mediaObjectCellLoadMediaObject(PVTMediaObjectCell& cell, QUCMediaObject&) {
    if (cell.indexPath()) didSelectContentAt(*cell.indexPath());
}

void PVTMediaGroupViewController::mediaObjectCellAddMediaObjectToQueue(PVTMediaObjectCell&, QUCMediaObject& object) {
    if (library_) library_->addMediaObjectToQueue(Ref<Object>(&object));
}

void PVTMediaGroupViewController::mediaObjectCellRemoveMediaObjectFromQueue(PVTMediaObjectCell&,
                                                                            QUCMediaObject& object) {
    if (library_) library_->removeMediaObjectFromQueue(Ref<Object>(&object));
}

bool PVTMediaGroupViewController::mediaObjectCellIsMediaObjectInQueue(PVTMediaObjectCell&, QUCMediaObject& object) {
    PVMediaQueueDataSource* queue = library_ ? library_->queueDataSource() : nullptr;
    return queue && queue->containsMediaObject(&object);
}

bool PVTMediaGroupViewController::mediaObjectCellIsMediaObjectInHistory(PVTMediaObjectCell&, QUCMediaObject& object) {
    PVMediaHistoryDataSource* history = library_ ? library_->historyDataSource() : nullptr;
    return history && history->containsMediaObject(&object);
}

void PVTMediaGroupViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (group_) navigationItem().setTitle(group_->name());
    chooseContentLayout();
    updateNavigationButtons();
    updatePreviewingRegistration();
    if (group_ && group_->isLoaded() && restoreAfterInitialisation_)
        RunLoop::main().dispatchAsync([weak = WeakRef<PVTMediaGroupViewController>(this)] {
            if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->initiateRestoreState();
        });
    updateSortingOption();
}

void PVTMediaGroupViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    initiateSaveState();
    // Whichever screen started it, a preview does not outlive the list it was chosen from.
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
}

void PVTMediaGroupViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Back at a regular width the stack returns to its root screen.
    NavigationController* navigation = navigationController();
    if (previous.horizontalSizeClass == UserInterfaceSizeClass::Compact &&
        traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular && navigation &&
        !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this)
        navigation->popToRootViewControllerAnimated(false);
    chooseContentLayout();
    updateNavigationButtons();
    updatePreviewingRegistration();
}

void PVTMediaGroupViewController::chooseContentLayout() {
    // A compact width always lists.
    const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
    const Value stored = UserDefaults::standard().objectForKey(contentLayoutDefaultsKey());
    const std::int64_t layout = regular ? (stored.isNumber() ? stored.int64Value() : 1) : 0;
    setContentLayout(isContentLayoutSupported(layout) ? layout : 0);
}

void PVTMediaGroupViewController::setContentLayout(std::int64_t layout) {
    const bool changed = layout != contentLayout_;
    if (changed) resetExternalControl();
    contentLayout_ = layout;
    if (!isViewLoaded()) return;
    if (!changed && table_->isHidden() == (layout != 0) && grid_->isHidden() == (layout != 1)) return;
    table_->setHidden(layout != 0);
    grid_->setHidden(layout != 1);
    ScrollView* shown = layout == 1 ? static_cast<ScrollView*>(grid_.get()) : layout == 0 ? table_.get() : nullptr;
    if (!shown) return;
    shown->setContentOffset({0, -shown->contentInset().top});
    layout == 1 ? grid_->reloadData() : table_->reloadData();
}

void PVTMediaGroupViewController::toggleContentLayout(std::int64_t tag) {
    UserDefaults::standard().setObject(Value(tag), contentLayoutDefaultsKey());
}

void PVTMediaGroupViewController::updateLoadingState() {
    if (!isViewLoaded()) return;
    // A pull shows its own spinner: the centred one stays away.
    const bool pulled = tableRefresh_->isRefreshing() || gridRefresh_->isRefreshing();
    if (presentation_ && presentation_->isLoading() && content().isEmpty() && !pulled) {
        loading_->startAnimating();
        return;
    }
    loading_->stopAnimating();
    if (presentation_ && presentation_->isLoading()) return;
    tableRefresh_->endRefreshing();
    gridRefresh_->endRefreshing();
}

void PVTMediaGroupViewController::updatePullToReload() {
    if (!isViewLoaded()) return;
    const bool reloadable = dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()) != nullptr;
    const std::pair<RefreshControl*, View*> pairs[] = {{tableRefresh_.get(), table_.get()},
                                                       {gridRefresh_.get(), grid_.get()}};
    for (auto [control, list] : pairs) {
        if (reloadable && control->superview() != list)
            list->addSubview(Ref<View>(control));
        else if (!reloadable && control->superview())
            control->removeFromSuperview();
    }
}

void PVTMediaGroupViewController::updatePlaceholderState() {
    if (!isViewLoaded()) return;
    const Ref<Error> error = presentation_ ? presentation_->error() : nullptr;
    const PVMediaGroupPlaceholder state = groupPlaceholder(error != nullptr, group_ && group_->isLoaded(),
                                                           presentation_ && presentation_->isLoading(),
                                                           content().isEmpty());
    placeholder_->showImageIniPhoneLandscape = false;
    placeholder_->actionButton().setTitle("", ControlStateNormal);
    placeholder_->subLabel().setText("");
    switch (state) {
    case PVMediaGroupPlaceholder::Error: {
        log("%@ [%@] Failed to content: %@", Value(std::string(__func__)), Value(std::string(classInfo().name())),
            error);
        Dictionary style = styleNamed("PlaceholderViewErrorStyles");
        placeholder_->setStyles(style.empty() ? styleNamed("PlaceholderViewStyles") : style);
        placeholder_->label().setText(error->localizedDescription());
        if (dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()))
            placeholder_->actionButton().setTitle(localizedString("Try Again"), ControlStateNormal);
        placeholder_->setHidden(false);
        break;
    }
    case PVMediaGroupPlaceholder::NoContent: {
        Dictionary style = noContentStyle_.empty() ? Dictionary{} : styleNamed(noContentStyle_);
        placeholder_->setStyles(style.empty() ? styleNamed("PlaceholderViewStyles") : style);
        placeholder_->setHidden(false);
        break;
    }
    case PVMediaGroupPlaceholder::Hidden:
        placeholder_->setHidden(true);
        break;
    }
    placeholder_->setNeedsLayout();
}

void PVTMediaGroupViewController::reload() {
    if (auto* reloadable = dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()))
        reloadable->reloadContent();
}

Ref<PVTMediaGroupViewController> PVTMediaGroupViewController::viewControllerForMediaGroup(Ref<QUCMediaGroup> group) {
    auto screen = make<PVTMediaGroupViewController>();
    screen->setLibrary(library_);
    screen->setThemePrefix(themePrefix_);
    screen->setGroupingType(groupingType_);
    screen->setMediaGroup(std::move(group));
    return screen;
}

void PVTMediaGroupViewController::didSelectContentAt(IndexPath path) {
    const Value object = content().objectAt(path);
    Ref<QUCMediaGroup> group = object.objectAs<QUCMediaGroup>();
    if (Ref<QUCMediaGroupPresentationPlaceholder> placeholder = object.objectAs<QUCMediaGroupPresentationPlaceholder>())
        group = placeholder->mediaGroup();
    if (group) {
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(viewControllerForMediaGroup(group), true);
        return;
    }
    Ref<QUCMediaObject> chosen = object.objectAs<QUCMediaObject>();
    if (!chosen || !chosen->isAvailable() || !library_ || !library_->delegate()) return;
    // The whole content goes along, groups included, so the position counts every row.
    std::vector<Ref<Object>> all;
    for (const Value& v : *presentation_->content()) all.push_back(v.objectAs<Object>());
    library_->delegate()->libraryViewController(*library_, chosen, *content().position(path), all, group_,
                                                groupingType_);
}

int PVTMediaGroupViewController::numberOfSections(TableView&) { return content().numberOfSections(); }

int PVTMediaGroupViewController::numberOfRows(TableView&, int section) { return content().numberOfRows(section); }

std::string PVTMediaGroupViewController::titleForHeader(TableView&, int section) {
    return content().sectionName(section);
}

Ref<TableViewCell> PVTMediaGroupViewController::cellForRow(TableView& table, IndexPath path) {
    const Value object = content().objectAt(path);
    const Ref<PVTTheme> theme = currentTheme();
    Ref<TableViewCell> cell;
    if (Ref<QUCMediaGroup> group = object.objectAs<QUCMediaGroup>()) {
        cell = table.dequeueReusableCell(kGroupCell);
        cell->textLabel().setText(group->name());
        // A reused row drops the icon a source gave the group it showed before.
        cell->imageView().setImage(nullptr);
        cell->imageView().setHighlightedImage(nullptr);
    } else if (Ref<QUCMediaObject> item = object.objectAs<QUCMediaObject>()) {
        cell = table.dequeueReusableCell(kObjectCell);
        if (auto* row = dynamic_cast<PVTMediaObjectCell*>(cell.get())) {
            row->setStyles(themeStyle(themeStyleNames().tableCellDetailsView));
            row->setDelegate(this);
            row->setIndexPath(path);
            row->setDisplayArtworkImage(UserDefaults::standard().boolForKey(kPVMediaShowSongCoverArtwork));
            row->setTrackNumber(displayMediaObjectPosition_ ? content().position(path) : std::nullopt);
            row->setMediaObject(item);
            row->setHighlighted(highlighted_ == path, false);
            row->setBackgroundColor(rowFillColor());
            if (Ref<Color> selected = themeStyle(themeStyleNames().tableCellView)
                                          .get("selectedBackgroundView.backgroundColor")
                                          .objectAs<Color>())
                row->selectedBackgroundView().setBackgroundColor(selected);
            return cell;
        }
    } else if (Ref<QUCMediaGroupPresentationPlaceholder> row =
                   object.objectAs<QUCMediaGroupPresentationPlaceholder>()) {
        cell = table.dequeueReusableCell(kPlaceholderCell);
        cell->textLabel().setText(row->name());
    } else if (object.objectAs<QUCMediaGroupPresentationPagePlaceholder>()) {
        cell = table.dequeueReusableCell(kLoadingCell);
        cell->textLabel().setText(localizedString("Loading"));
    } else {
        cell = table.dequeueReusableCell(kEmptyCell);
        log("%@ Unexpected object: %@ - Content: %@ Sections: %@", Value(std::string(__func__)), object,
            presentation_ && presentation_->content() ? Value(*presentation_->content()) : Value(),
            presentation_ && presentation_->sections() ? Value(*presentation_->sections()) : Value());
        cell->textLabel().setText("");
    }
    Ref<Color> text = themeStyle(themeStyleNames().tableCellDetailsView).get("titleColor").objectAs<Color>();
    cell->textLabel().setTextColor(text ? text : theme->primaryTextColor());
    cell->setBackgroundColor(rowFillColor());
    cell->setHighlighted(highlighted_ == path, false);
    return cell;
}

double PVTMediaGroupViewController::heightForRow(TableView&, IndexPath path) {
    const Value object = content().objectAt(path);
    return object.objectAs<QUCMediaGroup>() || object.objectAs<QUCMediaObject>() ? kObjectRowHeight : kOtherRowHeight;
}

void PVTMediaGroupViewController::scrollViewDidEndDecelerating() {
    auto* pageable = dynamic_cast<QUCPageableMediaGroupPresentation*>(presentation_.get());
    if (!pageable || !isViewLoaded()) return;
    const int sections = numberOfSections(*table_);
    const int rows = sections > 0 ? numberOfRows(*table_, sections - 1) : 0;
    if (rows == 0) return;
    // The last row of the last section is in sight.
    if (table_->rectForRow({sections - 1, rows - 1}).intersects(table_->bounds())) pageable->loadNextPage();
}

void PVTMediaGroupViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    didSelectContentAt(path);
}

int PVTMediaGroupViewController::numberOfSections(CollectionView& grid) {
    // Narrower than one tile the grid shows nothing at all.
    if (grid.bounds().size.width <= grid.collectionViewLayout().itemSize().width || !presentation_) return 0;
    return content().numberOfSections();
}

int PVTMediaGroupViewController::numberOfItems(CollectionView&, int section) { return content().numberOfRows(section); }

Ref<CollectionViewCell> PVTMediaGroupViewController::cellForItem(CollectionView& grid, IndexPath path) {
    Ref<CollectionViewCell> made = grid.dequeueReusableCell(PVTMediaObjectCollectionViewCell::kReuseIdentifier, path);
    if (auto* cell = dynamic_cast<PVTMediaObjectCollectionViewCell*>(made.get())) {
        cell->setStyles(styleNamed("CollectionCellViewStyles"));
        Ref<QUCMediaObject> object = content().objectAt(path).objectAs<QUCMediaObject>();
        cell->setMediaObject(object);
        cell->titleLabel().setTextColor(currentTheme()->primaryTextColor());
        cell->setKeyHighlightColor(
            styleNamed("CollectionCellDetailsViewStyles").get("keyHighlightColor").objectAs<Color>());
        cell->setKeyMatches(object && doesMediaObjectKeyMatchCurrentTrack(*object));
        if (cell->mediaObject())
            cell->setOnPreview(
                [weak = WeakRef<PVTMediaGroupViewController>(this), path](PVTMediaObjectCollectionViewCell& tile) {
                    if (Ref<PVTMediaGroupViewController> self = weak.lock())
                        self->previewMediaObject(Ref<QUCMediaObject>(tile.mediaObject()), tile.contextMenuButton(),
                                                 PVMediaPreviewPresenter::previewPlaysWhenLoaded(), path);
                });
        else
            cell->setOnPreview(nullptr);
    }
    made->setHighlighted(highlighted_ == path);
    return made;
}

void PVTMediaGroupViewController::didSelectItem(CollectionView& grid, IndexPath path) {
    grid.deselectItem(path);
    didSelectContentAt(path);
}

void PVTMediaGroupViewController::moveHighlight(bool down) {
    if (!isViewLoaded() || (contentLayout_ != 0 && contentLayout_ != 1)) return;
    const bool grid = contentLayout_ == 1;
    std::vector<std::size_t> rows;
    const int sections = grid ? numberOfSections(*grid_) : numberOfSections(*table_);
    for (int section = 0; section < sections; ++section) rows.push_back(std::size_t(content().numberOfRows(section)));
    const std::vector<IndexPath> visible = grid ? grid_->indexPathsForVisibleItems() : table_->visibleIndexPaths();
    const std::optional<IndexPath> firstVisible = visible.empty() ? std::nullopt
                                                                  : std::optional<IndexPath>(visible.front());
    const PVMediaExternalControlMove move =
        externalControlListMove(rows, highlighted_, firstVisible, down,
                                down ? "-[PVTMediaGroupViewController externalControlDown]"
                                     : "-[PVTMediaGroupViewController externalControlUp]");
    if (move.kind == PVMediaExternalControlMove::Kind::Stay) return;
    resetExternalControl();
    if (move.kind == PVMediaExternalControlMove::Kind::Clear) return;
    highlighted_ = move.target;
    if (grid) {
        if (auto frame = grid_->frameForItem(*highlighted_)) {
            const double most = std::max(0.0, grid_->contentSize().height - grid_->bounds().size.height);
            grid_->setContentOffset({0, std::clamp(frame->midY() - grid_->bounds().size.height / 2, 0.0, most)});
            grid_->layoutIfNeeded();
        }
    } else {
        table_->scrollToRow(*highlighted_, TableViewScrollPosition::Middle, false);
    }
    setHighlight(highlighted_, true);
}

void PVTMediaGroupViewController::setHighlight(const std::optional<IndexPath>& path, bool on) {
    if (!path || !isViewLoaded()) return;
    if (contentLayout_ == 1) {
        if (CollectionViewCell* cell = grid_->cellForItem(*path)) cell->setHighlighted(on);
    } else if (TableViewCell* cell = table_->cellForRow(*path)) {
        cell->setHighlighted(on, false);
    }
}

void PVTMediaGroupViewController::resetExternalControl() {
    setHighlight(highlighted_, false);
    highlighted_.reset();
}

void PVTMediaGroupViewController::externalControlSelect() {
    if (highlighted_) didSelectContentAt(*highlighted_);
}

}  // namespace mixlo
