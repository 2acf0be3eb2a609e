// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"

namespace mixlo {

// One stretch of text in one look.
struct HtmlTextRun {
    std::string text;
    bool bold = false, italic = false, underline = false;
    Ref<Color> color;  // null: the reader's default
};

// Reads the small HTML of a display name (a theme's, a sampler preset's), offline: b and strong,
// i and em, u, br, font with a color, span with a style giving a colour or
// a font weight; named and numeric character references. Other tags are
// dropped with their text kept; comments and the content of script and style
// elements are dropped. Whitespace collapses as in HTML. Nothing is fetched
// and nothing runs. None for invalid UTF-8, more than kMaxBytes or no text.
class ThemeHtml {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::size_t kMaxDepth = 64;  // deeper formatting tags keep their parent's look

    // The size of the font a bold run gets; other runs keep the drawer's font.
    static constexpr double kBoldFontSize = 17;

    static std::optional<std::vector<HtmlTextRun>> parse(std::string_view html);
    // The same as attributed text (null for none). The kit's fonts have no
    // italic face, so italic runs show upright.
    static Ref<AttributedString> attributedString(std::string_view html);
    // "#rgb", "#rrggbb", "rgb(r, g, b)" or a basic colour name; null otherwise.
    static Ref<Color> parseColor(std::string_view text);
};

}  // namespace mixlo
