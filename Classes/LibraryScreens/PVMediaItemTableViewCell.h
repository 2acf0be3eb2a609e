// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/LibraryScreens/PVMediaObjectDetailsView.h"
#include "Classes/LibraryScreens/SongActionMenu.h"
#include "Classes/LibraryScreens/SongArtworkLoader.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A song's row in a library list: the drawn details view over the whole
// content, filled from the item (tempo and key from the application's
// provider first, the tag's tempo after; the key drawn in the tint when it
// matches the playing deck's). A song without a file is disabled. A right
// swipe over an enabled row puts its song into the queue, a left one takes it
// out: the in-queue mark changes at once and the host is told. The song's
// artwork is decoded on one worker shared by all rows and shown when it
// arrives, only while the row still shows that song. A long press opens the
// song's menu (Add to Queue or Remove from Queue, and Load). A notice that
// the song's tempo or key changed (or every song's: no object) shows them
// anew. Where the list previews songs the menu starts with "Preview".
// Main thread.
class PVMediaItemTableViewCell : public TableViewCell {
    MIXLO_OBJECT(PVMediaItemTableViewCell)
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kArtworkSide = 44;  // points
    static constexpr const char* kReuseIdentifier = "PVMediaItemTableViewCell";

    PVMediaItemTableViewCell();

    // Told of a swipe: the song, and whether it goes into the queue (else out).
    std::function<void(const Ref<MusicItem>&, bool add)> onQueue;
    // Told of the menu's Load.
    std::function<void(const Ref<MusicItem>&)> onLoad;
    // Told of the menu's Preview (`fromMenu` true); the menu offers it only when set.
    std::function<void(PVMediaItemTableViewCell&, bool fromMenu)> onPreview;

    PVMediaObjectDetailsView& detailsView() const { return *details_; }
    // The worker that decodes rows' artwork.
    static OperationQueue& artworkQueue();
    MusicItem* item() const { return item_.get(); }
    // `keyMatches`: draw the key in the tint (it matches the playing deck's).
    void setItem(Ref<MusicItem> item, bool keyMatches);
    void setStyles(const Dictionary& styles) { details_->setStyles(styles); }
    // The row's own style: the colour behind a selected or highlighted row
    // ("selectedBackgroundView.backgroundColor"); other keys are ignored.
    void setCellStyles(const Dictionary& styles);

    // The details view draws the highlight too.
    void setHighlighted(bool on, bool animated) override;
    void prepareForReuse() override;
    void queue(bool add);
    // For lists where the table's own swipe deletes the row.
    void removeSwipeGestures();
    void load();
    void preview();
    // The long-press menu at `x` in the row; nothing for a disabled row.
    void showActionMenu(double x);
    Action actionNamed(std::string_view name) override;
    void layoutSubviews() override;

private:
    void loadArtwork();
    void cancelArtwork();
    void extendedInfoDidChange(const Object* object);

    Ref<MusicItem> item_;
    bool keyMatches_ = false;
    Ref<NotificationObserver> extendedInfo_;
    SongArtworkLoader artwork_;
    SongActionMenu menu_;
    Ref<PVMediaObjectDetailsView> details_;
};

// A song's tempo and key as the application's provider answers them, else
// the item's own (a tempo of 0 or less is unknown).
Value songBpm(MusicItem& item);
Value songKey(MusicItem& item);
// Fills a song's details: texts, the key in the tint when `keyMatches`,
// enabled when the song has a file.
void showSong(PVMediaObjectDetailsView& details, MusicItem& item, bool keyMatches);

}  // namespace mixlo
