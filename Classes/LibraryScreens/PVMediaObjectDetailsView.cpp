// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaObjectDetailsView.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"

namespace mixlo {

namespace {

template <class T>
using Member = Ref<T> PVMediaObjectDetailsView::*;

template <class T>
void addStyleKey(ClassBuilder<PVMediaObjectDetailsView>& builder, const char* key, Member<T> member) {
    builder.property(
        key, [member](PVMediaObjectDetailsView& v) { return Value(v.*member); },
        [member](PVMediaObjectDetailsView& v, const Value& value) {
            v.*member = value.objectAs<T>();
            v.setNeedsDisplay();
        });
}

bool isZero(const Rect& r) { return r == Rect{}; }

Rect leftStrip(const Rect& r, double w) { return {r.minX(), r.minY(), w, r.size.height}; }
Rect rightStrip(const Rect& r, double w) { return {r.maxX() - w, r.minY(), w, r.size.height}; }
Rect withoutLeft(const Rect& r, double w) { return {r.minX() + w, r.minY(), r.size.width - w, r.size.height}; }
Rect withoutRight(const Rect& r, double w) { return {r.minX(), r.minY(), r.size.width - w, r.size.height}; }
double centredY(const Rect& slot, double h) { return slot.minY() + std::floor((slot.size.height - h) * 0.5); }

// An image's size centred both ways in a slot.
Rect centredIn(const Rect& slot, const Ref<Image>& image) {
    const Size s = image ? image->size() : Size{};
    return {slot.minX() + std::floor((slot.size.width - s.width) * 0.5),
            slot.minY() + std::floor((slot.size.height - s.height) * 0.5), s.width, s.height};
}

// Of two metadata boxes, the one further left; the first when equal.
Rect leftmost(const Rect& first, const Rect& second, const Rect& neither) {
    if (isZero(first) && isZero(second)) return neither;
    if (isZero(first)) return second;
    if (isZero(second)) return first;
    return second.minX() < first.minX() ? second : first;
}

}  // namespace

bool isKeySupported() {
    Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    return provider && provider->isKeySupported();
}

MIXLO_DEFINE_CLASS(PVMediaObjectDetailsView, PVMediaDetailsView) {
    builder.mainThreadOnly();
    using V = PVMediaObjectDetailsView;
    for (auto [key, member] : {std::pair{"artistColor", &V::artistColor},
                               {"artistFullScreenColor", &V::artistFullScreenColor},
                               {"bpmColor", &V::bpmColor},
                               {"bpmFullScreenColor", &V::bpmFullScreenColor},
                               {"durationColor", &V::durationColor},
                               {"keyColor", &V::keyColor},
                               {"keyHighlightColor", &V::keyHighlightColor}})
        addStyleKey<Color>(builder, key, member);
    for (auto [key, member] : {std::pair{"artistFont", &V::artistFont},
                               {"artistFullScreenFont", &V::artistFullScreenFont},
                               {"bpmFont", &V::bpmFont},
                               {"bpmFullScreenFont", &V::bpmFullScreenFont},
                               {"durationFont", &V::durationFont},
                               {"keyFont", &V::keyFont}})
        addStyleKey<Font>(builder, key, member);
    for (auto [key, member] : {std::pair{"placeholderArtworkImage", &V::placeholderArtworkImage},
                               {"inQueueImage", &V::inQueueImage},
                               {"inHistoryImage", &V::inHistoryImage},
                               {"explicitContentImage", &V::explicitContentImage},
                               {"explicitContentCompactImage", &V::explicitContentCompactImage}})
        addStyleKey<Image>(builder, key, member);
}

void PVMediaObjectDetailsView::setInQueue(bool on) {
    inQueue_ = on;
    setNeedsDisplay();
}

void PVMediaObjectDetailsView::setInHistory(bool on) {
    inHistory_ = on;
    setNeedsDisplay();
}

bool PVMediaObjectDetailsView::isKeyShown() const { return alwaysDisplayKey || isKeySupported(); }

bool PVMediaObjectDetailsView::isFullScreen() const {
    const TraitCollection& traits = traitCollection();
    const double w = bounds().size.width;
    if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad)
        return traits.horizontalSizeClass != UserInterfaceSizeClass::Compact && w >= 320;
    // A phone on its side: wider than tall, so vertically compact.
    return traits.verticalSizeClass == UserInterfaceSizeClass::Compact && w > 320;
}

