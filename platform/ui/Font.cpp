// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/TextLayout.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Font, Object) { builder.property("name", &Font::name).property("size", &Font::size); }

Font::~Font() {
    if (description_) pango_font_description_free(description_);
}

Ref<Font> Font::named(std::string_view name, double size) {
    std::string family(name);
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    PangoStyle style = PANGO_STYLE_NORMAL;
    struct Suffix {
        const char* text;
        PangoWeight weight;
        PangoStyle style;
    };
    for (auto s : {Suffix{"-Light", PANGO_WEIGHT_LIGHT, PANGO_STYLE_NORMAL},
                   Suffix{"-Medium", PANGO_WEIGHT_MEDIUM, PANGO_STYLE_NORMAL},
                   Suffix{"-Bold", PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
                   Suffix{"-Italic", PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},
                   Suffix{"-BoldItalic", PANGO_WEIGHT_BOLD, PANGO_STYLE_ITALIC}}) {
        std::string_view suffix(s.text);
        if (family.size() > suffix.size() &&
            family.compare(family.size() - suffix.size(), suffix.size(), suffix) == 0) {
            family.resize(family.size() - suffix.size());
            weight = s.weight;
            style = s.style;
            break;
        }
    }
    // No Avenir ships here: its place is taken by the same sans as the system font.
    if (family.empty() || family.rfind("Helvetica", 0) == 0 || family == "System" || family == "Avenir" ||
        family[0] == '.') {
        family = "Liberation Sans";
    }
    auto font = make<Font>();
    font->name_ = std::string(name);
    font->size_ = size > 0 && std::isfinite(size) ? size : 12.0;
    font->description_ = pango_font_description_new();
    pango_font_description_set_family(font->description_, family.c_str());
    pango_font_description_set_weight(font->description_, weight);
    pango_font_description_set_style(font->description_, style);
    pango_font_description_set_absolute_size(font->description_, font->size_ * PANGO_SCALE);
    return font;
}

Ref<Font> Font::systemFont(double size) { return named("System", size); }

Ref<Font> Font::boldSystemFont(double size) { return named("System-Bold", size); }

namespace {

// The font map over the project's fontconfig file, and one context with fixed
// options, made once and kept for the process.
struct TextContext {
    PangoContext* context;
};

}  // namespace

PangoContext* Text::pangoContext() {
    return SharedInstance<TextContext>::get([] {
               PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
               FcConfig* config = FcConfigCreate();
               std::string file = resourcesFolder() + "/fonts.conf";
               if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
                   !FcConfigBuildFonts(config)) {
                   log("Warning: the font configuration %@ could not be read; using the system's fonts", file);
                   FcConfigDestroy(config);
               } else {
                   pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
                   FcConfigDestroy(config);  // the font map keeps its own reference
               }
               PangoContext* c = pango_font_map_create_context(map);
               g_object_unref(map);
               cairo_font_options_t* options = cairo_font_options_create();
               cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
               cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
               cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
               pango_cairo_context_set_font_options(c, options);
               cairo_font_options_destroy(options);
               pango_context_set_round_glyph_positions(c, FALSE);
               return std::make_unique<TextContext>(TextContext{c});
           })
        .context;
}

namespace {
// Fonts are always made by Font::named, so a reference can be taken.
void setLine(TextLayout& layout, std::string_view text, const Font& font) {
    layout.setSingleParagraph(true);
    layout.setFont(Ref<Font>(const_cast<Font*>(&font)));
    layout.setText(AttributedString::withString(text));
}
}  // namespace

TextExtents Text::measure(std::string_view text, const Font& font) {
    TextLayout layout;
    setLine(layout, text, font);
    return {layout.logicalRect(), layout.inkRect()};
}

PangoLayout* Text::newLayout(std::string_view text, const Font& font) {
    TextLayout layout;
    setLine(layout, text, font);
    PangoLayout* shared = layout.pangoLayout();
    g_object_ref(shared);  // outlives the layout object that made it
    return shared;
}

void Text::draw(cairo_t* cr, std::string_view text, const Font& font, Point origin) {
    TextLayout layout;
    setLine(layout, text, font);
    layout.draw(cr, origin);
}

}  // namespace mixlo
