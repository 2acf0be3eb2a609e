// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PViTunesViewController.h"

#include <cmath>
#include <mutex>

#include "Classes/LibraryScreens/PVMediaScreenInsets.h"
#include "Classes/LibraryScreens/StoreArtworkLoader.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "Classes/Widgets/Library/PViTunesSectionHeader.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "External/MediaLibrary/MediaLibrary/Store/StorePreviewDownload.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesViewController, ViewController) { builder.mainThreadOnly(); }

namespace {

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}

}  // namespace

PViTunesViewController::PViTunesViewController(std::int32_t contentMode)
    : contentMode_(contentMode), loadMoreCell_(make<PVLoadMoreCell>()) {}

PViTunesViewController::~PViTunesViewController() {
    // No late answer may reach a screen that is gone.
    if (accessor_) accessor_->cancel();
    if (searchAccessor_) searchAccessor_->cancel();
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        table_->setScrollEndedHandler(nullptr);
    }
    if (searchBar_) searchBar_->setDelegate(nullptr);
    if (message_) message_->setDelegate(nullptr);
}

void PViTunesViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(root);
    items_.clear();
    resultsPerPage_ = kFirstPage;

    table_ = make<TableView>(root->bounds(), TableViewStyle::Plain);
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    table_->registerCell(PViTunesItemCell::kReuseIdentifier, [] { return make<PViTunesItemCell>(); });
    WeakRef<PViTunesViewController> weak(this);
    table_->setScrollEndedHandler([weak] {
        if (Ref<PViTunesViewController> self = weak.lock()) self->loadNextPageIfShown();
    });
    root->addSubview(table_);

    searchBar_ = make<SearchBar>(Rect{0, 0, 320, SearchBar::kHeight});
    searchBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    searchBar_->setPlaceholder(localizedString("Search iTunes Store"));
    searchBar_->setDelegate(this);

    loading_ = make<ActivityIndicator>(Rect{0, 0, 37, 37});
    loading_->setHidesWhenStopped(true);
    loading_->setColor(Color::white(1));
    root->addSubview(loading_);

    message_ = make<PVMessageView>();
    message_->setDelegate(this);

    const auto configuration = StoreConfiguration::load();
    caFile_ = configuration ? configuration->caFile : std::string();
    artworkLoader_ = StoreArtworkLoader::loader(caFile_);
    // Previews a former run was showing when it ended are of no use now.
    static std::once_flag previewsCleared;
    std::call_once(previewsCleared,
                   [] { StorePreviewDownload::removeLeftovers(StorePreviewDownload::defaultFolder()); });

    storeObserver_ = NotificationCenter::defaultCenter().addObserver(kPViTunesStoreDidChangeNotification, nullptr,
                                                                     [weak](const Notification&) {
                                                                         if (auto self = weak.lock())
                                                                             self->iTunesStoreDidChange();
                                                                     });
}

Dictionary PViTunesViewController::themeStyle(const std::string& name) const {
    return themeStyleDictionary(currentTheme().get(), name);
}

void PViTunesViewController::applyTableStyle() {
    const Dictionary style =
        themeStyle(isFullScreen() ? std::string("itunesStoreTableViewStyles") : themePrefix_ + "TableViewStyles");
    if (auto color = style.get("backgroundColor").objectAs<Color>()) table_->setBackgroundColor(color);
    Ref<PVTTheme> theme = currentTheme();
    Ref<Color> spinner = isFullScreen() ? theme->fullscreenActivityIndicatorColor() : theme->activityIndicatorColor();
    loadMoreCell_->activityIndicator().setColor(spinner ? spinner : Color::white(0.5));
}

void PViTunesViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (genre_) navigationItem().setTitle(genre_->name());
    applyTableStyle();
    updateNavigationButtons();
    if (searchButton_) searchButton_->setEnabled(true);
    if (searchActive_) {
        searchBar_->setText(searchTerm_);
    } else if (items_.empty()) {
        loadTopItems();
        showLoadingView(true);
    }
    table_->reloadData();
    Window* window = view()->window();
    updateScrollInsets(window ? window->interfaceOrientation() : kOrientationPortrait);
}

void PViTunesViewController::didRotateFromInterfaceOrientation(int from) {
    ViewController::didRotateFromInterfaceOrientation(from);
    if (Window* window = isViewLoaded() ? view()->window() : nullptr)
        updateScrollInsets(window->interfaceOrientation());
}

