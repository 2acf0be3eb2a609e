// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// The desktop's clipboard as a display's back end reaches it: text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    // Valid UTF-8; none when the clipboard holds no text.
    virtual std::optional<std::string> text() = 0;
};

// The process-wide general pasteboard: a list of items, each holding data
// under type names ("public.audio"). Binary types live in this process only;
// text is also exchanged with the desktop's clipboard while one is connected
// (the desktop carries text, not binary types). Any thread, except the text
// calls while a clipboard is connected: those are the main thread's.
class Pasteboard {
public:
    using Item = std::map<std::string, Data>;
    static constexpr const char* kTextType = "public.utf8-plain-text";

    static Pasteboard& general();

    // One item of text; the connected clipboard gets it too.
    void setString(const std::string& text);
    // The connected clipboard's text when it has any, else the first text
    // item's; valid UTF-8 (see validUtf8).
    std::optional<std::string> string() const;
    // Not retained; null disconnects. A display's back end connects its clipboard.
    void setClipboard(Clipboard* clipboard);

    void setItems(std::vector<Item> items);
    std::vector<Item> items() const;
    // The items that hold `type`, in order.
    std::vector<Item> itemsWithType(const std::string& type) const;
    bool containsType(const std::string& type) const;
    // Counts every change of the items.
    std::size_t changeCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::size_t changeCount_ = 0;
    Clipboard* clipboard_ = nullptr;
};

}  // namespace mixlo
