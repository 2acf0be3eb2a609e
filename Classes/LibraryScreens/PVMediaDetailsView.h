// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace mixlo {

// The drawn content of a library row: no subviews, a background with a
// one-point line along its top and one title line. It owns the state every
// drawn row shares and the rule picking each text run's colour. Every run is
// one line cut at the tail to its slot, so what is logged is what shows.
// Style keys it does not know are ignored. Main thread only.
class PVMediaDetailsView : public View {
    MIXLO_OBJECT(PVMediaDetailsView)
public:
    PVMediaDetailsView() = default;
    explicit PVMediaDetailsView(const Rect& frame) : View(frame) {}

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { editing_ = editing; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool drawBackground() const { return drawBackground_; }
    void setDrawBackground(bool on) { drawBackground_ = on; }
    bool drawTextShadow() const { return drawTextShadow_; }
    void setDrawTextShadow(bool on) { drawTextShadow_ = on; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Ref<Color> highlightedColor() const { return highlightedColor_; }
    void setHighlightedColor(Ref<Color> color);
    Ref<Color> titleColor() const { return titleColor_; }
    void setTitleColor(Ref<Color> color);
    Ref<Font> titleFont() const { return titleFont_; }
    void setTitleFont(Ref<Font> font) { titleFont_ = std::move(font); }
    Ref<Color> textShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(Ref<Color> color) { textShadowColor_ = std::move(color); }
    Ref<Color> backgroundFillColor() const { return backgroundFillColor_; }
    void setBackgroundFillColor(Ref<Color> color);
    Ref<Color> insetColor() const { return insetColor_; }
    void setInsetColor(Ref<Color> color) { insetColor_ = std::move(color); }
    Ref<Color> disabledColor() const { return disabledColor_; }
    void setDisabledColor(Ref<Color> color) { disabledColor_ = std::move(color); }

    // Sets every entry by key; the view keeps no copy.
    void setStyles(const Dictionary& styles);

    // A run's colour: highlighted (selected or touched), else disabled, else
    // the extra colour when its condition holds, else the element's, else black.
    Ref<Color> colorForRun(const Ref<Color>& element, const Ref<Color>& extra = nullptr, bool extraHolds = false) const;

    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    void setValueForUndefinedKey(const Value&, std::string_view) override {}

    // One run: its text, font (system 17 when none) and colour.
    struct Run {
        std::string_view text;
        Ref<Font> font;
        Ref<Color> color;
    };
    // The run's one-line box cut to `slot`'s width, at the slot's origin.
    static Rect measure(const Run& run, Size slot);
    // Draws the run in `box` (from `measure`), cut at the tail to its width.
    static void drawRun(cairo_t* cr, const Run& run, const Rect& box);
    // Draws `image` scaled into `r` (nothing for an empty one).
    static void drawImage(cairo_t* cr, const Image& image, const Rect& r, double alpha);
    // The background and the top line, unless selected, touched or told not to.
    void drawBackgroundFill(cairo_t* cr) const;

private:
    bool selected_ = false, highlighted_ = false, editing_ = false, enabled_ = false;
    bool drawBackground_ = true, drawTextShadow_ = true;
    std::string title_;
    Ref<Color> highlightedColor_, titleColor_, textShadowColor_, backgroundFillColor_, insetColor_, disabledColor_;
    Ref<Font> titleFont_;
};

}  // namespace mixlo
