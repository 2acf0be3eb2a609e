// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/LibraryScreens/PVMediaEntityDetailsView.h"
#include "Classes/LibraryScreens/SongArtworkLoader.h"
#include "platform/media/MusicItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A collection's row in a master list (an artist, album, genre or playlist):
// the drawn entity details with the collection's name, and, when the owner
// names them, a second line and the artwork read from the collection's
// first song (as the music folder's collections answer song properties).
// Artwork of all these rows is decoded one picture at a time on the rows'
// own worker; a refill or reuse drops a load under way. An image set on the
// cell's image view stands before the title. Main thread.
class PVMediaEntityTableViewCell : public TableViewCell {
    MIXLO_OBJECT(PVMediaEntityTableViewCell)
public:
    static constexpr double kRowHeight = 44;
    static constexpr const char* kReuseIdentifier = "PVMediaEntityCell";
    static constexpr double kIconGap = 5;  // from the icon to the details

    PVMediaEntityTableViewCell();

    PVMediaEntityDetailsView& detailsView() const { return *details_; }
    void setTitle(std::string title);
    void setStyles(const Dictionary& styles) { details_->setStyles(styles); }
    // The colour behind a selected row ("selectedBackgroundView.backgroundColor").
    void setCellStyles(const Dictionary& styles);

    // The song property shown as the second line ("albumArtist"); none: one line.
    const std::optional<std::string>& artistPropertyName() const { return artistProperty_; }
    void setArtistPropertyName(std::optional<std::string> name) { artistProperty_ = std::move(name); }
    // The song property holding the artwork ("artwork", the embedded
    // picture); a name turns the artwork square on, none leaves it as is.
    const std::optional<std::string>& artworkPropertyName() const { return artworkProperty_; }
    void setArtworkPropertyName(std::optional<std::string> name);

    const Ref<MusicCollection>& entity() const { return entity_; }
    // Fills the second line and starts the artwork load (the title is the owner's).
    void setEntity(Ref<MusicCollection> entity);

    // The worker that decodes these rows' artwork, one at a time.
    static OperationQueue& artworkQueue();

    void setSelected(bool on, bool animated) override;
    void setHighlighted(bool on, bool animated) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void loadArtworkImage();

    Ref<PVMediaEntityDetailsView> details_;
    Ref<MusicCollection> entity_;
    std::optional<std::string> artistProperty_, artworkProperty_;
    SongArtworkLoader artwork_{artworkQueue()};
};

}  // namespace mixlo
