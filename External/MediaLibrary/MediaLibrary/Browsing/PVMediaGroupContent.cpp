// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaGroupContent.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"

namespace mixlo {

namespace {
constexpr std::size_t kMostRows = std::size_t(std::numeric_limits<int>::max());

const QUCMediaGroupPresentationSection* sectionAt(const std::optional<Array>* sections, int index) {
    if (!sections || !*sections || index < 0 || std::size_t(index) >= (*sections)->size()) return nullptr;
    return dynamic_cast<const QUCMediaGroupPresentationSection*>((**sections)[std::size_t(index)].object());
}
}  // namespace

int PVMediaGroupContent::numberOfSections() const {
    if (sections && *sections) return int(std::min((*sections)->size(), kMostRows));
    return 1;
}

int PVMediaGroupContent::numberOfRows(int section) const {
    const std::size_t count = content && *content ? (*content)->size() : 0;
    if (!sections || !*sections) return section == 0 ? int(std::min(count, kMostRows)) : 0;
    const QUCMediaGroupPresentationSection* s = sectionAt(sections, section);
    if (!s || s->range().location >= count) return 0;
    return int(std::min({std::uint64_t(count - s->range().location), s->range().length, std::uint64_t(kMostRows)}));
}

std::string PVMediaGroupContent::sectionName(int section) const {
    const QUCMediaGroupPresentationSection* s = sectionAt(sections, section);
    return s ? s->name() : std::string();
}

std::optional<std::size_t> PVMediaGroupContent::position(IndexPath path) const {
    if (path.row < 0 || path.row >= numberOfRows(path.section)) return std::nullopt;
    if (!sections || !*sections) return std::size_t(path.row);
    return std::size_t(sectionAt(sections, path.section)->range().location) + std::size_t(path.row);
}

Value PVMediaGroupContent::objectAt(IndexPath path) const {
    const std::optional<std::size_t> at = position(path);
    return at ? (**content)[*at] : Value();
}

bool PVMediaGroupContent::isEmpty() const { return !content || !*content || (*content)->empty(); }

PVMediaGroupPlaceholder groupPlaceholder(bool hasError, bool groupLoaded, bool loading, bool contentEmpty) {
    if (hasError) return PVMediaGroupPlaceholder::Error;
    if (groupLoaded && !loading && contentEmpty) return PVMediaGroupPlaceholder::NoContent;
    return PVMediaGroupPlaceholder::Hidden;
}

std::string groupContentLayoutKey(const std::string& themePrefix) {
    std::string key = themePrefix;
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key + "MediaContentLayout";
}

}  // namespace mixlo
