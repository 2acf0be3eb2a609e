// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/LibraryScreens/PViTunesStoreSelectionViewController.h"
#include "Classes/LibraryScreens/StorePreviewViewController.h"
#include "Classes/LibraryScreens/StoreProductViewController.h"
#include "Classes/Widgets/Library/PVLoadMoreCell.h"
#include "Classes/Widgets/Library/PVMessageView.h"
#include "Classes/Widgets/Library/PViTunesItemCell.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesAccessor.h"
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/entry/SearchBar.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// Posted with the choosing screen as object when the user picks another store country.
inline constexpr const char* kPViTunesStoreDidChangeNotification = "PViTunesStoreDidChangeNotification";

// The store's music-video chart (of a genre, when one is set), paged in
// steps of 25 up to 200 as scrolls come to rest on the "Loading..." row, and
// the store's search, one request per change of the text with only the
// newest answer shown. Failures and empty searches show a banner in place of
// the list; a failed chart's banner retries on a tap. A new store country
// restarts every store list alive from its first page. A row's buy badge
// opens the item's product sheet; an item not sold in the store country
// closes it and opens the store-country picker instead. Main thread.
class PViTunesViewController : public ViewController,
                               public PVAccessorDelegate,
                               public PVMessageViewDelegate,
                               public PViTunesItemCellDelegate,
                               public StoreProductViewControllerDelegate,
                               public PViTunesStoreSelectionViewControllerDelegate,
                               public SearchBarDelegate,
                               protected TableViewDataSource,
                               protected TableViewDelegate {
    MIXLO_OBJECT(PViTunesViewController)
public:
    static constexpr std::int64_t kFirstPage = 25, kPageStep = 25, kLastPage = 200;
    static constexpr double kRowHeight = 58, kHeaderHeight = 25, kLoadingDelay = 0.3;

    explicit PViTunesViewController(std::int32_t contentMode = 0);
    ~PViTunesViewController() override;

    std::int32_t contentMode() const { return contentMode_; }
    PViTunesGenre* genre() const { return genre_.get(); }
    void setGenre(Ref<PViTunesGenre> genre) { genre_ = std::move(genre); }
    // Not retained.
    PVMediaLibraryController* library() const { return library_; }
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    // The owning source's theme prefix ("videos").
    const std::string& themePrefix() const { return themePrefix_; }
    void setThemePrefix(std::string prefix) { themePrefix_ = std::move(prefix); }

    const std::vector<Ref<PViTunesItem>>& items() const { return items_; }
    const std::optional<std::vector<Ref<PViTunesItem>>>& searchItems() const { return searchItems_; }
    std::int64_t resultsPerPage() const { return resultsPerPage_; }
    const std::string& searchTerm() const { return searchTerm_; }
    bool isSearchActive() const { return searchActive_; }
    void setSearchActive(bool active);

    void loadTopItems();
    void search(const std::string& text);
    void cancelSearch();
    void showMessage(const std::string& text, bool tapToDismiss, bool disableNavigationBarItems);
    void showLoadingView(bool shown);
    void iTunesStoreDidChange();
    void showiTunesStoreSelectionView();
    // Plays the item's music-video preview full screen (nothing without a preview address).
    void previewItem(const Ref<PViTunesItem>& item);
    // The preview screen while it shows.
    StorePreviewViewController* storePreviewViewController() const { return storePreview_.lock().get(); }
    // The product sheet while it shows (inside its navigation controller).
    StoreProductViewController* storeProductViewController() const { return storeProduct_.get(); }

    TableView& tableView() { return view(), *table_; }
    SearchBar& searchBar() { return view(), *searchBar_; }
    ActivityIndicator& loadingView() { return view(), *loading_; }
    PVMessageView& messageView() { return view(), *message_; }
    bool isMessageShown() const { return message_ && message_->superview(); }
    PVLoadMoreCell& loadMoreCell() { return *loadMoreCell_; }
    PViTunesAccessor* accessor() const { return accessor_.get(); }
    PViTunesAccessor* searchAccessor() const { return searchAccessor_.get(); }
    Button* searchButton() const { return searchButton_.get(); }
    // The next chart page, when the load-more row shows and no chart request runs.
    void loadNextPageIfShown();

    virtual void updateNavigationButtons();
    // The list's content and indicator insets for the bars around it, inside a library only.
    void updateScrollInsets(int interfaceOrientation);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(int from) override;

    void accessorDidFinish(PVAccessor& accessor, const std::vector<Ref<PViTunesItem>>& result) override;
    void accessorDidFail(PVAccessor& accessor, const Ref<Error>& error) override;
    void messageViewWasDismissed(PVMessageView& view) override;
    void searchBarTextDidChange(SearchBar& bar, const std::string& text) override;
    void searchBarCancelButtonClicked(SearchBar& bar) override;
    void iTunesItemCellBuyButtonWasPressed(PViTunesItemCell& cell) override;
    void productViewControllerDidFinish(StoreProductViewController& sheet) override;
    void iTunesStoreSelectionViewControllerDidFinish(PViTunesStoreSelectionViewController& picker) override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override { return kRowHeight; }
    double heightForHeader(TableView&, int section) override;
    Ref<View> viewForHeader(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

    bool showsLoadMoreRow() const;
    bool isFullScreen() const { return library_ && library_->displayMode() == 1; }
    Dictionary themeStyle(const std::string& name) const;
    void applyTableStyle();
    // The rows shown: the search's in search mode, else the chart's.
    const std::vector<Ref<PViTunesItem>>& shownItems() const;

private:
    void chartAnswered(const std::vector<Ref<PViTunesItem>>& result);
    void searchAnswered(const std::vector<Ref<PViTunesItem>>& result);

    std::int32_t contentMode_;
    Ref<PViTunesGenre> genre_;
    PVMediaLibraryController* library_ = nullptr;
    std::string themePrefix_ = "videos";
    std::vector<Ref<PViTunesItem>> items_;
    std::optional<std::vector<Ref<PViTunesItem>>> searchItems_;
    std::int64_t resultsPerPage_ = kFirstPage;
    Ref<PViTunesAccessor> accessor_, searchAccessor_;
    bool searchActive_ = false;
    std::string searchTerm_;
    Ref<TableView> table_;
    Ref<SearchBar> searchBar_;
    Ref<ActivityIndicator> loading_;
    Ref<PVMessageView> message_;
    Ref<PVLoadMoreCell> loadMoreCell_;
    Ref<Button> searchButton_;
    Ref<NotificationObserver> storeObserver_;
    Ref<StoreProductViewController> storeProduct_;
    WeakRef<StorePreviewViewController> storePreview_;
    std::string caFile_;
    PViTunesItemCell::ArtworkLoader artworkLoader_;
};

}  // namespace mixlo
