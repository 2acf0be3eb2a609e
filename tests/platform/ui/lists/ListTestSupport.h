// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// A table model of sections of named rows that counts what the table asks of it.
class RowModel : public TableViewDataSource, public TableViewDelegate {
public:
    RowModel(int sections, int rows) {
        for (int s = 0; s < sections; ++s) {
            std::vector<std::string> names;
            for (int r = 0; r < rows; ++r) names.push_back(format("Row %d-%02d", s, r));
            rows_.push_back(std::move(names));
        }
    }
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> index_;
    bool editable_ = false, movable_ = false;
    int cellsMade_ = 0, deletes_ = 0;
    std::vector<std::pair<IndexPath, IndexPath>> moves_;
    std::vector<IndexPath> selections_;
    TableViewCellStyle style_ = TableViewCellStyle::Default;

    int numberOfSections(TableView&) override { return int(rows_.size()); }
    int numberOfRows(TableView&, int s) override { return int(rows_[s].size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath p) override {
        Ref<TableViewCell> cell = table.dequeueReusableCell("row");
        if (!cell) {
            ++cellsMade_;
            cell = make<TableViewCell>(style_, "row");
        }
        cell->textLabel().setText(rows_[p.section][p.row]);
        return cell;
    }
    std::map<int, std::string> headerTitles_;  // in place of "Section n"
    std::string titleForHeader(TableView&, int s) override {
        auto it = headerTitles_.find(s);
        return it != headerTitles_.end() ? it->second : format("Section %d", s);
    }
    std::vector<std::string> sectionIndexTitles(TableView&) override { return index_; }
    int sectionForSectionIndexTitle(TableView&, const std::string&, int i) override {
        return i * int(rows_.size()) / int(index_.size());
    }
    bool canEditRow(TableView&, IndexPath) override { return editable_; }
    bool canMoveRow(TableView&, IndexPath) override { return movable_; }
    void commitDelete(TableView& table, IndexPath p) override {
        ++deletes_;
        rows_[p.section].erase(rows_[p.section].begin() + p.row);
        table.deleteRows({p}, TableViewRowAnimation::Fade);
    }
    void moveRow(TableView&, IndexPath from, IndexPath to) override {
        moves_.emplace_back(from, to);
        auto& rows = rows_[from.section];
        std::string moved = rows[from.row];
        rows.erase(rows.begin() + from.row);
        rows_[to.section].insert(rows_[to.section].begin() + to.row, moved);
    }
    void didSelectRow(TableView&, IndexPath p) override { selections_.push_back(p); }
};

// A UI test with fingers: taps and drags through the window, frame by frame.
class ListTest : public UiTest {
protected:
    // Runs the clock to the n-th 60 Hz refresh from now and a hair beyond.
    void frames(int n) { advance((std::round(now() * 60) + n) / 60 + 1e-9 - now()); }
    void tap(Window& window, Point p) {
        window.dispatchTouch(1, TouchPhase::Began, p);
        frames(1);
        window.dispatchTouch(1, TouchPhase::Ended, p);
    }
    // Down at `from`, then one move per frame to `to`, and up unless told to hold.
    void drag(Window& window, Point from, Point to, int steps, bool lift = true) {
        window.dispatchTouch(1, TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            window.dispatchTouch(1, TouchPhase::Moved,
                                 {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        if (lift) window.dispatchTouch(1, TouchPhase::Ended, to);
    }
};

}  // namespace mixlo::test