void PViTunesViewController::updateScrollInsets(int interfaceOrientation) {
    if (!library_ || !isViewLoaded()) return;
    // The kit's indicators follow the content inset, so one setting serves both.
    table_->setContentInset(
        belowNavigationBar(storeScrollInsets(screenInsetSituation(*library_, interfaceOrientation))));
}

void PViTunesViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (isMessageShown()) {
        View::transition(message_.get(), table_, 0, 0);
        if (searchButton_) searchButton_->setEnabled(true);
    }
}

// ---- requests

void PViTunesViewController::loadTopItems() {
    if (accessor_) accessor_->cancel();
    accessor_ = make<PViTunesAccessor>(this);
    accessor_->setResultsPerPage(resultsPerPage_);
    accessor_->topItemsForGenre(genre_.get(), 0);
}

void PViTunesViewController::loadNextPageIfShown() {
    if (!isViewLoaded() || searchActive_ || !showsLoadMoreRow()) return;
    if (accessor_ && accessor_->isRunning()) return;
    // Judged from the geometry: the rows on screen are laid out only with the next frame.
    const Rect row = table_->rectForRow({0, static_cast<int>(items_.size())});
    const Rect shown = table_->bounds();
    if (row.maxY() > shown.minY() && row.minY() < shown.maxY()) loadTopItems();
}

void PViTunesViewController::search(const std::string& text) {
    if (searchAccessor_) searchAccessor_->cancel();
    searchAccessor_ = make<PViTunesAccessor>(this);
    searchAccessor_->setResultsPerPage(kFirstPage);
    searchAccessor_->search(text, genre_.get(), 0);
    showLoadingView(true);
}

void PViTunesViewController::accessorDidFinish(PVAccessor& accessor, const std::vector<Ref<PViTunesItem>>& result) {
    if (&accessor == accessor_.get())
        chartAnswered(result);
    else if (&accessor == searchAccessor_.get())
        searchAnswered(result);
    showLoadingView(false);
}

void PViTunesViewController::chartAnswered(const std::vector<Ref<PViTunesItem>>& result) {
    if (result.size() > items_.size()) {
        items_.insert(items_.end(), result.begin() + static_cast<std::ptrdiff_t>(items_.size()), result.end());
        if (!searchActive_) table_->reloadData();
    }
    if (resultsPerPage_ < kLastPage) resultsPerPage_ += kPageStep;
}

void PViTunesViewController::searchAnswered(const std::vector<Ref<PViTunesItem>>& result) {
    searchItems_ = result;
    table_->reloadData();
    if (result.empty())
        showMessage(PVTTheme::bundleString("SearchNoResultsPlaceholder"), false, false);
    else if (isMessageShown())
        messageViewWasDismissed(*message_);
}

void PViTunesViewController::accessorDidFail(PVAccessor&, const Ref<Error>& error) {
    showLoadingView(false);
    setSearchActive(false);
    showMessage(error->localizedDescription(), true, true);
    table_->reloadData();
}

// ---- search mode

void PViTunesViewController::setSearchActive(bool active) {
    if (active == searchActive_) return;
    searchActive_ = active;
    if (!isViewLoaded()) return;
    NavigationItem& item = navigationItem();
    if (active) {
        item.setTitleView(searchBar_);
        item.setLeftItemViews({});
        item.setRightItemViews({});
        WeakRef<PViTunesViewController> weak(this);
        item.setRightBarButtonItem(make<BarButtonItem>(
            localizedString("Cancel"),
            [weak] {
                if (auto self = weak.lock()) self->cancelSearch();
            },
            BarButtonItem::Style::Done));
        searchBar_->textField().becomeFirstResponder();
    } else {
        searchBar_->setText({});
        searchBar_->textField().resignFirstResponder();
        item.setTitleView(nullptr);
        item.setRightBarButtonItem(nullptr);
        if (isMessageShown()) messageViewWasDismissed(*message_);
        updateNavigationButtons();
    }
    table_->reloadData();
}

void PViTunesViewController::cancelSearch() {
    if (searchAccessor_) searchAccessor_->cancel();
    searchItems_.reset();
    setSearchActive(false);
}

void PViTunesViewController::searchBarTextDidChange(SearchBar&, const std::string& text) {
    if (!text.empty()) {
        search(text);
        searchTerm_ = text;
        return;
    }
    if (searchAccessor_) searchAccessor_->cancel();
    showLoadingView(false);
    searchItems_.reset();
    searchTerm_.clear();
    if (isMessageShown()) messageViewWasDismissed(*message_);
    table_->reloadData();
}

