// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaDocumentTrackCell.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/containers/FileChooserController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// "My Files": the files the user opened, most recent first, under a header
// whose "Open..." button shows a file chooser on the music folder. A picked
// file is checked (resolved through its links, a readable regular file of
// an audio type whose first bytes agree) before it loads onto the deck and
// heads the list; a refused pick logs one line and changes nothing. A
// chosen row loads its file; Edit deletes and re-orders entries (Open is
// off meanwhile), Clear empties the list and leaves the files where they
// are. The list is the application's recent documents, followed as it
// changes. Main thread.
class PVDocumentsViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public PVMediaLibraryExternalControl {
    MIXLO_OBJECT(PVDocumentsViewController)
public:
    static constexpr double kHeaderHeight = 58;
    static constexpr double kOpenButtonInset = 10;

    PVDocumentsViewController();
    ~PVDocumentsViewController() override;

    // Not retained; its recent documents become this screen's list.
    void setLibrary(PVMediaLibraryController* library);
    PVDocumentsMostRecentDataSource* dataSource() const {
        return dynamic_cast<PVDocumentsMostRecentDataSource*>(list_.get());
    }

    TableView& tableView() { return view(), *table_; }
    View& tableHeaderView() { return view(), *header_; }
    Button& openButton() { return view(), *openButton_; }
    // The chooser while it shows (its folder is the music folder unless set).
    FileChooserController* chooser() const { return chooser_.get(); }
    void setChooserFolder(std::string folder) { chooserFolder_ = std::move(folder); }

    // The open button's action: the chooser, from the button.
    void showDocumentMenu();
    // A path the chooser picked: checked, loaded onto the deck, listed first.
    void documentPickedAtPath(const std::string& path);
    void edit();
    void clear();
    bool isEditing() const { return editing_; }
    void setEditing(bool on, bool animated);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override { return PVMediaDocumentTrackCell::kRowHeight; }
    void didSelectRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    bool canMoveRow(TableView&, IndexPath) override { return editing_; }
    void commitDelete(TableView&, IndexPath path) override;
    void moveRow(TableView&, IndexPath from, IndexPath to) override;

    // Nothing to walk here: no row is highlighted from outside.
    void externalControlUp() override {}
    void externalControlDown() override {}
    void externalControlBack() override {}
    void externalControlSelect() override {}

private:
    // Observes the library's current list (it may arrive after this screen is made).
    void followLibraryList();
    void listDidChange(const Change& change);
    void updateNavigationButtons();
    void applyTheme();
    void report(const Ref<Object>& document, std::uint64_t index, const std::vector<Ref<Object>>& list);

    PVMediaLibraryController* library_ = nullptr;
    Ref<Object> list_;
    Ref<Observation> observation_;
    std::vector<Ref<Object>> tracks_;  // the rows as drawn
    Ref<TableView> table_;
    Ref<View> header_;
    Ref<Button> openButton_;
    Ref<FileChooserController> chooser_;
    std::string chooserFolder_;
    Ref<NotificationObserver> themeObserver_;
    bool editing_ = false;
    bool ignoreDataSourceUpdates_ = false;
};

}  // namespace mixlo
