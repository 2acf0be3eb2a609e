// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

// A typeface at a size in points. "Helvetica…" names and the system font are
// Liberation Sans; a "-Light", "-Medium", "-Bold", "-Italic" or "-BoldItalic" suffix
// picks the face (the nearest when the family has none). Immutable; any thread.
class Font final : public Object {
    MIXLO_OBJECT(Font)
public:
    Font() = default;
    ~Font() override;

    static Ref<Font> named(std::string_view name, double size);
    static Ref<Font> systemFont(double size);
    static Ref<Font> boldSystemFont(double size);

    const std::string& name() const { return name_; }
    double size() const { return size_; }
    const PangoFontDescription* pangoDescription() const { return description_; }

private:
    std::string name_;
    double size_ = 0;
    PangoFontDescription* description_ = nullptr;
};

// Extents of a line of text in points, relative to its top-left corner.
struct TextExtents {
    Rect logical;  // the line box (advance width, ascent plus descent)
    Rect ink;      // what the glyphs cover
};

// One line of text set with the project's fonts and fixed font options (grey
// antialiasing, no hinting, unhinted metrics), so sizes match everywhere.
// Main thread only.
namespace Text {
TextExtents measure(std::string_view text, const Font& font);
// Draws with the context's current source, its top-left corner at `origin`;
// records the run when a text-run recorder is attached to the context.
void draw(cairo_t* cr, std::string_view text, const Font& font, Point origin);
// The shared context every layout is made in.
PangoContext* pangoContext();
// A layout of one line set exactly as measure and draw set it, for views
// that find positions in text they draw (cursor places, hit tests); the
// caller releases it with g_object_unref.
PangoLayout* newLayout(std::string_view text, const Font& font);
}  // namespace Text

}  // namespace mixlo