void PViTunesViewController::searchBarCancelButtonClicked(SearchBar&) { cancelSearch(); }

// ---- banner and indicator

void PViTunesViewController::showMessage(const std::string& text, bool tapToDismiss, bool disableNavigationBarItems) {
    message_->setFrame(view()->bounds());
    message_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    message_->messageLabel().setText(text);
    message_->setTapToDismiss(tapToDismiss);
    if (Ref<Color> background = table_->backgroundColor()) message_->setBackgroundColor(background);
    message_->messageLabel().setTextColor(PVTTheme::inactiveTintColor());
    // Swapped at once, never faded: a fade's end would take the list away again
    // if the banner were dismissed while it runs (a search answered at once).
    if (!isMessageShown()) View::transition(table_.get(), message_, 0, 0);
    if (disableNavigationBarItems && searchButton_) searchButton_->setEnabled(false);
}

void PViTunesViewController::messageViewWasDismissed(PVMessageView&) {
    if (searchButton_) searchButton_->setEnabled(true);
    if (!isMessageShown()) return;
    View::transition(message_.get(), table_, 0, 0);
    if (items_.empty() && !searchActive_) {
        showLoadingView(true);
        loadTopItems();
    }
    table_->reloadData();
}

void PViTunesViewController::showLoadingView(bool shown) {
    if (!isViewLoaded()) return;
    if (!shown) {
        loading_->stopAnimating();
        return;
    }
    const Size size = view()->bounds().size, own = loading_->bounds().size;
    loading_->setFrame(
        {std::floor((size.width - own.width) / 2), std::floor((size.height - own.height) / 2), own.width, own.height});
    Ref<PVTTheme> theme = currentTheme();
    Ref<Color> color = isFullScreen() ? theme->fullscreenActivityIndicatorColor() : theme->activityIndicatorColor();
    loading_->setColor(color ? color : Color::white(0.5));
    view()->bringSubviewToFront(loading_.get());
    loading_->startAnimatingAfterDelay(kLoadingDelay);
}

void PViTunesViewController::iTunesStoreDidChange() {
    items_.clear();
    resultsPerPage_ = kFirstPage;
    if (isViewLoaded() && view()->superview()) {
        loadTopItems();
        showLoadingView(true);
        table_->reloadData();
    }
}

// ---- navigation

void PViTunesViewController::updateNavigationButtons() {
    if (searchActive_) return;
    Ref<Button> button = currentTheme()->searchButton();
    WeakRef<PViTunesViewController> weak(this);
    button->addTarget(
        nullptr,
        [weak](Control&) {
            if (auto self = weak.lock()) self->setSearchActive(true);
        },
        ControlEventTouchUpInside);
    searchButton_ = button;
    navigationItem().setRightItemViews({button});
}

// ---- list

const std::vector<Ref<PViTunesItem>>& PViTunesViewController::shownItems() const {
    static const std::vector<Ref<PViTunesItem>> none;
    if (searchActive_) return searchItems_ ? *searchItems_ : none;
    return items_;
}

bool PViTunesViewController::showsLoadMoreRow() const {
    return !searchActive_ && !items_.empty() && items_.size() < static_cast<std::size_t>(kLastPage);
}

int PViTunesViewController::numberOfRows(TableView&, int) {
    return static_cast<int>(shownItems().size()) + (showsLoadMoreRow() ? 1 : 0);
}

Ref<TableViewCell> PViTunesViewController::cellForRow(TableView& table, IndexPath path) {
    const auto& shown = shownItems();
    const std::string cellStyle =
        themePrefix_ + (isFullScreen() ? "itunesStoreFullScreenTableCellViewStyles" : "itunesStoreTableCellViewStyles");
    if (static_cast<std::size_t>(path.row) >= shown.size()) {
        loadMoreCell_->setCellStyles(themeStyle(cellStyle));
        loadMoreCell_->setLoading(true);
        return loadMoreCell_;
    }
    auto cell = Ref<PViTunesItemCell>(
        dynamic_cast<PViTunesItemCell*>(table.dequeueReusableCell(PViTunesItemCell::kReuseIdentifier).get()));
    cell->setCellStyles(themeStyle(cellStyle));
    cell->setDelegate(this);
    cell->setArtworkLoader(artworkLoader_);
    cell->setItem(shown[static_cast<std::size_t>(path.row)]);
    return cell;
}

double PViTunesViewController::heightForHeader(TableView&, int) {
    if (searchActive_ && (!searchItems_ || searchItems_->empty())) return 0;
    return shownItems().empty() ? 0 : kHeaderHeight;
}

