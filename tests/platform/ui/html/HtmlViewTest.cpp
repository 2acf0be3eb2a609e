// SPDX-License-Identifier: GPL-3.0-or-later
// A sanitised page as the user sees it: drawn runs, taps on links, images
// handed in by the owner.
#include "platform/ui/Label.h"
#include "platform/ui/html/HtmlView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using HtmlViewTest = UiTest;

HtmlDocument documentOf(const std::string& html) {
    HtmlPolicy policy;
    policy.baseUrl = "https://example.org/pages/";
    policy.allowsLink = [](const std::string&) { return true; };
    policy.allowsImage = [](const std::string&) { return true; };
    auto document = HtmlDocument::read(html, policy);
    EXPECT_TRUE(document);
    return document ? std::move(*document) : HtmlDocument{};
}

struct Shown {
    Ref<Window> window = makeWindow({400, 600}, 1);
    Ref<HtmlView> view = make<HtmlView>(Rect{0, 0, 400, 600});
    Shown() {
        window->setCollectsTextRuns(true);
        window->addSubview(view);
    }
    const TextRun& run(const std::string& text) {
        window->renderFrame();
        const TextRun* found = findTextRun(window->textRuns(), text);
        if (!found) ADD_FAILURE() << "no run with " << text;
        static const TextRun none;
        return found ? *found : none;
    }
    // The font of the run of laid-out text that holds `text`.
    std::string fontOf(const std::string& text) {
        for (const auto& subview : view->subviews()) {
            auto* label = dynamic_cast<Label*>(subview.get());
            if (!label) continue;
            const Ref<AttributedString> string = label->attributedText();
            const std::size_t at = string->string().find(text);
            if (at == std::string::npos) continue;
            const AttributedString::Run* run = string->runAt(at);
            return run && run->attributes.font ? run->attributes.font->name() : "";
        }
        return "";
    }
};

TEST_F(HtmlViewTest, BlocksShowInReadingOrderWithTheirStyles) {
    Shown shown;
    shown.view->setDocument(
        documentOf("<h1>Title</h1><p>Plain <b>bold</b> and <i>slanted</i> with "
                   "<a href='next.html'>a link</a> here.</p>"
                   "<ul><li>One</li><li>Two<ol><li>Nested</li></ol></li></ul><p>After</p>"));
    const TextRun& title = shown.run("Title");
    EXPECT_EQ(title.fontSize, HtmlView::kHeadingSizes[0]);
    EXPECT_EQ(title.fontWeight, 700);
    EXPECT_EQ(shown.run("bold").fontWeight, 700);
    EXPECT_EQ(shown.run("Plain").fontWeight, 400);
    EXPECT_EQ(shown.fontOf("slanted"), "System-Italic");
    EXPECT_EQ(shown.fontOf("bold"), "System-Bold");
    const TextRun& link = shown.run("a link");
    EXPECT_TRUE(link.underline);
    EXPECT_NEAR(link.color[2], 1, 1e-9) << "links show in the link colour";

    const TextRun& plain = shown.run("Plain");
    const TextRun& one = shown.run("One");
    const TextRun& two = shown.run("Two");
    const TextRun& nested = shown.run("Nested");
    const TextRun& after = shown.run("After");
    EXPECT_TRUE(findTextRun(shown.window->textRuns(), "\u2022"));
    EXPECT_TRUE(findTextRun(shown.window->textRuns(), "1."));
    EXPECT_NEAR(title.box.minX(), HtmlView::kMargin, 1e-6);
    EXPECT_LT(title.box.maxY(), plain.box.minY());
    EXPECT_LT(plain.box.maxY(), one.box.minY());
    EXPECT_LT(one.box.maxY(), two.box.minY());
    EXPECT_LT(two.box.maxY(), nested.box.minY());
    EXPECT_LT(nested.box.maxY(), after.box.minY());
    EXPECT_GT(one.box.minX(), plain.box.minX() + HtmlView::kListIndent - 1) << "list items are indented";
    EXPECT_GT(nested.box.minX(), one.box.minX() + HtmlView::kListIndent - 1) << "a nested list further";
    EXPECT_NEAR(after.box.minX(), plain.box.minX(), 1e-6);
}

