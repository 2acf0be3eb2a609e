// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/html/HtmlDocument.h"

#include <algorithm>
#include <array>

#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Utf8.h"
#include "platform/ui/html/HtmlTokenizer.h"

namespace mixlo {

namespace {

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements kept with their content.
constexpr std::array<std::string_view, 13> kKept = {"h1", "h2", "h3", "p",  "b",  "strong", "i",
                                                    "em", "u",  "a",  "ul", "ol", "li"};
// Elements that start a new block and so end an open paragraph.
constexpr std::array<std::string_view, 6> kEndsParagraph = {"p", "h1", "h2", "h3", "ul", "ol"};
// Elements whose content is not markup; dropped whole.
constexpr std::array<std::string_view, 6> kRawTextDropped = {"script", "style", "textarea", "xmp", "noembed", "iframe"};
// Elements dropped with everything inside them.
constexpr std::array<std::string_view, 9> kDroppedWithContent = {"head",   "template", "svg",      "math",  "select",
                                                                 "button", "datalist", "noframes", "object"};
bool isBlock(std::string_view name) {
    return name == "p" || name == "h1" || name == "h2" || name == "h3" || name == "li" || name == "ul" || name == "ol";
}

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Every byte outside a well-formed sequence, and NUL, as U+FFFD.
std::string repairedUtf8(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        const std::size_t length = utf8SequenceLength(html.substr(i));
        if (length == 0 || html[i] == '\0') {
            appendUtf8(out, 0xFFFD);
            ++i;
        } else {
            out.append(html.substr(i, length));
            i += length;
        }
    }
    return out;
}

// Whitespace runs as one space; `afterSpace` says whether the text before
// already ends in one.
std::string collapsed(std::string_view text, bool afterSpace) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isHtmlSpace(c)) {
            if (!afterSpace) out += ' ';
            afterSpace = true;
        } else {
            out += c;
            afterSpace = false;
        }
    }
    return out;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string HtmlNode::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return v;
    return {};
}

class HtmlDocumentBuilder {
public:
    HtmlDocumentBuilder(std::string_view html, const HtmlPolicy& policy)
        : tokenizer_(html), policy_(policy), open_{&document_.root_} {}

    std::optional<HtmlDocument> build(Ref<Error>* error) {
        while (auto token = tokenizer_.next()) {
            if (token->kind == HtmlToken::Kind::Text) {
                if (droppedName_.empty()) addText(decodeHtmlReferences(token->text));
            } else if (token->kind == HtmlToken::Kind::StartTag) {
                start(*token);
            } else {
                end(token->name);
            }
            if (elements_ > HtmlDocument::kMaxElements) {
                setError(error, Error::make(kHtmlErrorDomain, static_cast<std::int64_t>(HtmlErrorCode::TooManyElements),
                                            "The page has more than " + std::to_string(HtmlDocument::kMaxElements) +
                                                " elements."));
                return std::nullopt;
            }
        }
        return std::move(document_);
    }

private:
    void start(const HtmlToken& tag) {
        const std::string& name = tag.name;
        if (name == "title") {
            // An svg's own title names a drawing, not the page.
            const std::string_view raw = tokenizer_.rawTextUntilEndOf(name);
            if (document_.title_.empty() && (droppedName_.empty() || droppedName_ == "head"))
                document_.title_ = trimmed(collapsed(decodeHtmlReferences(raw), true));
            return;
        }
        if (isOneOf(name, kRawTextDropped)) {
            if (name == "iframe" && droppedName_.empty()) reportFrame(tag.attribute("src"));
            tokenizer_.rawTextUntilEndOf(name);
            return;
        }
        if (!droppedName_.empty()) {
            if (name == droppedName_) ++droppedDepth_;
            // A page without "</head>" starts its body all the same.
            if (droppedName_ == "head" && name == "body") droppedName_.clear();
            return;
        }
        if (isOneOf(name, kDroppedWithContent)) {
            if (name == "object") reportFrame(tag.attribute("data"));
            droppedName_ = name;
            droppedDepth_ = 1;
            return;
        }
        if (name == "frame" || name == "embed") {
            reportFrame(tag.attribute("src"));
            return;
        }
        if (name == "br") {
            add(HtmlNode{"br", {}, {}, {}});
            afterSpace_ = true;
            return;
        }
        if (name == "img") {
            addImage(tag);
            return;
        }
        if (!isOneOf(name, kKept)) return;
        if (isOneOf(name, kEndsParagraph)) closeNearest("p", true);
        if (name == "li") closeNearest("li", false);
        if (isBlock(name)) afterSpace_ = true;
        if (open_.size() > HtmlDocument::kMaxDepth) return;  // flattened into its ancestor
        HtmlNode element{name, {}, {}, {}};
        if (name == "a") {
            if (auto url = allowedUrl(tag.attribute("href"), policy_.allowsLink))
                element.attributes.emplace_back("href", *url);
        }
        open_.push_back(add(std::move(element)));
    }

