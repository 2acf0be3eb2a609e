// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Ref.h"

namespace mixlo {

class Object;

// What the history panels ask of the history beyond its observable keys
// ("sessions", "currentSession"): adopted by the application's history
// controller, which the panels reach by class name. Main thread.
class HistoryPanelBackend {
public:
    virtual ~HistoryPanelBackend() = default;
    // The running set, made first when there is none.
    virtual Ref<Object> ensureCurrentSession() = 0;
};

// A set's panel lists the newest track first when it is the running set's
// panel (the navigation root), else in the set's order: the track of a row
// of `count`, and the rows of changed track indexes.
std::size_t historyPanelTrackIndex(std::size_t row, std::size_t count, bool newestFirst);
std::vector<std::size_t> historyPanelRows(const std::vector<std::size_t>& indexes, std::size_t count, bool newestFirst);

// The panel's sections: the tracks, and "Previous Sessions" when it is the
// root and the history holds at least two sets.
int historyPanelSectionCount(bool isRoot, std::size_t sessionCount);

// The sets list's row of a set, leaving out the running set (index 0) when
// it is hidden; none when the change must reload the whole list.
std::optional<std::size_t> historyListRow(std::size_t sessionIndex, bool hidingCurrent);

// The rename prompt's OK: the text without surrounding white space and line
// breaks is not empty and the set accepts the text as its name.
bool historyRenameAllowed(const std::string& text, const std::function<bool(const std::string&)>& validateName);

}  // namespace mixlo
