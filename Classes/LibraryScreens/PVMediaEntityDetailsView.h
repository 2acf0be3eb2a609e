// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaDetailsView.h"
#include "platform/ui/Image.h"

namespace mixlo {

// The drawn content of a collection's row (an album, artist, genre or
// playlist): an optional 44-point artwork square at the left, the title and
// an optional second line (the artist) under it. Artwork is drawn opaque
// even when the row is disabled; the text follows the shared colour rule.
// Main thread only.
class PVMediaEntityDetailsView : public PVMediaDetailsView {
    MIXLO_OBJECT(PVMediaEntityDetailsView)
public:
    static constexpr double kArtworkSide = 44;
    static constexpr double kArtworkGap = 14;  // from the artwork to the text

    PVMediaEntityDetailsView() = default;
    explicit PVMediaEntityDetailsView(const Rect& frame) : PVMediaDetailsView(frame) {}

    // Empty gives a one-line row with the title centred.
    const std::string& artist() const { return artist_; }
    void setArtist(std::string artist) { artist_ = std::move(artist); }
    Ref<Color> artistColor() const { return artistColor_; }
    void setArtistColor(Ref<Color> color);
    Ref<Font> artistFont() const { return artistFont_; }
    void setArtistFont(Ref<Font> font) { artistFont_ = std::move(font); }
    bool displayArtworkImage() const { return displayArtwork_; }
    void setDisplayArtworkImage(bool on) { displayArtwork_ = on; }
    Ref<Image> artworkImage() const { return artwork_; }
    void setArtworkImage(Ref<Image> image) { artwork_ = std::move(image); }
    bool usePlaceholderArtwork() const { return usePlaceholder_; }
    void setUsePlaceholderArtwork(bool on) { usePlaceholder_ = on; }
    Ref<Image> placeholderArtworkImage() const { return placeholder_; }
    void setPlaceholderArtworkImage(Ref<Image> image) { placeholder_ = std::move(image); }

    // Where the parts land in the bounds (zero rectangles for absent parts).
    struct Layout {
        Rect artwork, title, artist;
    };
    Layout layout() const;
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    std::string artist_;
    Ref<Color> artistColor_;
    Ref<Font> artistFont_;
    bool displayArtwork_ = false, usePlaceholder_ = false;
    Ref<Image> artwork_, placeholder_;
};

}  // namespace mixlo
