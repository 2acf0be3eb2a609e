// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "Classes/LibraryScreens/PVMediaDetailsView.h"
#include "platform/ui/Image.h"

namespace mixlo {

// One song row, drawn: artwork, title, artist, tempo, duration, key, the
// in-queue and played marks and the explicit badge. Compact, title sits over
// artist with a two-line block at the right (key and duration over tempo);
// full screen, everything is a column of one line. The host hands it display
// text (tempo already as "120 BPM"); nil tempo, key or artist means none.
// Whether keys are detected is the application's provider's answer.
class PVMediaObjectDetailsView : public PVMediaDetailsView {
    MIXLO_OBJECT(PVMediaObjectDetailsView)
public:
    PVMediaObjectDetailsView() = default;
    explicit PVMediaObjectDetailsView(const Rect& frame) : PVMediaDetailsView(frame) {}

    // Where each part lands; a part the content does not need stays zero.
    struct Layout {
        Rect artwork, title, artist, bpm, duration, key, queue, history, explicitContent;
    };
    virtual void drawingRects(Layout& layout) const;
    bool isFullScreen() const;
    double metadataGridWidth() const;
    // Whether the key column shows: key detection is on, or always shown.
    bool isKeyShown() const;

    // Content, set by the host (no redraw of its own but the marks').
    std::optional<std::string> artist, bpm, key;
    std::string duration, accessibleKey;
    Ref<Image> artworkImage;
    bool displayArtworkImage = false, usePlaceholderArtwork = false, alwaysDisplayKey = false;
    bool highlightKey = false, explicitContent = false;
    bool isInQueue() const { return inQueue_; }
    void setInQueue(bool on);
    bool isInHistory() const { return inHistory_; }
    void setInHistory(bool on);

    // Style keys.
    Ref<Color> artistColor, artistFullScreenColor, bpmColor, bpmFullScreenColor, durationColor, keyColor,
        keyHighlightColor;
    Ref<Font> artistFont, artistFullScreenFont, bpmFont, bpmFullScreenFont, durationFont, keyFont;
    Ref<Image> placeholderArtworkImage, inQueueImage, inHistoryImage, explicitContentImage, explicitContentCompactImage;

    void draw(cairo_t* cr, const Rect& rect) override;
    // Whether the last picture was drawn for the size, traits and key column
    // the view has now. Content changes are redrawn by their setters or the host.
    bool isDrawnLayoutCurrent() const;

private:
    struct DrawnLayout {
        Size size;
        TraitCollection traits;
        bool keyShown = false;
    };
    DrawnLayout currentLayout() const { return {bounds().size, traitCollection(), isKeyShown()}; }

    bool inQueue_ = false, inHistory_ = false;
    std::optional<DrawnLayout> drawnLayout_;
};

// Whether the application detects keys (its extended-information provider says so).
bool isKeySupported();

}  // namespace mixlo
