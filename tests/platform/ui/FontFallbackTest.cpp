// SPDX-License-Identifier: GPL-3.0-or-later
// Titles in scripts the shipped fonts lack are drawn with the system's fonts,
// while Latin text keeps the shipped fonts and their metrics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

namespace mixlo {
namespace {

struct Laid {
    int unknownGlyphs;
    std::set<std::string> families;
};

Laid layOut(const char* text) {
    TextLayout layout;
    layout.setFont(Font::systemFont(17));
    layout.setText(AttributedString::withString(text));
    PangoLayout* pango = layout.pangoLayout();
    Laid laid{pango_layout_get_unknown_glyphs_count(pango), {}};
    for (GSList* run = pango_layout_get_line_readonly(pango, 0)->runs; run; run = run->next) {
        PangoFontDescription* font = pango_font_describe(static_cast<PangoGlyphItem*>(run->data)->item->analysis.font);
        laid.families.insert(pango_font_description_get_family(font));
        pango_font_description_free(font);
    }
    return laid;
}

const char* const kCjkTitle = "夜の東京 서울의 밤";

TEST(FontFallback, ACjkTitleIsDrawnWithASystemFontAndLatinKeepsTheShippedOne) {
    const Laid cjk = layOut(kCjkTitle);
    EXPECT_EQ(cjk.unknownGlyphs, 0) << "needs a CJK font on the system (fonts-noto-cjk)";
    EXPECT_EQ(cjk.families.count("Liberation Sans") + cjk.families.count("DejaVu Sans"), cjk.families.size() - 1)
        << "one system font for what the shipped fonts lack";

    const Laid mixed = layOut("Night Drive");
    EXPECT_EQ(mixed.unknownGlyphs, 0);
    EXPECT_EQ(mixed.families, std::set<std::string>{"Liberation Sans"});
}

TEST(FontFallback, TheClosedSetKeepsToTheShippedFonts) {
    // A process of its own: the text context is made once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MIXLO_CLOSED_FONTS", "1", 1);
            const Laid laid = layOut(kCjkTitle);
            std::exit(laid.unknownGlyphs > 0 && laid.families.count("Noto Sans CJK JP") == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mixlo
