// SPDX-License-Identifier: GPL-3.0-or-later
// The sanitising HTML reader: what it keeps and drops, addresses through the
// owner's policy, reported frames, and hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Utf8.h"
#include "platform/ui/html/HtmlDocument.h"

namespace mixlo::test {
namespace {

// The tree as "name[attr=value](children)" and text as 'text'.
std::string outline(const HtmlNode& node) {
    std::string out;
    for (const HtmlNode& child : node.children) {
        if (child.isText()) {
            out += "'" + child.text + "'";
            continue;
        }
        out += child.name;
        for (const auto& [key, value] : child.attributes) out += "[" + key + "=" + value + "]";
        if (!child.children.empty()) out += "(" + outline(child) + ")";
    }
    return out;
}

// A web view's rules: links over http(s), images of the page's own origin.
HtmlPolicy webPolicy() {
    return {"https://panel.example/dir/page.html",
            [](const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; },
            [](const std::string& url) { return url.rfind("https://panel.example/", 0) == 0; }};
}

std::optional<HtmlDocument> read(std::string_view html) { return HtmlDocument::read(html, webPolicy()); }

TEST(HtmlDocumentTest, KeepsTheShownElementsAndDropsTheRest) {
    struct Case {
        const char* html;
        const char* outline;
    } cases[] = {
        {"<h1>A</h1><h2>B</h2><h3>C</h3><p>D<br>E</p>", "h1('A')h2('B')h3('C')p('D'br'E')"},
        {"<b>1</b><strong>2</strong><i>3</i><em>4</em><u>5</u>", "b('1')strong('2')i('3')em('4')u('5')"},
        {"<ul><li>a<li>b</ul><ol><li>c</li></ol>", "ul(li('a')li('b'))ol(li('c'))"},
        {"<ul><li>a<ul><li>inner</ul>after</ul>", "ul(li('a'ul(li('inner'))'after'))"},
        {"<p>one<p>two<h1>three</h1>", "p('one')p('two')h1('three')"},
        // Unknown elements give way to their text; every other attribute goes.
        {"<div class=x onclick=\"evil()\"><span style=\"color:red\">kept</span></div>", "'kept'"},
        {"<p onmouseover=x style=y id=z>t</p>", "p('t')"},
        // Dropped with their content, markup inside raw text included.
        {"a<script>document.write('<b>x</b>')</script>b", "'ab'"},
        {"a<style>p{}</style><template><p>t</p></template><svg><title>s</title><p>x</p></svg>b", "'ab'"},
        {"a<math><mi>x</mi><math>in</math>still</math>b", "'ab'"},
        {"<head><meta charset=utf-8><title> The  Title </title><script>x</script></head>body", "'body'"},
        {"<head><title>t</title><body>no closing head", "'no closing head'"},
        {"<form>f<input value=v><button>go</button><select><option>o</select><textarea>t</textarea></form>", "'f'"},
        {"<SCRIPT>x</sCrIpT >y", "'y'"},
        {"<script>never closed <p>x</p>", ""},
        // Whitespace collapses; references decode, also in attributes.
        {"  a \n\t b  <b> c </b> ", "'a b 'b('c ')"},
        {"<p> x </p> <p> y<br> z </p>", "p('x ')p('y'br'z ')"},
        {"&amp;&lt;&#65;&#x42;&copy;&bogus;&amp", "'&<AB\u00a9&bogus;&amp'"},
        {"&#0;&#xD800;&#x110000;", "'\ufffd\ufffd\ufffd'"},
        {"<a href=\"/x?a=1&amp;b=2\">l</a>", "a[href=https://panel.example/x?a=1&b=2]('l')"},
        // Comments, doctypes and stray markup characters.
        {"<!DOCTYPE html>a<!-- <b>no</b> -->b<?xml x?>c", "'abc'"},
        {"5 < 6 and <3", "'5 < 6 and <3'"},
        {"</b>stray</p>", "'stray'"},
        {"<b>unclosed <i>both", "b('unclosed 'i('both'))"},
    };
    for (const Case& c : cases) {
        auto document = read(c.html);
        ASSERT_TRUE(document) << c.html;
        EXPECT_EQ(outline(document->root()), c.outline) << c.html;
    }
    auto document = read("<head><title> The &amp;  Title </title></head><svg><title>not</title></svg>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->title(), "The & Title");
    document = read("<h1>Head</h1>text <b>bold</b><br>next<ul><li>one<li>two</ul>end");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->plainText(), "Head\ntext bold\nnext\none\ntwo\nend");
}

TEST(HtmlDocumentTest, AddressesResolveAgainstTheBaseAndPassThePolicy) {
    struct Case {
        const char* html;
        const char* outline;
    } cases[] = {
        {"<a href=\"other.html\">r</a>", "a[href=https://panel.example/dir/other.html]('r')"},
        {"<a href=\"http://elsewhere.example/\">h</a>", "a[href=http://elsewhere.example/]('h')"},
        {"<a href=\"javascript:alert(1)\">j</a>", "a('j')"},
        {"<a href=\"file:///etc/passwd\">f</a><a href=\"data:text/html,x\">d</a>", "a('f')a('d')"},
        {"<a href=\"\">empty</a><a>none</a>", "a('empty')a('none')"},
        {"<img src=\"pic.png\" alt=\"P\" onerror=x width=9>", "img[src=https://panel.example/dir/pic.png][alt=P]"},
        {"<img src=\"https://other.example/pic.png\" alt=\"gone\">x", "'x'"},
        {"<img src=\"data:image/png;base64,AAAA\"><img>", ""},
    };
    for (const Case& c : cases) {
        auto document = read(c.html);
        ASSERT_TRUE(document) << c.html;
        EXPECT_EQ(outline(document->root()), c.outline) << c.html;
    }
    // Without a policy's answer nothing is linked or shown.
    auto bare = HtmlDocument::read("<a href=\"https://a.example/\">a</a><img src=\"https://a.example/i.png\">", {});
    ASSERT_TRUE(bare);
    EXPECT_EQ(outline(bare->root()), "a('a')");
    // A bundled page's images come from its own folder.
    HtmlPolicy bundled{"file:///opt/mixlo/Html/About.html", nullptr,
                       [](const std::string& url) { return url.rfind("file:///opt/mixlo/Html/", 0) == 0; }};
    auto page =
        HtmlDocument::read("<img src=\"logo.png\"><img src=\"../secret.png\"><img src=\"/etc/x.png\">", bundled);
    ASSERT_TRUE(page);
    EXPECT_EQ(outline(page->root()), "img[src=file:///opt/mixlo/Html/logo.png]");
}

TEST(HtmlDocumentTest, ReportsFrameSourcesAndLoadsNone) {
    auto document = read(
        "<iframe src=\"https://other.example/f\"><p>fallback</p></iframe>"
        "<frame src=\"same.html\"><object data=\"//third.example/o\"><p>x</p></object>"
        "<embed src=\"javascript:x\"><iframe></iframe><template><iframe src=\"hidden\"></iframe></template>"
        "after");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->frameSources(),
              (std::vector<std::string>{"https://other.example/f", "https://panel.example/dir/same.html",
                                        "https://third.example/o", "javascript:x"}));
    EXPECT_EQ(outline(document->root()), "'after'");
}

// How many elements deep the tree below `node` goes.
std::size_t nesting(const HtmlNode& node) {
    std::size_t deepest = 0;
    for (const HtmlNode& child : node.children)
        if (!child.isText()) deepest = std::max(deepest, nesting(child) + 1);
    return deepest;
}

void expectWellFormedText(const HtmlNode& node) {
    if (node.isText()) {
        EXPECT_TRUE(isValidUtf8(node.text));
        EXPECT_EQ(node.text.find('\0'), std::string::npos);
    }
    for (const HtmlNode& child : node.children) expectWellFormedText(child);
}

TEST(HtmlDocumentTest, HostileInputGivesAnErrorOrABoundedDocument) {
    // Past the caps: error objects.
    Ref<Error> error;
    EXPECT_FALSE(HtmlDocument::read(std::string(HtmlDocument::kMaxBytes + 1, 'a'), webPolicy(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kHtmlErrorDomain);
    EXPECT_EQ(error->code(), static_cast<std::int64_t>(HtmlErrorCode::TooLarge));
    std::string many;
    for (std::size_t i = 0; i <= HtmlDocument::kMaxElements; ++i) many += "<br>";
    error = nullptr;
    EXPECT_FALSE(HtmlDocument::read(many, webPolicy(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), static_cast<std::int64_t>(HtmlErrorCode::TooManyElements));
    EXPECT_TRUE(HtmlDocument::read(std::string(HtmlDocument::kMaxBytes, 'a'), webPolicy()));

    // Deep nesting flattens at the cap and keeps every character.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<b>";
    deep += "deep";
    auto document = read(deep);
    ASSERT_TRUE(document);
    EXPECT_EQ(nesting(document->root()), HtmlDocument::kMaxDepth);
    EXPECT_EQ(document->plainText(), "deep");

    // Bytes that are not UTF-8, and NUL, read as U+FFFD, in text and in attributes.
    const char hostile[] = "a\xff\xc3(b\0c<a href=\"x\xed\xa0\x80y\">d</a>";
    document = read(std::string(hostile, sizeof hostile - 1));
    ASSERT_TRUE(document);
    expectWellFormedText(document->root());
    EXPECT_EQ(document->root().children.at(0).text, "a\ufffd\ufffd(b\ufffdc");
    EXPECT_EQ(document->root().children.at(1).attribute("href"),
              "https://panel.example/dir/x%ef%bf%bd%ef%bf%bd%ef%bf%bdy");

    // Over-long attributes are dropped, the element kept.
    const std::string longHref = "<a href=\"" + std::string(HtmlDocument::kMaxAttributeBytes + 1, 'x') + "\">l</a>";
    document = read(longHref + "<img src=\"" + std::string(HtmlDocument::kMaxAttributeBytes + 1, 'y') + ".png\">");
    ASSERT_TRUE(document);
    EXPECT_EQ(outline(document->root()), "a('l')");

    // Unterminated markup ends quietly.
    for (const char* cut : {"<", "<a href=\"", "<!--", "<b", "&#x", "<title>t", "<svg><p>", "<p attr='"}) {
        auto partial = read(cut);
        EXPECT_TRUE(partial) << cut;
    }
}

}  // namespace
}  // namespace mixlo::test
