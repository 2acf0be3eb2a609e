// SPDX-License-Identifier: GPL-3.0-or-later
// The display name's HTML: the supported look, references, dropped tags and hostile input.
#include <gtest/gtest.h>

#include "Classes/App/Support/ThemeHtml.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "tests/Classes/Themes/ThemeTestSupport.h"

namespace mixlo::test {
namespace {

// Runs as "text|flags|#rrggbb" with flags b, i, u.
std::vector<std::string> describe(const std::vector<HtmlTextRun>& runs) {
    std::vector<std::string> out;
    for (const auto& r : runs) {
        std::string d = r.text + "|" + (r.bold ? "b" : "") + (r.italic ? "i" : "") + (r.underline ? "u" : "") + "|";
        if (r.color) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(std::lround(r.color->red() * 255)),
                          int(std::lround(r.color->green() * 255)), int(std::lround(r.color->blue() * 255)));
            d += hex;
        }
        out.push_back(d);
    }
    return out;
}

TEST(ThemeHtmlTest, ReadsTheSupportedLookAndKeepsTheTextOfOtherTags) {
    struct Case {
        const char* html;
        std::vector<std::string> runs;
    } cases[] = {
        {"Default", {"Default||"}},
        {"<b>Gold</b>", {"Gold|b|"}},
        {"<strong>A</strong><em>B</em><i>C</i><u>D</u>", {"A|b|", "BC|i|", "D|u|"}},
        {"<font color=\"#bf1238\">Red</font> theme", {"Red||#bf1238", " theme||"}},
        {"<span style=\"color: rgb(0, 128, 255); font-weight: 700\">X</span>", {"X|b|#0080ff"}},
        {"<span style='font-weight:bold;color:#fc0'>Y</span>", {"Y|b|#ffcc00"}},
        {"<B><I>nested</I> bold</B>", {"nested|bi|", " bold|b|"}},
        {"one<br>two<br/>three", {"one\ntwo\nthree||"}},
        {"  lots \n\t of   space  ", {"lots of space||"}},
        {"&amp;&lt;&gt;&quot;&#65;&#x42;&eacute;&nbsp;", {"&<>\"AB&eacute;\u00a0||"}},
        {"&#0;&#xD800;&#x110000;&#99999999999;", {"\ufffd\ufffd\ufffd&#99999999999;||"}},
        {"<p>para <a href=\"http://example.org\">link</a> <img src=x>end</p>", {"para link end||"}},
        {"<script>alert(1)</script>Safe<style>b{}</style>", {"Safe||"}},
        {"a <!-- hidden --> b", {"a b||"}},
        {"5 < 6 <b>bold", {"5 < 6||", " bold|b|"}},
        {"<font color=\"nonsense\">plain</font>", {"plain||"}},
        {"</b>stray close</i>", {"stray close||"}},
    };
    for (const Case& c : cases) {
        auto runs = ThemeHtml::parse(c.html);
        ASSERT_TRUE(runs) << c.html;
        EXPECT_EQ(describe(*runs), c.runs) << c.html;
    }
}

TEST(ThemeHtmlTest, HostileInputGivesNoneOrBoundedText) {
    for (std::string bad :
         {std::string("\xff\xfe"), std::string("ok\xc3"), std::string("\xed\xa0\x80"), std::string("\xc0\xaf"),
          std::string(""), std::string("<b></b>  <br>"), std::string(ThemeHtml::kMaxBytes + 1, 'a')})
        EXPECT_FALSE(ThemeHtml::parse(bad)) << bad.size();
    // NUL bytes are text like any other; unterminated tags and references end quietly.
    auto nul = ThemeHtml::parse(std::string("a\0b", 3));
    ASSERT_TRUE(nul);
    EXPECT_EQ((*nul)[0].text, std::string("a\0b", 3));
    EXPECT_FALSE(ThemeHtml::parse("<span style=\"color:red"));
    EXPECT_TRUE(ThemeHtml::parse("x &amp"));
    // Deep nesting keeps every character and a bounded look stack.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<b>";
    deep += "deep";
    auto runs = ThemeHtml::parse(deep);
    ASSERT_TRUE(runs);
    EXPECT_EQ(describe(*runs), std::vector<std::string>{"deep|b|"});
}

// The name is read once and kept; without one, or with one that reads as
// nothing, the next call tries again.
TEST(ThemeHtmlTest, AThemeKeepsItsDisplayNameAsAttributedText) {
    auto theme = make<MXTTheme>();
    ThemeBundle bundle;
    bundle.info.set("MXTThemeAttributedName",
                    Value(std::string("<b>Go</b>ld <font color=\"#ff0000\"><u>x</u></font>")));
    theme->setBundle(bundle);
    Ref<AttributedString> first = theme->attributedName();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->string(), "Gold x");
    ASSERT_EQ(first->runs().size(), 3u);
    const auto& bold = first->runs()[0].attributes;
    ASSERT_TRUE(bold.font);
    EXPECT_EQ(pango_font_description_get_weight(bold.font->pangoDescription()), PANGO_WEIGHT_BOLD);
    EXPECT_FALSE(first->runs()[1].attributes.font) << "plain runs keep the drawer's font";
    EXPECT_TRUE(first->runs()[2].attributes.underline);
    ASSERT_TRUE(first->runs()[2].attributes.color);
    EXPECT_DOUBLE_EQ(first->runs()[2].attributes.color->red(), 1.0);
    bundle.info.set("MXTThemeAttributedName", Value(std::string("changed")));
    theme->setBundle(bundle);
    EXPECT_EQ(theme->attributedName(), first) << "the same object again";

    auto none = make<MXTTheme>();
    EXPECT_FALSE(none->attributedName());
    bundle.info.set("MXTThemeAttributedName", Value(std::string("\xff")));
    none->setBundle(bundle);
    EXPECT_FALSE(none->attributedName()) << "invalid UTF-8 gives none";
    bundle.info.set("MXTThemeAttributedName", Value(std::string("Now")));
    none->setBundle(bundle);
    EXPECT_EQ(none->attributedName()->string(), "Now") << "tried again";
}

}  // namespace
}  // namespace mixlo::test
