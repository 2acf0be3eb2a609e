// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/html/HtmlView.h"

#include <limits>

#include "platform/ui/AttributedString.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(HtmlView, ScrollView) { builder.mainThreadOnly(); }

namespace {

struct Style {
    bool bold = false, italic = false, underline = false;
    double size = HtmlView::kBodySize;
    std::string link;
};

Ref<Font> fontFor(const Style& style) {
    const char* suffix = style.bold && style.italic ? "-BoldItalic"
                         : style.bold               ? "-Bold"
                         : style.italic             ? "-Italic"
                                                    : "";
    return Font::named(std::string("System") + suffix, style.size);
}

struct Piece {
    std::string text;
    Style style;
};

struct RawBlock {
    std::vector<Piece> pieces;  // empty for an image
    std::string imageUrl;
    double indent = 0;
};

// Flattens the document's tree into blocks in reading order: block elements
// end the paragraph under way, inline ones change the style of its text.
class BlockBuilder {
public:
    std::vector<RawBlock> build(const HtmlNode& root) {
        walk(root, Style{}, 0);
        finish();
        return std::move(blocks_);
    }

private:
    void walk(const HtmlNode& node, const Style& style, double indent) {
        for (const HtmlNode& child : node.children) visit(child, style, indent);
    }

    void visit(const HtmlNode& node, const Style& style, double indent) {
        const std::string& name = node.name;
        if (node.isText()) {
            current(indent).pieces.push_back({node.text, style});
        } else if (name == "br") {
            current(indent).pieces.push_back({"\n", style});
        } else if (name == "img") {
            finish();
            blocks_.push_back(RawBlock{{}, node.attribute("src"), indent});
        } else if (name == "h1" || name == "h2" || name == "h3") {
            Style heading = style;
            heading.bold = true;
            heading.size = HtmlView::kHeadingSizes[name[1] - '1'];
            paragraph(node, heading, indent);
        } else if (name == "p" || name == "li") {
            paragraph(node, style, indent);
        } else if (name == "ul" || name == "ol") {
            list(node, style, indent + HtmlView::kListIndent, name == "ol");
        } else {
            Style inner = style;
            if (name == "b" || name == "strong") inner.bold = true;
            if (name == "i" || name == "em") inner.italic = true;
            if (name == "u") inner.underline = true;
            if (name == "a") inner.link = node.attribute("href");
            walk(node, inner, indent);
        }
    }

    void paragraph(const HtmlNode& node, const Style& style, double indent) {
        finish();
        walk(node, style, indent);
        finish();
    }

    void list(const HtmlNode& node, const Style& style, double indent, bool ordered) {
        finish();
        int number = 0;
        for (const HtmlNode& child : node.children) {
            if (child.name != "li") {
                visit(child, style, indent);
                continue;
            }
            finish();
            current(indent).pieces.push_back({ordered ? std::to_string(++number) + ". " : "\u2022 ", style});
            walk(child, style, indent);
            finish();
        }
        finish();
    }

    RawBlock& current(double indent) {
        if (!open_) {
            blocks_.push_back(RawBlock{{}, {}, indent});
            open_ = true;
        }
        return blocks_.back();
    }

    // Ends the paragraph under way, trimmed; one with no text is dropped.
    void finish() {
        if (!open_) return;
        open_ = false;
        auto& pieces = blocks_.back().pieces;
        if (!pieces.empty()) {
            std::string& first = pieces.front().text;
            first.erase(0, first.find_first_not_of(' '));
            std::string& last = pieces.back().text;
            while (!last.empty() && (last.back() == ' ' || last.back() == '\n')) last.pop_back();
        }
        bool empty = true;
        for (const Piece& piece : pieces)
            if (piece.text.find_first_not_of(" \n") != std::string::npos) empty = false;
        if (empty) blocks_.pop_back();
    }

    std::vector<RawBlock> blocks_;
    bool open_ = false;  // the last block is a paragraph still taking text
};

}  // namespace

HtmlView::HtmlView() : HtmlView(Rect{}) {}

HtmlView::HtmlView(const Rect& frame) : ScrollView(frame) {
    WeakRef<HtmlView> weak(this);
    addGestureRecognizer(make<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        Ref<HtmlView> self = weak.lock();
        if (self && tap.state() == GestureState::Ended) self->tapped(tap.locationInView(self.get()));
    }));
}

