// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kHtmlErrorDomain = "mixlo.html";
enum class HtmlErrorCode : std::int64_t {
    TooLarge = 1,         // more than kMaxBytes of source
    TooManyElements = 2,  // more than kMaxElements kept elements
};

// One kept element or one stretch of text. Text has whitespace runs
// collapsed to one space and its references decoded.
struct HtmlNode {
    std::string name;  // "p", "a", …; empty for text
    std::string text;  // text only
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<HtmlNode> children;

    bool isText() const { return name.empty(); }
    // The attribute called `key`, empty when absent.
    std::string attribute(std::string_view key) const;
};

// What the document's owner allows. Each address has been resolved against
// `baseUrl` first; a refused link keeps its text without the address, a
// refused image is left out. A missing function refuses everything.
struct HtmlPolicy {
    std::string baseUrl;
    std::function<bool(const std::string& url)> allowsLink;
    std::function<bool(const std::string& url)> allowsImage;
};

// A page read into the small set of elements our views show, sanitised, with
// nothing loaded and nothing run: title, h1-h3, p, br, b/strong, i/em, u,
// a (href), ul/ol/li and img (src, alt). Script, style, template, svg, math,
// head (its title aside), forms and their controls are dropped with their
// content; other elements are dropped with their text kept; every other
// attribute (event handlers and styles among them) is dropped. The sources
// of iframe, frame, object and embed are reported, never followed.
// Invalid UTF-8 and NUL read as U+FFFD. Elements nested deeper than kMaxDepth
// are flattened into their ancestor at that depth; an attribute value longer
// than kMaxAttributeBytes is dropped.
class HtmlDocument {
public:
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    static constexpr std::size_t kMaxElements = 10000;
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kMaxAttributeBytes = 2048;

    // None, with *error set, for a source past the caps.
    static std::optional<HtmlDocument> read(std::string_view html, const HtmlPolicy& policy,
                                            Ref<Error>* error = nullptr);

    const std::string& title() const { return title_; }
    // The body's content in order (a root with no name).
    const HtmlNode& root() const { return root_; }
    // The sources of iframe, frame, object (data) and embed elements, in
    // order, resolved against the base where they resolve, as written otherwise.
    const std::vector<std::string>& frameSources() const { return frameSources_; }
    // The text of the whole body, for logs and tests: blocks and br as line feeds.
    std::string plainText() const;

private:
    friend class HtmlDocumentBuilder;
    std::string title_;
    HtmlNode root_;
    std::vector<std::string> frameSources_;
};

}  // namespace mixlo
