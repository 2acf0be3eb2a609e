// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// The process-wide general pasteboard: a list of items, each holding data
// under type names ("public.audio"). It lives in this process only: the
// desktop's clipboard carries text, not binary types, so nothing is
// exchanged with other programs. Any thread.
class Pasteboard {
public:
    using Item = std::map<std::string, Data>;

    static Pasteboard& general();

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
};

}  // namespace mixlo
