// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryExternalControl.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/RefreshControl.h"
#include "platform/ui/lists/TreeView.h"

namespace mixlo {

// A source's groups as a tree beside the chosen group's content. At a
// regular width the tree stands at a fixed width on the left (200 points on
// a phone, 250 on a tablet, 300 on a screen wider than 1024) and one group
// screen fills the pane 1 point right of the divider; a tap on a group shows
// it there, a tap on a folder only opens or closes it. At a compact width
// the tree fills the screen, folders do not open, and a tap pushes the
// group's own screen. Where the content shows, a group is always chosen:
// the last one shown, else the first top-level one (a folder chosen earlier
// gives way to it). With a state key the tree's scroll position and the
// shown group's library address are stored when the screen leaves or the
// application resigns active, and put back once the root has loaded; an
// address that no longer resolves keeps only the position. A failed root
// shows its error (with "Try Again" when it reloads); a loading, empty root
// shows a spinner. External control moves a highlight through the tree, or
// goes to the shown content; Back returns control to the tree, then closes
// the library (unless the tree sits in the tab bar's More list, whose Back
// it is). A folder that closes out of view scrolls back in at the bottom;
// dragging the tree full screen beside the content puts the keyboard away.
// Tree rows draw in the streaming row style for every source, and the last
// rows scroll clear of the library's tab bar. Main thread.
class PVTMediaGroupsViewController : public ViewController,
                                     public PVMediaLibraryExternalControl,
                                     protected TreeViewDataSource {
    MIXLO_OBJECT(PVTMediaGroupsViewController)
public:
    static constexpr double kRowHeight = 58;
    // A nested folder's row moves right 30 pt per level of depth.
    static constexpr double kIndentationWidth = 10;
    static constexpr int kIndentationLevelsPerDepth = 3;
    static constexpr const char* kScrollPositionKey = "scrollPosition";
    static constexpr const char* kSelectedGroupKey = "selectedMediaGroupURI";

    PVTMediaGroupsViewController();
    ~PVTMediaGroupsViewController() override;

    // Not retained.
    PVMediaLibraryController* library() const { return library_; }
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    const std::string& themePrefix() const { return themePrefix_; }
    void setThemePrefix(std::string prefix) { themePrefix_ = std::move(prefix); }

    QUCMediaGroup* rootMediaGroup() const { return root_.get(); }
    void setRootMediaGroup(Ref<QUCMediaGroup> group);
    QUCMediaGroupPresentation* rootMediaGroupPresentation() const { return presentation_.get(); }
    void setRootMediaGroupPresentation(Ref<QUCMediaGroupPresentation> presentation);

    TreeView& treeView() { return view(), *tree_; }
    View& contentContainerView() { return view(), *pane_; }
    PVTMediaGroupViewController& mediaGroupViewController();
    // The screen pushed for a group at a compact width.
    virtual Ref<PVTMediaGroupViewController> viewControllerForMediaGroup(Ref<QUCMediaGroup> group);
    void showMediaGroup(Ref<QUCMediaGroup> group, bool animated);
    Object* lastSelectedItem() const { return lastSelected_.get(); }
    // Passes a layout button's tag on to the content.
    void toggleContentLayout(std::int64_t tag);

    // The group screens this one shows keep their state under the key + "MediaGroup".
    const std::string& statePersistenceKey() const { return stateKey_; }
    void setStatePersistenceKey(std::string key) { stateKey_ = std::move(key); }
    bool doRestoreStateAfterInitialisation() const { return restoreAfterInitialisation_; }
    void setDoRestoreStateAfterInitialisation(bool on) { restoreAfterInitialisation_ = on; }
    void initiateSaveState();
    void initiateRestoreState();
    virtual bool saveState(Dictionary& state);
    virtual void restoreState(const Dictionary& state);
    void restoreMediaGroup(Ref<QUCMediaGroup> group);
    void restoreDefaultSelection();

    // Tree and pane side by side (regular width) or the tree alone.
    void layoutViews();
    // Whether the screen keeps the tree's rows clear of the bars drawn over
    // it (on by default); off, the tree has no insets at all.
    bool shouldAdjustScrollInsets() const { return adjustScrollInsets_; }
    void setShouldAdjustScrollInsets(bool on);
    void updateScrollInsets(int interfaceOrientation);
    // "Try Again" and the tree's pull: a fresh load of a root that reloads.
    void reload();
    PVMediaPlaceholderView& placeholderView() { return view(), *placeholder_; }
    ActivityIndicator& loadingView() { return view(), *loading_; }
    RefreshControl& refreshControl() { return *refresh_; }

    Object* externalControlHighlightedItem() const { return highlighted_.get(); }
    void externalControlUp() override { moveHighlight(false); }
    void externalControlDown() override { moveHighlight(true); }
    void externalControlBack() override;
    void externalControlSelect() override;
    void resetExternalControl();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void didRotateFromInterfaceOrientation(int from) override;

protected:
    int numberOfChildren(TreeView&, Object* item) override;
    Ref<Object> child(TreeView&, Object* item, int index) override;
    bool isExpandable(TreeView&, Object* item) override;
    int indentationLevel(TreeView&, Object* item, int depth) override;
    Ref<TableViewCell> cellForItem(TreeView&, Object* item) override;
    void didSelectItem(TreeView&, Object* item) override;
    void didCollapseItem(TreeView& tree, Object* item) override;
    // The kind of screen the pane and the pushed screens are; a source may use its own.
    virtual Ref<PVTMediaGroupViewController> makeMediaGroupViewController();
    // Hands a made screen the tree's library, theme and state key.
    virtual void configure(PVTMediaGroupViewController& screen) const;
    // While an empty root loads: the spinner turns and the tree and the pane
    // are hidden; afterwards both come back unless an error shows.
    virtual void showLoadingView(bool loading);
    // A row made ready for `item` (title, styles, no icon) before it shows; a source may add to it.
    virtual void willDisplayCell(TableViewCell&, Object* /*item*/) {}

private:
    bool isRegular() const;
    bool isSideBySide() const;
    bool hasChildGroups(Object* item);
    void selectItem(Object* item, TableViewScrollPosition position);
    Object* selectedItem() const;
    PVMediaLibraryExternalControl* forwardedControl();
    void guardExternalControl(const char* operation, const std::function<void()>& body);
    void moveHighlight(bool down);
    void moveHighlightInTree(bool down);
    void selectHighlighted();
    void setHighlight(Object* item, bool on);
    void updateLoadingState();
    void updatePlaceholderState();
    void updatePullToReload();
    void loadingDidChange(const Change& change);

    PVMediaLibraryController* library_ = nullptr;
    std::string themePrefix_ = "itunes", stateKey_;
    bool restoreAfterInitialisation_ = false, adjustScrollInsets_ = true;
    Ref<QUCMediaGroup> root_;
    Ref<QUCMediaGroupPresentation> presentation_;
    std::vector<Ref<Observation>> observations_;
    Ref<TreeView> tree_;
    Ref<View> pane_;
    Ref<PVTMediaGroupViewController> content_;
    Ref<PVMediaPlaceholderView> placeholder_;
    Ref<ActivityIndicator> loading_;
    Ref<RefreshControl> refresh_ = make<RefreshControl>();
    Ref<Object> lastSelected_, highlighted_;
    Ref<NotificationObserver> resignObserver_;
};

}  // namespace mixlo