Ref<View> PViTunesViewController::viewForHeader(TableView&, int) {
    if (searchActive_ && (!searchItems_ || searchItems_->empty())) return nullptr;
    auto header = make<PViTunesSectionHeader>();
    header->titleLabel().setText(localizedString("Tap to preview music videos, provided courtesy of iTunes."));
    header->setStyles(themeStyle(themePrefix_ + (isFullScreen() ? "itunesStoreFullScreenTableSectionHeaderViewStyles"
                                                                : "itunesStoreTableSectionHeaderViewStyles")));
    return header;
}

void PViTunesViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const auto& shown = shownItems();
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < shown.size()) previewItem(shown[path.row]);
}

void PViTunesViewController::previewItem(const Ref<PViTunesItem>& item) {
    if (!item || !item->sampleURL || storePreview_.lock() || presentedViewController()) return;
    auto preview = make<StorePreviewViewController>(*item->sampleURL, caFile_, StorePreviewDownload::defaultFolder());
    storePreview_ = WeakRef<StorePreviewViewController>(preview.get());
    WeakRef<StorePreviewViewController> weak(preview.get());
    presentViewController(preview, true, [weak] {
        if (Ref<StorePreviewViewController> shown = weak.lock()) shown->startPlayback();
    });
}

unsigned PViTunesViewController::supportedInterfaceOrientations() const {
    return kAllOrientations & ~orientationMask(kOrientationPortraitUpsideDown);
}

// ---- buying and the store country

void PViTunesViewController::iTunesItemCellBuyButtonWasPressed(PViTunesItemCell& cell) {
    Ref<PViTunesItem> item(cell.item());
    if (!item || item->identifier.empty() || storeProduct_) return;
    auto sheet = make<StoreProductViewController>();
    sheet->setDelegate(this);
    storeProduct_ = sheet;
    auto navigation = make<NavigationController>(sheet);
    navigation->setModalPresentationStyle(PresentationStyle::FormSheet);
    // Shown at once, while the item loads.
    presentViewController(navigation, true);
    WeakRef<PViTunesViewController> weak(this);
    WeakRef<StoreProductViewController> weakSheet(sheet.get());
    sheet->loadProductWithIdentifier(item->identifier, [weak, weakSheet, item](Ref<Error> error) {
        if (!error) return;
        // A store page's query may carry the affiliate tokens: never logged.
        log("Warning: store: failed to load item %s: %s",
            item->storeURL ? urlWithoutQuery(*item->storeURL) : item->identifier, error->localizedDescription());
        auto self = weak.lock();
        if (!self || !weakSheet.lock() || self->storeProduct_.get() != weakSheet.lock().get()) return;
        if (error->domain() != kStorePurchaseErrorDomain || error->code() != kStoreProductNotAvailable) return;
        self->storeProduct_ = nullptr;
        // Not sold in this country: the sheet goes and the user may pick another store.
        self->dismissViewControllerAnimated(true, [weak] {
            if (auto screen = weak.lock()) screen->showiTunesStoreSelectionView();
        });
    });
}

void PViTunesViewController::productViewControllerDidFinish(StoreProductViewController& sheet) {
    Ref<StoreProductViewController> closing(&sheet);
    if (storeProduct_.get() == &sheet) storeProduct_ = nullptr;
    dismissViewControllerAnimated(true);
    NotificationCenter::defaultCenter().post(kPViTunesStoreProductViewControllerDidFinishNotification, closing.get());
}

void PViTunesViewController::showiTunesStoreSelectionView() {
    auto picker = make<PViTunesStoreSelectionViewController>(storeCountryCode(UserDefaults::standard()));
    picker->setDelegate(this);
    auto navigation = make<NavigationController>(picker);
    navigation->setModalPresentationStyle(PresentationStyle::FormSheet);
    presentViewController(navigation, true);
}

void PViTunesViewController::iTunesStoreSelectionViewControllerDidFinish(PViTunesStoreSelectionViewController& picker) {
    const std::string chosen = picker.selectedStoreContryCode();
    dismissViewControllerAnimated(true);
    if (chosen == storeCountryCode(UserDefaults::standard()) || !isStoreCountryCode(chosen)) return;
    UserDefaults::standard().setObject(Value(chosen), kPViTunesStoreCountryCode);
    NotificationCenter::defaultCenter().post(kPViTunesStoreDidChangeNotification, this);
}

}  // namespace mixlo