    void end(const std::string& name) {
        if (!droppedName_.empty()) {
            if (name == droppedName_ && --droppedDepth_ == 0) droppedName_.clear();
            return;
        }
        if (isOneOf(name, kKept)) closeNearest(name, false);
        if (isBlock(name)) afterSpace_ = true;
    }

    // Closes the nearest open element called `name` and those inside it. A
    // list item stops the search for one: an item in a nested list never
    // closes its outer one; so does a list for a paragraph when asked.
    void closeNearest(std::string_view name, bool stopAtListItem) {
        for (std::size_t k = open_.size(); k-- > 1;) {
            const std::string& openName = open_[k]->name;
            if (openName == name) {
                open_.resize(k);
                return;
            }
            if (name == "li" && (openName == "ul" || openName == "ol")) return;
            if (stopAtListItem && openName == "li") return;
        }
    }

    HtmlNode* add(HtmlNode node) {
        ++elements_;
        auto& children = open_.back()->children;
        children.push_back(std::move(node));
        return &children.back();
    }

    void addText(const std::string& text) {
        auto& children = open_.back()->children;
        std::string piece = collapsed(text, afterSpace_);
        if (piece.empty()) return;
        afterSpace_ = piece.back() == ' ';
        if (!children.empty() && children.back().isText()) {
            children.back().text += piece;
        } else {
            children.push_back(HtmlNode{{}, std::move(piece), {}, {}});
        }
    }

    void addImage(const HtmlToken& tag) {
        auto url = allowedUrl(tag.attribute("src"), policy_.allowsImage);
        if (!url) return;
        HtmlNode image{"img", {}, {{"src", *url}}, {}};
        if (auto alt = tag.attribute("alt"); alt && alt->size() <= HtmlDocument::kMaxAttributeBytes)
            image.attributes.emplace_back("alt", std::string(*alt));
        add(std::move(image));
    }

    std::optional<std::string> allowedUrl(std::optional<std::string_view> written,
                                          const std::function<bool(const std::string&)>& allows) const {
        if (!written || written->empty() || written->size() > HtmlDocument::kMaxAttributeBytes || !allows)
            return std::nullopt;
        auto url = resolveUrl(policy_.baseUrl, *written);
        if (!url || !allows(*url)) return std::nullopt;
        return url;
    }

    void reportFrame(std::optional<std::string_view> written) {
        if (!written || written->empty() || written->size() > HtmlDocument::kMaxAttributeBytes) return;
        auto url = resolveUrl(policy_.baseUrl, *written);
        document_.frameSources_.push_back(url ? *url : std::string(*written));
    }

    HtmlTokenizer tokenizer_;
    const HtmlPolicy& policy_;
    HtmlDocument document_;
    std::vector<HtmlNode*> open_;  // the root first; pointers stay valid as only the last one's children grow
    std::string droppedName_;
    std::size_t droppedDepth_ = 0;
    std::size_t elements_ = 0;
    bool afterSpace_ = true;  // whitespace here shows nothing: at a line's start or after a space
};

std::optional<HtmlDocument> HtmlDocument::read(std::string_view html, const HtmlPolicy& policy, Ref<Error>* error) {
    if (html.size() > kMaxBytes) {
        setError(error, Error::make(kHtmlErrorDomain, static_cast<std::int64_t>(HtmlErrorCode::TooLarge),
                                    "The page is larger than " + std::to_string(kMaxBytes / 1024) + " KiB."));
        return std::nullopt;
    }
    const std::string source = repairedUtf8(html);
    return HtmlDocumentBuilder(source, policy).build(error);
}

namespace {

void endLine(std::string& out) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty() && out.back() != '\n') out += '\n';
}

void appendPlainText(const HtmlNode& node, std::string& out) {
    for (const HtmlNode& child : node.children) {
        if (child.isText()) {
            std::string_view text = child.text;
            if ((out.empty() || out.back() == '\n') && !text.empty() && text.front() == ' ') text.remove_prefix(1);
            out += text;
        } else if (child.name == "br") {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
        } else if (isBlock(child.name)) {
            endLine(out);
            appendPlainText(child, out);
            endLine(out);
        } else {
            appendPlainText(child, out);
        }
    }
}

}  // namespace

std::string HtmlDocument::plainText() const {
    std::string out;
    appendPlainText(root_, out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace mixlo
