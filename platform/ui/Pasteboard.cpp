// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Pasteboard.h"

#include <algorithm>

#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Utf8.h"

namespace mixlo {

Pasteboard& Pasteboard::general() { return SharedInstance<Pasteboard>::get(); }

void Pasteboard::setItems(std::vector<Item> items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
    ++changeCount_;
}

std::vector<Pasteboard::Item> Pasteboard::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::vector<Pasteboard::Item> Pasteboard::itemsWithType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    std::vector<Item> found;
    for (const Item& item : items_)
        if (item.count(type)) found.push_back(item);
    return found;
}

bool Pasteboard::containsType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(), [&](const Item& item) { return item.count(type) != 0; });
}

void Pasteboard::setString(const std::string& text) {
    Clipboard* clipboard;
    {
        std::lock_guard lock(mutex_);
        items_ = {Item{{kTextType, Data(text.begin(), text.end())}}};
        ++changeCount_;
        clipboard = clipboard_;
    }
    if (clipboard) clipboard->setText(text);
}

std::optional<std::string> Pasteboard::string() const {
    Clipboard* clipboard;
    {
        std::lock_guard lock(mutex_);
        clipboard = clipboard_;
    }
    if (clipboard) {
        if (std::optional<std::string> text = clipboard->text()) return text;
    }
    std::lock_guard lock(mutex_);
    for (const Item& item : items_) {
        if (auto it = item.find(kTextType); it != item.end())
            return validUtf8(std::string_view(reinterpret_cast<const char*>(it->second.data()), it->second.size()));
    }
    return std::nullopt;
}

void Pasteboard::setClipboard(Clipboard* clipboard) {
    std::lock_guard lock(mutex_);
    clipboard_ = clipboard;
}

std::size_t Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

}  // namespace mixlo
