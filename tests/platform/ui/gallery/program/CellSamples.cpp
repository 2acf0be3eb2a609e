// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/CellSamples.h"

#include "platform/ui/Switch.h"

namespace mixlo::gallery {

namespace {

struct Sample {
    const char* title;
    const char* detail;
    TableViewCellStyle style;
    TableViewCellAccessory accessory;
};

constexpr Sample kStyles[] = {
    {"Default", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::None},
    {"Value 1", "Detail", TableViewCellStyle::Value1, TableViewCellAccessory::None},
    {"Value 2", "Detail", TableViewCellStyle::Value2, TableViewCellAccessory::None},
    {"Subtitle", "Detail below", TableViewCellStyle::Subtitle, TableViewCellAccessory::None},
};

constexpr Sample kAccessories[] = {
    {"None", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::None},
    {"Disclosure", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::DisclosureIndicator},
    {"Detail disclosure", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::DetailDisclosureButton},
    {"Checkmark", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::Checkmark},
    {"Detail button", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::DetailButton},
    {"A view", nullptr, TableViewCellStyle::Default, TableViewCellAccessory::None},
};

}  // namespace

Ref<TableViewCell> CellSamples::cellForRow(TableView&, IndexPath path) {
    // Ten rows in all: made afresh rather than reused.
    const Sample& s = path.section == 0 ? kStyles[path.row] : kAccessories[path.row];
    auto cell = make<TableViewCell>(s.style, std::string());
    cell->textLabel().setText(s.title);
    if (s.detail && cell->detailTextLabel()) cell->detailTextLabel()->setText(s.detail);
    cell->setAccessoryType(s.accessory);
    if (path.section == 1 && path.row == 5) cell->setAccessoryView(make<Switch>());
    return cell;
}

std::string CellSamples::titleForHeader(TableView&, int section) { return section == 0 ? "Styles" : "Accessories"; }

std::string CellSamples::titleForFooter(TableView&, int section) {
    return section == 0 ? "" : "Separators are inset 15 points; the last accessory is a switch.";
}

}  // namespace mixlo::gallery
