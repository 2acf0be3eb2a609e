// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/Rules/HistoryPanelRules.h"

namespace mixlo {

std::size_t historyPanelTrackIndex(std::size_t row, std::size_t count, bool newestFirst) {
    if (!newestFirst) return row;
    return row < count ? count - 1 - row : 0;
}

std::vector<std::size_t> historyPanelRows(const std::vector<std::size_t>& indexes, std::size_t count,
                                          bool newestFirst) {
    std::vector<std::size_t> rows;
    for (std::size_t index : indexes)
        if (index < count) rows.push_back(historyPanelTrackIndex(index, count, newestFirst));
    return rows;
}

int historyPanelSectionCount(bool isRoot, std::size_t sessionCount) { return isRoot && sessionCount >= 2 ? 2 : 1; }

std::optional<std::size_t> historyListRow(std::size_t sessionIndex, bool hidingCurrent) {
    if (!hidingCurrent) return sessionIndex;
    if (sessionIndex == 0) return std::nullopt;
    return sessionIndex - 1;
}

}  // namespace mixlo

namespace mixlo {

bool historyRenameAllowed(const std::string& text, const std::function<bool(const std::string&)>& validateName) {
    // White space and line breaks, as the prompt's field may hold them.
    const bool blank = text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
    return !blank && validateName && validateName(text);
}

}  // namespace mixlo
