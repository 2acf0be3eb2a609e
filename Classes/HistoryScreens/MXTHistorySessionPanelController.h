// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/Tracks/History/Rules/HistoryShareTexts.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// One DJ set's tracks, from the deck screen: the running set's panel (the
// navigation root) lists the newest track first and follows new tracks as
// they are played, offers "New Session" (a new, empty running set; enabled
// while the set has tracks) and, with earlier sets, "Previous Sessions". A
// set without tracks shows its placeholder. A chosen track (or its row's
// button) offers saving or unsaving a streamed track to the user's songs,
// sharing a streamed track, and "Load", which loads it on the deck that is
// not playing and closes the panel. The set may be renamed, saved as a
// streaming playlist and shared. Sharing offers the public link and the
// ready-made text for each destination, each copied to the pasteboard. The
// button bar comes from the panel's interface file. History, loading and
// the playlist export are reached by class name. Main thread only.
class MXTHistorySessionPanelController : public TableViewController, public TextFieldDelegate {
    MIXLO_OBJECT(MXTHistorySessionPanelController)
public:
    MXTHistorySessionPanelController();
    explicit MXTHistorySessionPanelController(Ref<Object> session);
    ~MXTHistorySessionPanelController() override;
    // The running set's panel, making the running set first when there is none.
    static Ref<MXTHistorySessionPanelController> currentHistorySessionController();

    const Ref<Object>& session() const { return session_; }
    void setSession(Ref<Object> session);
    bool isRootViewController();
    std::vector<Ref<Object>> tracks() const;
    Ref<Object> trackForRow(int row);
    void updateButtonEnabledStates();
    // The track's action sheet: save or unsave, share (streamed tracks), "Load", "Cancel".
    void showActionsForRow(int row);
    AlertController* trackActionSheet() const { return trackSheet_.get(); }
    // Nothing for a track without a public link.
    void shareTrack(const Ref<Object>& track);
    AlertController* shareSheet() const { return shareSheet_.get(); }
    void loadTrack(const Ref<Object>& track);
    void newSession();

    using RenameCallback = std::function<void(const std::string& oldName, const std::string& newName)>;
    void a_rename();
    void a_export();
    void a_share();
    // The name prompt: OK only while the trimmed text is not empty and the set
    // takes it as its name; a refused name opens the prompt again.
    void renameWithPrompt(const std::string& prompt, const std::string& message, RenameCallback callback);
    AlertController* renameAlertController() const { return renameAlert_.get(); }
    Button& renameButton() { return view(), *renameButton_; }
    Button& exportButton() { return view(), *exportButton_; }
    Button& shareButton() { return view(), *shareButton_; }
    bool textFieldShouldReturn(TextField& field) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath path) override { return path.section == 0 ? 56 : -1; }
    Ref<View> viewForHeader(TableView&, int section) override;
    double heightForHeader(TableView&, int section) override { return section == 0 ? 44 : -1; }
    Ref<View> viewForFooter(TableView& table, int section) override;
    double heightForFooter(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    void accessoryButtonTapped(TableView&, IndexPath path) override;

private:
    friend struct MXTHistorySessionPanelOutlets;
    void tracksChanged(const Change& change);
    void observeSession();
    void styleButtons();
    bool renameAllowed(const std::string& text) const;
    void confirmRename(const std::string& text);
    void updateRenameOKButton();
    void shareSession();
    void showShareSheet(const HistoryShareTexts& share, View& anchor);
    void showError(const Ref<Error>& error);

    Ref<Object> session_;
    Ref<View> placeholder_, buttonBar_;
    Ref<Button> renameButton_, exportButton_, shareButton_;
    Ref<AlertController> renameAlert_, trackSheet_, shareSheet_;
    RenameCallback renameCallback_;
    std::size_t shownRows_ = 0;
    bool observing_ = false;
    Ref<Observation> currentSessionObservation_, sessionsObservation_, tracksObservation_, nameObservation_;
};

}  // namespace mixlo
