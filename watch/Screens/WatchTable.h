// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo::watch {

// A watch list: rows of a type (a heading, a playlist, a song, a transition),
// each a title with an optional second line and image, added at the end page
// by page. Selecting a row hands its index to the handler. Main thread.
class WatchTable final : public TableViewDataSource, public TableViewDelegate {
public:
    struct Row {
        std::string type;
        std::string title;
        std::string detail;
        std::string imageName;
        Ref<Color> titleColor;
        bool heading = false;  // a section's title, drawn smaller and grey
    };
    static constexpr double kRowHeight = 28, kHeadingHeight = 20;

    explicit WatchTable(TableView& view);
    ~WatchTable() override;

    void setRows(std::vector<Row> rows);
    void appendRows(std::vector<Row> rows);
    std::size_t numberOfRows() const { return rows_.size(); }
    const Row& row(std::size_t index) const { return rows_.at(index); }
    void setTitleColor(std::size_t index, Ref<Color> color);
    void setSelectionHandler(std::function<void(std::size_t index)> handler) { selected_ = std::move(handler); }
    TableView& view() const { return view_; }

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    double heightForRow(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;

private:
    TableView& view_;
    std::vector<Row> rows_;
    std::function<void(std::size_t)> selected_;
};

}  // namespace mixlo::watch