double PVMediaObjectDetailsView::metadataGridWidth() const {
    const double w = bounds().size.width;
    const bool keyShown = isKeyShown();
    if (w > 1000) return keyShown ? 250 : 230;
    if (traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular || w > 320)
        return keyShown ? 165 : 145;
    return keyShown ? 100 : 60;
}

void PVMediaObjectDetailsView::drawingRects(Layout& out) const {
    const Rect b = bounds();
    const double W = b.size.width, H = b.size.height;
    const bool full = isFullScreen(), keyShown = isKeyShown(), inset = bool(insetColor());
    const Run artistRun{artist ? *artist : std::string_view{}, full ? artistFullScreenFont : artistFont, nullptr};

    Rect work = b;
    if (displayArtworkImage) {
        out.artwork = {b.minX(), std::floor((H - 44) * 0.5), 44, 44};
        work = withoutLeft(b, 44);
    }
    Rect text = work;
    if (full || !isEditing()) {
        const double gridWidth = metadataGridWidth();
        const Rect grid = rightStrip(work, gridWidth);
        text = withoutRight(work, gridWidth);
        Rect remaining = grid;
        if (bpm) {
            Rect column;
            if (full) {
                const double width = W > 1000 ? grid.size.width / 3 : 65;
                column = rightStrip(grid, width);
                remaining = withoutRight(grid, width);
            } else {
                column = {grid.minX(), grid.maxY() - H * 0.5, grid.size.width, H * 0.5};
                remaining = {grid.minX(), grid.minY(), grid.size.width, grid.size.height - H * 0.5};
            }
            out.bpm = measure({*bpm, full ? bpmFullScreenFont : bpmFont, nullptr}, column.size);
            if (full) {
                out.bpm.origin = {column.minX() + 3, centredY(column, out.bpm.size.height)};
            } else {
                out.bpm.origin = {column.maxX() - out.bpm.size.width,
                                  centredY(column, out.bpm.size.height) - (inset ? 1 : 2)};
            }
        }
        Rect keyColumn;
        if (keyShown && full) {
            const double width = W > 1000 ? remaining.size.width / 2.5 : 35;
            keyColumn = rightStrip(remaining, width);
            remaining = withoutRight(remaining, width);
        } else if (keyShown && key) {
            keyColumn = leftStrip(remaining, 37);
            remaining = withoutLeft(remaining, 37);
        }
        out.duration = measure({duration, durationFont, nullptr}, remaining.size);
        if (full) {
            out.duration.origin = {remaining.minX() + 3, centredY(remaining, out.duration.size.height)};
        } else {
            out.duration.origin = {remaining.maxX() - out.duration.size.width,
                                   bpm ? remaining.maxY() - out.duration.size.height + (inset ? 2 : 0)
                                       : centredY(remaining, out.duration.size.height)};
        }
        if (keyShown && key) {
            out.key = measure({*key, keyFont, nullptr}, keyColumn.size);
            if (full) {
                out.key.origin = {keyColumn.minX() + 3, centredY(keyColumn, out.key.size.height)};
            } else {
                out.key.origin = {out.duration.minX() - out.key.size.width - 5,
                                  bpm ? keyColumn.maxY() - out.key.size.height + (inset ? 2 : 0)
                                      : centredY(keyColumn, out.key.size.height)};
            }
        }
    }
    if (!isZero(out.artwork)) text = withoutLeft(text, 14);

    Rect titleArea = text, artistArea;
    if (full) {
        if (artist) {
            const double width = text.size.width * (W > 1000 ? 0.5 : 0.6);
            titleArea = leftStrip(text, width);
            artistArea = withoutLeft(text, width);
        }
    } else {
        const Rect L = keyShown ? leftmost(out.bpm, out.key, out.duration) : leftmost(out.bpm, out.duration, out.bpm);
        if (!isZero(L)) text.size.width = L.minX() - 3 - text.minX();
        titleArea = text;
        if (artist) {
            titleArea = {text.minX(), text.minY(), text.size.width, H * 0.5};
            artistArea = {text.minX(), text.minY() + H * 0.5, text.size.width, text.size.height - H * 0.5};
        }
    }
    const Rect statusSlot = leftStrip(titleArea, (inQueue_ ? 22 : 0) + (inHistory_ ? 22 : 0));
    Rect titleRect = withoutLeft(titleArea, statusSlot.size.width);
    const Ref<Image>& badge = full ? explicitContentImage : explicitContentCompactImage;
    Rect explicitSlot;
    if (explicitContent) {
        const double width = (badge ? badge->size().width : 0) + 10;
        explicitSlot = rightStrip(titleRect, width);
        titleRect = withoutRight(titleRect, width);
    }
    out.title = measure({title(), titleFont(), nullptr}, titleRect.size);
    out.title.origin = {titleRect.minX(), !full && artist ? titleArea.maxY() - out.title.size.height + (inset ? 2 : 0)
                                                          : centredY(titleArea, out.title.size.height)};
    if (artist) {
        if (full) {
            const Rect area{artistArea.minX() + 5, artistArea.minY(), artistArea.size.width - 10,
                            artistArea.size.height};
            out.artist = measure(artistRun, area.size);
            out.artist.origin = {area.minX(), centredY(area, out.artist.size.height)};
        } else {
            out.artist = measure(artistRun, artistArea.size);
            out.artist.origin = {artistArea.minX(), artistArea.minY() + (inset ? 1 : 0)};
        }
    }
    Rect queueSlot = statusSlot, historySlot = statusSlot;
    if (inQueue_ && inHistory_) {
        historySlot = leftStrip(statusSlot, statusSlot.size.width / 2);
        queueSlot = rightStrip(statusSlot, statusSlot.size.width / 2);
    } else if (inQueue_) {
        historySlot = {};
    } else if (inHistory_) {
        queueSlot = {};
    }
    out.queue = centredIn(queueSlot, inQueueImage);
    out.history = centredIn(historySlot, inHistoryImage);
    out.explicitContent = centredIn(explicitSlot, badge);
    if (!full && artist) {
        out.queue.origin.y += 3;
        out.history.origin.y += 3;
        out.explicitContent.origin.y += 4;
    }
}

