// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/LibraryScreens/PVMediaObjectDetailsView.h"
#include "Classes/LibraryScreens/SongActionMenu.h"
#include "Classes/LibraryScreens/SongArtworkLoader.h"
#include "platform/media/MusicItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/lists/CollectionReusableView.h"

namespace mixlo {

// A song's tile in a library grid: the artwork over a 57-point drawn strip
// of its details, 6 points in from every edge, with a 40 x 40 context-menu
// button ("Preview") over the artwork's top right corner, shown where the
// grid previews songs (its menu then starts with "Preview"). The artwork is decoded at 215 points on the song artwork worker and
// shows only while the tile still shows that song; until then the style's
// placeholder. A song without a file is disabled: swipes, the long-press
// menu and Load do nothing. A right swipe puts the song into the queue, a
// left one takes it out; the in-queue mark changes at once. Main thread.
class PVTMediaItemCollectionViewCell : public CollectionViewCell {
    MIXLO_OBJECT(PVTMediaItemCollectionViewCell)
public:
    static constexpr double kInset = 6, kDetailsHeight = 57, kButtonSide = 40;
    static constexpr double kArtworkSide = 215;  // points decoded
    static constexpr const char* kReuseIdentifier = "PVMediaDataSourceCollectionViewCellReuseIdentifier";

    PVTMediaItemCollectionViewCell();

    // Told of a swipe or a menu choice: the song, and whether it goes into the queue (else out).
    std::function<void(const Ref<MusicItem>&, bool add)> onQueue;
    // Told of the menu's Load.
    std::function<void(const Ref<MusicItem>&)> onLoad;
    // Told of a preview: from the menu's Preview (`fromMenu`) or the
    // context-menu button. Setting it shows the button; clearing it hides it.
    void setOnPreview(std::function<void(PVTMediaItemCollectionViewCell&, bool fromMenu)> handler);

    MusicItem* item() const { return item_.get(); }
    void setItem(Ref<MusicItem> item, bool keyMatches);
    bool isEnabled() const { return details_->isEnabled(); }
    ImageView& imageView() const { return *imageView_; }
    PVMediaObjectDetailsView& detailsView() const { return *details_; }
    Button& contextMenuButton() const { return *contextMenuButton_; }
    // The tile's own style ("placeholderImage", "imageView.backgroundColor";
    // other keys are ignored) and its strip's.
    void setStyles(const Dictionary& cell, const Dictionary& details);

    void queue(bool add);
    void load();
    void preview();
    // The long-press menu at `x` in the tile: Preview (where offered), Add to Queue or Remove from Queue, and Load.
    void showActionMenu(double x);

    Action actionNamed(std::string_view name) override;
    void prepareForReuse() override;
    void tintColorDidChange() override;
    void layoutSubviews() override;

private:
    std::function<void(PVTMediaItemCollectionViewCell&, bool fromMenu)> onPreview_;
    Ref<MusicItem> item_;
    Ref<Image> placeholder_;
    SongArtworkLoader artwork_;
    Ref<ImageView> imageView_ = make<ImageView>();
    Ref<PVMediaObjectDetailsView> details_ = make<PVMediaObjectDetailsView>();
    Ref<Button> contextMenuButton_ = make<Button>();
    SongActionMenu menu_;
};

}  // namespace mixlo
