// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace mixlo {

enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

// How one stretch of text looks. A null font or colour is the drawer's own.
struct TextAttributes {
    Ref<Font> font;
    Ref<Color> color;
    bool underline = false;
    std::string link;  // a URL, or empty
    TextAlignment alignment = TextAlignment::Left;
};

// UTF-8 text with runs of attributes covering it end to end. Invalid UTF-8
// is replaced by U+FFFD as it comes in, so byte offsets stay on characters.
// The alignment of a paragraph is that of its first run. Main thread only.
class AttributedString final : public Object {
    MIXLO_OBJECT(AttributedString)
public:
    struct Run {
        std::size_t start = 0, length = 0;  // in bytes
        TextAttributes attributes;
    };

    AttributedString() = default;
    static Ref<AttributedString> withString(std::string_view text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    const std::vector<Run>& runs() const { return runs_; }
    // Adds text with its attributes at the end (an empty text adds nothing).
    void append(std::string_view text, TextAttributes attributes = {});
    // The run holding byte `index`, or null past the end.
    const Run* runAt(std::size_t index) const;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace mixlo