void HtmlView::setDocument(HtmlDocument document) {
    document_ = std::move(document);
    ++generation_;
    rebuild(false);
    setContentOffset({-contentInset().left, -contentInset().top});
    // Asked after every view exists: a loader may deliver at once.
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].imageUrl.empty() || !imageLoader_) continue;
        WeakRef<HtmlView> weak(this);
        imageLoader_(blocks_[i].imageUrl, [weak, generation, i](Ref<Image> image) {
            if (Ref<HtmlView> self = weak.lock()) self->deliver(generation, i, std::move(image));
        });
        if (generation != generation_) return;  // the loader replaced the document
    }
}

void HtmlView::setTextColor(Ref<Color> color) {
    textColor_ = std::move(color);
    if (document_) rebuild(true);
}

void HtmlView::setLinkColor(Ref<Color> color) {
    linkColor_ = std::move(color);
    if (document_) rebuild(true);
}

void HtmlView::rebuild(bool keepImages) {
    std::vector<Ref<Image>> delivered;
    for (Block& block : blocks_) {
        if (keepImages) delivered.push_back(block.image);
        block.view->removeFromSuperview();
    }
    blocks_.clear();
    if (!document_) return;
    for (RawBlock& raw : BlockBuilder().build(document_->root())) {
        Block block;
        block.indent = raw.indent;
        if (raw.pieces.empty()) {
            block.imageUrl = std::move(raw.imageUrl);
            auto view = make<ImageView>();
            view->setHidden(true);
            block.view = view;
        } else {
            block.text = make<AttributedString>();
            for (const Piece& piece : raw.pieces) {
                TextAttributes attributes;
                attributes.font = fontFor(piece.style);
                attributes.underline = piece.style.underline || !piece.style.link.empty();
                attributes.link = piece.style.link;
                if (!piece.style.link.empty()) attributes.color = linkColor_;
                block.text->append(piece.text, std::move(attributes));
            }
            auto label = make<Label>();
            label->setBackgroundColor(Color::clear());
            label->setNumberOfLines(0);
            label->setLineBreakMode(LineBreakMode::WordWrap);
            label->setTextColor(textColor_);
            label->setAttributedText(block.text);
            label->setUserInteractionEnabled(false);
            block.view = label;
        }
        addSubview(block.view);
        blocks_.push_back(std::move(block));
    }
    // The same document gives the same blocks: images already in stay.
    for (std::size_t i = 0; i < delivered.size() && i < blocks_.size(); ++i)
        if (delivered[i]) deliver(generation_, i, delivered[i]);
    laidOutWidth_ = -1;
    setNeedsLayout();
}

void HtmlView::deliver(std::uint64_t generation, std::size_t index, Ref<Image> image) {
    if (generation != generation_ || index >= blocks_.size() || blocks_[index].imageUrl.empty()) return;
    Block& block = blocks_[index];
    block.image = std::move(image);
    auto& view = static_cast<ImageView&>(*block.view);
    view.setImage(block.image);
    view.setHidden(!block.image);
    laidOutWidth_ = -1;
    setNeedsLayout();
}

void HtmlView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double width = bounds().size.width;
    if (width == laidOutWidth_) return;
    laidOutWidth_ = width;
    const double textWidth = std::max(0.0, width - 2 * kMargin);
    double y = kMargin;
    bool first = true;
    for (Block& block : blocks_) {
        const double blockWidth = std::max(0.0, textWidth - block.indent);
        Size size;
        if (block.text) {
            size = {blockWidth, block.view->sizeThatFits({blockWidth, std::numeric_limits<double>::infinity()}).height};
        } else if (block.image) {
            // Scaled down to the width, never up.
            size = block.image->size();
            if (size.width > blockWidth && size.width > 0) size = {blockWidth, size.height * blockWidth / size.width};
        } else {
            block.view->setFrame({kMargin + block.indent, y, 0, 0});
            continue;
        }
        if (!first) y += kBlockSpacing;
        first = false;
        block.view->setFrame({kMargin + block.indent, y, size.width, size.height});
        y += size.height;
    }
    setContentSize({width, blocks_.empty() ? 0 : y + kMargin});
}

std::string HtmlView::linkAtPoint(Point p) const {
    for (const Block& block : blocks_) {
        if (!block.text || !block.view->frame().contains(p)) continue;
        return static_cast<const Label&>(*block.view).linkAtPoint(block.view->convertPointFrom(p, this));
    }
    return {};
}

void HtmlView::tapped(Point p) {
    std::string link = linkAtPoint(p);
    if (!link.empty() && linkHandler_) linkHandler_(link);
}

}  // namespace mixlo
