// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "Classes/LibraryScreens/PVMediaCollectionView.h"
#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"
#include "Classes/LibraryScreens/PVTHistorySessionHeaderView.h"
#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/ExportMenuController.h"
#include "platform/ui/containers/FileChooserController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

inline constexpr const char* kPVHistoryContentLayoutKey = "historyMediaContentLayout";

// The tracks of one DJ set, in the set's order, as a list or (in a regular
// width, as "historyMediaContentLayout" says: 1 grid, else list) a grid,
// under a bar with the song count, Rename..., More... and Export. A chosen
// track is reported to the library's delegate with the whole set (no
// collection, no grouping). Rename asks for the new name in an alert whose
// OK is enabled only while the text, trimmed, is not empty and the set
// accepts it (another set's name is refused); the text goes to the set
// unchanged. More... analyses the tracks' songs or adds them all to or
// removes them all from the queue. Export writes the set as comma-separated
// text into the process's private export folder and offers a copy in a
// folder the user chooses ("Save to Folder…") or the desktop's opener
// ("Open With…"). An empty or absent set shows the
// "No Songs" placeholder and no bar. A row or tile of a library song
// previews its track (the menu's "Preview" toggles it; the tile's button
// plays once loaded with preview mode and pre-cueing on); the preview ends
// with the screen. External control moves a highlight through the tracks
// (no wrap), loads the highlighted one, toggles its preview and clears it
// on Back. Main thread.
class PVTHistorySessionViewController : public ViewController,
                                        public PVMediaLibraryExternalControl,
                                        TableViewDataSource,
                                        TableViewDelegate,
                                        CollectionViewDataSource,
                                        CollectionViewDelegate,
                                        TextFieldDelegate {
    MIXLO_OBJECT(PVTHistorySessionViewController)
public:
    PVTHistorySessionViewController();
    ~PVTHistorySessionViewController() override;

    // Not retained.
    PVMediaLibraryController* library() const { return library_; }
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    // An object that adopts PVMediaHistorySession (anything else counts as none).
    const Ref<Object>& session() const { return session_; }
    void setSession(Ref<Object> session);
    std::vector<Ref<Object>> tracks() const;

    // 0 list, 1 grid.
    int contentLayout() const { return contentLayout_; }
    void setContentLayout(int layout);
    // Stores the layout button's tag; the screens follow the stored value.
    static void toggleContentLayout(int tag);

    void rename();
    // The rename alert under `prompt`; `callback` hears the new name after a rename.
    void renameWithPrompt(const std::string& prompt, std::function<void(const std::string&)> callback = {});
    AlertController* renameAlertController() const { return renameAlert_.get(); }
    // Whether OK may rename to `text`: not empty once trimmed, and accepted by the set.
    bool renameAlertControllerShouldEnableDoneButton(const std::string& text) const;
    void showMoreActions();
    void exportSession();
    ExportMenuController* exportMenu() const { return exportMenu_.get(); }
    // The export menu's "Spotify" (offered while signed in): asks for the
    // set's name, then saves the set as a playlist of the streaming service;
    // a failure is alerted with its description.
    void exportAsSpotifyPlaylist();
    // "Save to Folder…": a copy of the last export in a folder the user chooses.
    void saveExportToFolder();
    FileChooserController* folderChooser() const { return folderChooser_.get(); }
    // The file the last export wrote (none before one succeeded).
    const std::optional<std::string>& exportedFilePath() const { return exportedPath_; }
    void addAllTracksToQueue();
    void removeAllTracksFromQueue();
    void analyseTracks();
    void notifyDelegateTrack(const Ref<Object>& track, std::size_t index);

    PVTHistorySessionHeaderView& headerView() { return view(), *header_; }
    TableView& tableView() { return view(), *table_; }
    PVMediaCollectionView& collectionView() { return view(), *grid_; }
    PVMediaPlaceholderView& placeholderView() { return view(), *placeholder_; }
    const std::optional<IndexPath>& externalControlIndexPathForHighlightedRow() const { return highlighted_; }
    void setExternalControlIndexPathForHighlightedRow(std::optional<IndexPath> path);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;
    void externalControlTogglePreview() override;
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::TogglePreview;
    }
    void resetExternalControl();

    // Previews the track in `row` at `anchor`: from a menu (`toggle`) it
    // plays and a second one closes it; else it plays as the preview defaults say.
    void previewTrack(std::size_t row, View& anchor, bool toggle);
    const PVMediaPreviewPresenter& previews() const { return previews_; }

private:
    static HistoryPlaylistExportBackend* playlistExportBackend();
    int numberOfRows(TableView&, int section) override;
    int numberOfSections(TableView&) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    int numberOfSections(CollectionView&) override;
    int numberOfItems(CollectionView&, int section) override;
    Ref<CollectionViewCell> cellForItem(CollectionView& grid, IndexPath path) override;
    void didSelectItem(CollectionView& grid, IndexPath path) override;
    bool textFieldShouldReturn(TextField& field) override;

    PVMediaHistorySession* historySession() const { return dynamic_cast<PVMediaHistorySession*>(session_.get()); }
    std::vector<Ref<Object>> mediaObjects() const;
    void reloadContent();
    void layoutContent();
    void applyTheme();
    void updateRenameDoneButton();
    void moveHighlight(bool down);
    void setHighlight(const std::optional<IndexPath>& path, bool on);
    void showError(const Ref<Error>& error);

    PVMediaLibraryController* library_ = nullptr;
    Ref<Object> session_;
    std::vector<Ref<Object>> tracks_;  // the rows as drawn
    int contentLayout_ = 0;
    Ref<PVTHistorySessionHeaderView> header_;
    Ref<TableView> table_;
    Ref<PVMediaCollectionView> grid_;
    Ref<PVMediaPlaceholderView> placeholder_;
    Ref<AlertController> renameAlert_;
    std::function<void(const std::string&)> renameCallback_;
    Ref<ExportMenuController> exportMenu_;
    Ref<FileChooserController> folderChooser_;
    std::optional<std::string> exportedPath_;
    std::optional<IndexPath> highlighted_;
    Ref<Observation> tracksObservation_, nameObservation_, layoutObservation_;
    Ref<NotificationObserver> themeObserver_;
    PVMediaPreviewPresenter previews_{*this};
    Ref<Observation> tableScrollObservation_, gridScrollObservation_;
};

}  // namespace mixlo