bool PVMediaObjectDetailsView::isDrawnLayoutCurrent() const {
    if (!drawnLayout_) return false;
    const DrawnLayout now = currentLayout();
    return drawnLayout_->size == now.size && drawnLayout_->traits == now.traits &&
           drawnLayout_->keyShown == now.keyShown;
}

void PVMediaObjectDetailsView::draw(cairo_t* cr, const Rect&) {
    drawnLayout_ = currentLayout();
    drawBackgroundFill(cr);
    Layout layout;
    drawingRects(layout);
    const bool full = isFullScreen();
    if (displayArtworkImage && !isZero(layout.artwork)) {
        const bool hasArtwork = artworkImage && artworkImage->size().width > 0 && artworkImage->size().height > 0;
        const Ref<Image>& image = hasArtwork ? artworkImage : usePlaceholderArtwork ? placeholderArtworkImage : nullptr;
        if (image) drawImage(cr, *image, layout.artwork, isEnabled() ? 1.0 : 0.3);
    }
    if (bpm && !isZero(layout.bpm))
        drawRun(cr, {*bpm, full ? bpmFullScreenFont : bpmFont, colorForRun(bpmColor)}, layout.bpm);
    if (!isZero(layout.duration)) drawRun(cr, {duration, durationFont, colorForRun(durationColor)}, layout.duration);
    if (key && !isZero(layout.key))
        drawRun(cr, {*key, keyFont, colorForRun(keyColor, keyHighlightColor, highlightKey)}, layout.key);
    drawRun(cr, {title(), titleFont(), colorForRun(titleColor())}, layout.title);
    if (artist && !isZero(layout.artist)) {
        drawRun(
            cr,
            {*artist, full ? artistFullScreenFont : artistFont, colorForRun(artistColor, artistFullScreenColor, full)},
            layout.artist);
    }
    if (inQueue_ && inQueueImage && !isZero(layout.queue)) drawImage(cr, *inQueueImage, layout.queue, 1);
    if (inHistory_ && inHistoryImage && !isZero(layout.history)) drawImage(cr, *inHistoryImage, layout.history, 1);
    const Ref<Image>& badge = full ? explicitContentImage : explicitContentCompactImage;
    if (explicitContent && badge && !isZero(layout.explicitContent)) drawImage(cr, *badge, layout.explicitContent, 1);
}

}  // namespace mixlo
