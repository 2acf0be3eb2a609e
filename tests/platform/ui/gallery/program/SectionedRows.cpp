// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/SectionedRows.h"

#include <algorithm>
#include <cstdio>

namespace mixlo::gallery {

namespace {
constexpr const char* kCell = "row";
}

SectionedRows::SectionedRows(TableView& table) : rows_(kSections) {
    for (int s = 0; s < kSections; ++s)
        for (int r = 0; r < kRowsPerSection; ++r) rows_[std::size_t(s)].push_back(s * kRowsPerSection + r);
    table.registerCell(kCell, [] { return make<TableViewCell>(TableViewCellStyle::Subtitle, kCell); });
    table.setDataSource(this);
    table.setDelegate(this);
}

Ref<TableViewCell> SectionedRows::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCell);
    const int n = rows_[std::size_t(path.section)][std::size_t(path.row)];
    char title[32], detail[48];
    std::snprintf(title, sizeof title, "Row %d-%02d", n / kRowsPerSection, n % kRowsPerSection);
    std::snprintf(detail, sizeof detail, "Item %d of %d", n + 1, kSections * kRowsPerSection);
    cell->textLabel().setText(title);
    cell->detailTextLabel()->setText(detail);
    return cell;
}

std::string SectionedRows::titleForHeader(TableView&, int section) { return "Section " + std::to_string(section); }

std::vector<std::string> SectionedRows::sectionIndexTitles(TableView&) {
    std::vector<std::string> titles;
    for (int i = 0; i < 10; ++i) titles.push_back(std::to_string(i));
    return titles;
}

int SectionedRows::sectionForSectionIndexTitle(TableView&, const std::string&, int index) {
    return std::min(index * kSections / 10, int(rows_.size()) - 1);
}

void SectionedRows::commitDelete(TableView& table, IndexPath path) {
    auto& section = rows_[std::size_t(path.section)];
    section.erase(section.begin() + path.row);
    table.deleteRows({path}, TableViewRowAnimation::Fade);
}

void SectionedRows::moveRow(TableView&, IndexPath from, IndexPath to) {
    auto& source = rows_[std::size_t(from.section)];
    const int n = source[std::size_t(from.row)];
    source.erase(source.begin() + from.row);
    auto& target = rows_[std::size_t(to.section)];
    target.insert(target.begin() + to.row, n);
}

void SectionedRows::didSelectRow(TableView& table, IndexPath path) { table.deselectRow(path, true); }

}  // namespace mixlo::gallery
