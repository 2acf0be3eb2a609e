// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "platform/runtime/Ref.h"

namespace mixlo {

// Visits the items of a child list as it stood on entry, so a visit may add
// or remove children (layout, animation completions) without upsetting the
// walk. The copy lives on a per-thread stack that nested and re-entrant walks
// share, which keeps once-per-frame tree walks free of allocations once it
// has grown to the tree's depth times its widest lists.
template <class T, class Visit>
void forEachChild(const std::vector<Ref<T>>& items, Visit&& visit) {
    thread_local std::vector<Ref<T>> stack;
    const std::size_t base = stack.size(), count = items.size();
    stack.insert(stack.end(), items.begin(), items.end());
    struct Pop {
        std::size_t base;
        ~Pop() { stack.resize(base); }
    } pop{base};
    // By index: nested walks may move the stack; the objects stay alive in it.
    for (std::size_t i = base; i < base + count; ++i) visit(*stack[i]);
}

}  // namespace mixlo
