// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/FileSearchQuery.h"

#include "platform/media/MediaIndex.h"

namespace mixlo {

std::vector<std::string> FileSearchQuery::words(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '*' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::vector<MediaItemRecord> FileSearchQuery::run(const MediaSearchRequest& request) {
    bool added = false;
    for (std::string scope : request.scopes) {
        while (scope.size() > 1 && scope.back() == '/') scope.pop_back();
        bool covered = false;
        for (const auto& [root, kind] : index_.roots())
            covered = covered || scope == root || scope.compare(0, root.size() + 1, root + "/") == 0;
        if (covered) continue;
        index_.addRoot(scope, MediaRootKind::SearchScope);
        index_.refresh(scope);
        added = true;
    }
    if (added) index_.waitUntilIdle(600);
    return index_.search(request);
}

}  // namespace mixlo
