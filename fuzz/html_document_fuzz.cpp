// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a web page under a policy that allows every address.
// Whatever it gives back holds only the kept elements and attributes, no
// deeper than the cap, with text that is UTF-8 without NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/Utf8.h"
#include "platform/ui/html/HtmlDocument.h"

using namespace mixlo;

namespace {

bool isKept(std::string_view name) {
    for (std::string_view kept :
         {"h1", "h2", "h3", "p", "br", "b", "strong", "i", "em", "u", "a", "ul", "ol", "li", "img"})
        if (name == kept) return true;
    return false;
}

void check(const HtmlNode& node, std::size_t depth) {
    if (depth > HtmlDocument::kMaxDepth + 1) std::abort();
    if (node.isText()) {
        if (!isValidUtf8(node.text) || node.text.find('\0') != std::string::npos) std::abort();
        return;
    }
    if (depth > 0 && !isKept(node.name)) std::abort();
    for (const auto& [key, value] : node.attributes) {
        if (key != "href" && key != "src" && key != "alt") std::abort();
        if (!isValidUtf8(value)) std::abort();
    }
    for (const HtmlNode& child : node.children) check(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    HtmlPolicy policy{"https://h.example/d/p.html", [](const std::string&) { return true; },
                      [](const std::string&) { return true; }};
    Ref<Error> error;
    auto document = HtmlDocument::read(text, policy, &error);
    if (!document) {
        if (!error) std::abort();
        return 0;
    }
    check(document->root(), 0);
    if (!isValidUtf8(document->title()) || !isValidUtf8(document->plainText())) std::abort();
    return 0;
}
