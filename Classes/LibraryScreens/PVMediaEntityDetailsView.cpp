// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaEntityDetailsView.h"

#include <cmath>

namespace mixlo {

namespace {

template <class T>
void addStyleKey(ClassBuilder<PVMediaEntityDetailsView>& builder, const char* key,
                 Ref<T> (PVMediaEntityDetailsView::*get)() const, void (PVMediaEntityDetailsView::*set)(Ref<T>)) {
    builder.property(
        key, [get](PVMediaEntityDetailsView& v) { return Value((v.*get)()); },
        [set](PVMediaEntityDetailsView& v, const Value& value) { (v.*set)(value.objectAs<T>()); });
}

}  // namespace

MIXLO_DEFINE_CLASS(PVMediaEntityDetailsView, PVMediaDetailsView) {
    using V = PVMediaEntityDetailsView;
    builder.mainThreadOnly()
        .property("displayArtworkImage", &V::displayArtworkImage, &V::setDisplayArtworkImage)
        .property("usePlaceholderArtwork", &V::usePlaceholderArtwork, &V::setUsePlaceholderArtwork);
    addStyleKey<Color>(builder, "artistColor", &V::artistColor, &V::setArtistColor);
    addStyleKey<Font>(builder, "artistFont", &V::artistFont, &V::setArtistFont);
    addStyleKey<Image>(builder, "artworkImage", &V::artworkImage, &V::setArtworkImage);
    addStyleKey<Image>(builder, "placeholderArtworkImage", &V::placeholderArtworkImage, &V::setPlaceholderArtworkImage);
}

void PVMediaEntityDetailsView::setArtistColor(Ref<Color> color) {
    setAndNotify(artistColor_, std::move(color), "artistColor");
    setNeedsDisplay();
}

PVMediaEntityDetailsView::Layout PVMediaEntityDetailsView::layout() const {
    Layout out;
    const Size size = bounds().size;
    const double h = size.height;
    const bool inset = insetColor() != nullptr;
    Rect text{0, 0, size.width, h};
    if (displayArtwork_) {
        out.artwork = {0, std::floor((h - kArtworkSide) * 0.5), kArtworkSide, kArtworkSide};
        text = {kArtworkSide + kArtworkGap, 0, size.width - kArtworkSide - kArtworkGap, h};
    }
    const bool twoLines = !artist_.empty();
    const Rect titleArea = twoLines ? Rect{text.minX(), text.minY(), text.size.width, h * 0.5} : text;
    out.title = measure({title(), titleFont(), nullptr}, titleArea.size);
    out.title.origin = {titleArea.minX(),
                        twoLines
                            ? titleArea.maxY() - out.title.size.height + (inset ? 2 : 0)
                            : titleArea.minY() + std::floor((titleArea.size.height - out.title.size.height) * 0.5)};
    if (twoLines) {
        const Rect second{text.minX(), titleArea.maxY(), text.size.width, h - titleArea.size.height};
        out.artist = measure({artist_, artistFont_, nullptr}, second.size);
        out.artist.origin = {second.minX(), second.minY() + (inset ? 1 : 0)};
    }
    return out;
}

void PVMediaEntityDetailsView::draw(cairo_t* cr, const Rect&) {
    drawBackgroundFill(cr);
    const Layout parts = layout();
    if (displayArtwork_) {
        const Ref<Image>& image = artwork_ ? artwork_ : usePlaceholder_ ? placeholder_ : artwork_;
        if (image) drawImage(cr, *image, parts.artwork, 1);  // opaque even when disabled
    }
    drawRun(cr, {title(), titleFont(), colorForRun(titleColor())}, parts.title);
    if (!artist_.empty()) drawRun(cr, {artist_, artistFont_, colorForRun(artistColor_)}, parts.artist);
}

}  // namespace mixlo