TEST_F(HtmlViewTest, ATappedLinkGoesToTheOwnerOnce) {
    Shown shown;
    std::vector<std::string> opened;
    shown.view->setLinkHandler([&](const std::string& url) { opened.push_back(url); });
    shown.view->setDocument(documentOf("<p>Read <a href='../help/page.html?a=1'>the help</a> now.</p>"));
    const Rect link = shown.run("the help").box;
    const Rect plain = shown.run("Read").box;

    tapAt(*shown.window, *shown.window, {plain.midX(), plain.midY()});
    EXPECT_TRUE(opened.empty()) << "text without a link opens nothing";
    advance(1);
    tapAt(*shown.window, *shown.window, {link.midX(), link.midY()});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/help/page.html?a=1"});
}

TEST_F(HtmlViewTest, ImagesComeFromTheOwnerScaledToTheWidth) {
    Shown shown;
    std::vector<std::string> asked;
    std::vector<HtmlView::ImageDelivery> pending;
    shown.view->setImageLoader([&](const std::string& url, HtmlView::ImageDelivery deliver) {
        asked.push_back(url);
        pending.push_back(std::move(deliver));
    });
    shown.view->setDocument(documentOf("<p>Above</p><img src='wide.png'><img src='small.png'><p>Below</p>"));
    EXPECT_EQ(asked,
              (std::vector<std::string>{"https://example.org/pages/wide.png", "https://example.org/pages/small.png"}));
    const double above = shown.run("Above").box.maxY();
    EXPECT_NEAR(shown.run("Below").box.minY() - above, HtmlView::kBlockSpacing, 1)
        << "an image not yet in takes no room";

    auto filled = [](Size size, double r, double g, double b) {
        return Image::draw(size, 1, [=](cairo_t* cr) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
        });
    };
    pending[0](filled({800, 100}, 1, 0, 0));  // twice the room: drawn at half size
    pending[1](nullptr);                      // the owner could not load it
    TempFolder folder;
    auto png = renderPng(*shown.window, folder);
    const double width = 400 - 2 * HtmlView::kMargin;
    const double top = above + HtmlView::kBlockSpacing;
    EXPECT_THAT(png->rgb(int(HtmlView::kMargin + 2), int(top + 2)), ColorNear(std::array{255, 0, 0}, 2));
    EXPECT_THAT(png->rgb(int(HtmlView::kMargin + width - 2), int(top + width / 8 - 2)),
                ColorNear(std::array{255, 0, 0}, 2));
    EXPECT_NEAR(shown.run("Below").box.minY(), top + width / 8 + HtmlView::kBlockSpacing, 1);

    // Deliveries for a page since replaced, or a view since gone, change nothing.
    shown.view->setDocument(documentOf("<img src='other.png'><p>Second</p>"));
    const double second = shown.run("Second").box.minY();
    pending[0](filled({100, 100}, 0, 1, 0));
    EXPECT_EQ(shown.run("Second").box.minY(), second);
    auto late = pending.back();
    shown.view->removeFromSuperview();
    shown.view = nullptr;
    late(filled({10, 10}, 0, 0, 1));
}

TEST_F(HtmlViewTest, ALongPageScrollsAndFollowsTheWidth) {
    Shown shown;
    std::string html;
    for (int i = 0; i < 40; ++i) html += "<p>Paragraph " + std::to_string(i) + " has several words that wrap.</p>";
    shown.view->setDocument(documentOf(html));
    shown.view->layoutIfNeeded();
    const double tall = shown.view->contentSize().height;
    EXPECT_GT(tall, 600);
    shown.view->setFrame({0, 0, 150, 600});
    shown.view->layoutIfNeeded();
    EXPECT_GT(shown.view->contentSize().height, tall) << "narrower lines wrap into more of them";

    shown.view->setContentOffset({0, 300});
    shown.view->setDocument(documentOf("<p>Short</p>"));
    EXPECT_EQ(shown.view->contentOffset().y, 0) << "a new page starts at its top";
}

}  // namespace
}  // namespace mixlo::test
