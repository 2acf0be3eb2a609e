// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/html/HtmlDocument.h"

namespace mixlo {

class AttributedString;
class Label;
class ImageView;

// A sanitised page laid out top to bottom with the kit's own views inside a
// scroll view: each paragraph, heading and list item a wrapping label (bold,
// italic, underline and links as runs of its text), each image an image view
// scaled down to the width. It loads and opens nothing itself: images come
// through the owner's loader, a tapped link goes to the owner's handler.
// Main thread only.
class HtmlView : public ScrollView {
    MIXLO_OBJECT(HtmlView)
public:
    static constexpr double kMargin = 16;                     // around the content, points
    static constexpr double kBlockSpacing = 10;               // between blocks
    static constexpr double kListIndent = 20;                 // per list level
    static constexpr double kBodySize = 15;                   // body text, points
    static constexpr double kHeadingSizes[3] = {24, 20, 17};  // h1, h2, h3

    // Hands the image back (null: none, the image stays out), now or later on
    // the main thread, or never. Calls for a document since replaced are ignored.
    using ImageDelivery = std::function<void(Ref<Image> image)>;
    // Asked once for each image of a document, with its address as the
    // document resolved and allowed it.
    using ImageLoader = std::function<void(const std::string& url, ImageDelivery deliver)>;
    using LinkHandler = std::function<void(const std::string& url)>;

    HtmlView();
    explicit HtmlView(const Rect& frame);

    // Set the loader first: the images are asked for as the document comes in.
    void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }
    void setLinkHandler(LinkHandler handler) { linkHandler_ = std::move(handler); }
    // Replaces what shows and scrolls back to the top.
    void setDocument(HtmlDocument document);
    const std::optional<HtmlDocument>& document() const { return document_; }

    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    Ref<Color> linkColor() const { return linkColor_; }
    void setLinkColor(Ref<Color> color);

    // The link under a point in this view's coordinates (content coordinates), or empty.
    std::string linkAtPoint(Point p) const;

    void layoutSubviews() override;

private:
    struct Block {
        Ref<AttributedString> text;  // a text block
        std::string imageUrl;        // an image block
        Ref<Image> image;            // delivered
        double indent = 0;
        Ref<View> view;  // its label or image view
    };
    void rebuild(bool keepImages);  // blocks and their views from the document
    void deliver(std::uint64_t generation, std::size_t block, Ref<Image> image);
    void tapped(Point p);

    std::optional<HtmlDocument> document_;
    std::vector<Block> blocks_;
    std::uint64_t generation_ = 0;  // of the document shown; late deliveries name an older one
    ImageLoader imageLoader_;
    LinkHandler linkHandler_;
    Ref<Color> textColor_ = Color::rgba(0, 0, 0);
    Ref<Color> linkColor_ = Color::rgba(0, 0.478, 1);
    double laidOutWidth_ = -1;  // relaid out when the width changes
};

}  // namespace mixlo
