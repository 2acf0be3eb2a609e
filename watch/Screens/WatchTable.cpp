// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/WatchTable.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo::watch {

namespace {
constexpr const char *kHeading = "heading", *kPlain = "plain", *kTwoLines = "twoLines";
}

WatchTable::WatchTable(TableView& view) : view_(view) {
    view_.setBackgroundColor(Color::rgba(0, 0, 0, 1));
    auto cell = [](TableViewCellStyle style, const char* identifier) {
        return [style, identifier] {
            auto made = make<TableViewCell>(style, identifier);
            made->setBackgroundColor(Color::rgba(0, 0, 0, 1));
            made->contentView().setBackgroundColor(Color::rgba(0, 0, 0, 1));
            made->textLabel().setFont(Font::named("Liberation Sans", 13));
            if (Label* detail = made->detailTextLabel()) {
                detail->setFont(Font::named("Liberation Sans", 10));
                detail->setTextColor(Color::rgba(0.557, 0.557, 0.576));
            }
            return made;
        };
    };
    view_.registerCell(kHeading, cell(TableViewCellStyle::Default, kHeading));
    view_.registerCell(kPlain, cell(TableViewCellStyle::Default, kPlain));
    view_.registerCell(kTwoLines, cell(TableViewCellStyle::Subtitle, kTwoLines));
    view_.setDataSource(this);
    view_.setDelegate(this);
}

WatchTable::~WatchTable() {
    view_.setDataSource(nullptr);
    view_.setDelegate(nullptr);
}

void WatchTable::setRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    view_.reloadData();
}

void WatchTable::appendRows(std::vector<Row> rows) {
    if (rows.empty()) return;
    std::vector<IndexPath> paths;
    for (Row& row : rows) {
        paths.push_back({0, int(rows_.size())});
        rows_.push_back(std::move(row));
    }
    view_.insertRows(paths, TableViewRowAnimation::Fade);
}

void WatchTable::setTitleColor(std::size_t index, Ref<Color> color) {
    if (index >= rows_.size()) return;
    rows_[index].titleColor = std::move(color);
    if (TableViewCell* cell = view_.cellForRow({0, int(index)}))
        cell->textLabel().setTextColor(rows_[index].titleColor);
}

int WatchTable::numberOfRows(TableView&, int) { return int(rows_.size()); }

Ref<TableViewCell> WatchTable::cellForRow(TableView& table, IndexPath path) {
    const Row& row = rows_.at(std::size_t(path.row));
    const bool heading = row.heading;
    Ref<TableViewCell> cell = table.dequeueReusableCell(heading ? kHeading : row.detail.empty() ? kPlain : kTwoLines);
    cell->textLabel().setText(row.title);
    cell->textLabel().setTextColor(row.titleColor ? row.titleColor
                                   : heading      ? Color::rgba(0.557, 0.557, 0.576)
                                                  : Color::white(1));
    if (Label* detail = cell->detailTextLabel()) detail->setText(row.detail);
    cell->imageView().setImage(row.imageName.empty() ? nullptr : Image::named(row.imageName));
    cell->setSelectionStyle(heading ? TableViewCellSelectionStyle::None : TableViewCellSelectionStyle::Default);
    return cell;
}

double WatchTable::heightForRow(TableView&, IndexPath path) {
    return rows_.at(std::size_t(path.row)).heading ? kHeadingHeight : kRowHeight;
}

void WatchTable::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    // A row of a list shown before a reload may be gone by now.
    if (path.row < 0 || std::size_t(path.row) >= rows_.size()) return;
    if (selected_) selected_(std::size_t(path.row));
}

}  // namespace mixlo::watch
