// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/Widgets/Library/PViTunesTableViewCell.h"
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

class PViTunesItemCell;

class PViTunesItemCellDelegate {
public:
    virtual ~PViTunesItemCellDelegate() = default;
    virtual void iTunesItemCellBuyButtonWasPressed(PViTunesItemCell& cell) = 0;
};

// A store item's row: its artwork (44 x 44 at x 8), "N. name" for a chart
// entry or the plain name, the artist below, and the buy badge only for an
// item with a store page. Main thread only.
class PViTunesItemCell : public PViTunesTableViewCell {
    MIXLO_OBJECT(PViTunesItemCell)
public:
    static constexpr const char* kReuseIdentifier = "PViTunesItemCell";
    // Fetches an artwork address; the callback runs on the main thread with the picture or nothing.
    using ArtworkLoader = std::function<void(const std::string& url, std::function<void(Ref<Image>)> done)>;

    PViTunesItemCell();

    PViTunesItem* item() const { return item_.get(); }
    void setItem(Ref<PViTunesItem> item);
    // Not retained.
    void setDelegate(PViTunesItemCellDelegate* delegate) { delegate_ = delegate; }
    void setArtworkLoader(ArtworkLoader loader) { artworkLoader_ = std::move(loader); }
    void setArtistColor(Ref<Color> color);
    void setCellStyles(const Dictionary& styles) override;

    Button& buyButton();
    ImageView& artworkImageView() { return *artwork_; }
    void buy();

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    Ref<PViTunesItem> item_;
    PViTunesItemCellDelegate* delegate_ = nullptr;
    ArtworkLoader artworkLoader_;
    Ref<Button> buyButton_;
    Ref<ImageView> artwork_;
    std::uint64_t artworkRequest_ = 0;
};

}  // namespace mixlo
