// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/lists/RowGeometry.h"
#include "platform/ui/lists/SectionIndexView.h"
#include "platform/ui/lists/TableHeaderView.h"
#include "platform/ui/lists/TableUpdate.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

class TableView;

enum class TableViewStyle : std::int32_t { Plain = 0, Grouped = 1 };
// Where scrollToRow puts the row: as little as it takes, or at the top, middle or bottom.
enum class TableViewScrollPosition : std::int32_t { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// What a table shows. Rows and sections counted here must change only
// together with the table's update calls (or a reload).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // Usually a cell from dequeueReusableCell, filled for the row.
    virtual Ref<TableViewCell> cellForRow(TableView&, IndexPath path) = 0;
    virtual std::string titleForHeader(TableView&, int /*section*/) { return {}; }
    virtual std::string titleForFooter(TableView&, int /*section*/) { return {}; }
    // The section index column's titles; none hides it.
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, int index) { return index; }
    // Rows that can be deleted (swipe, delete mark) and moved (grip).
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    virtual bool canMoveRow(TableView&, IndexPath) { return false; }
    // The user confirmed a delete: remove the row from the model, then call deleteRows.
    virtual void commitDelete(TableView&, IndexPath) {}
    // The user moved a row; the table already shows it at `to`.
    virtual void moveRow(TableView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

// How a table looks and what it tells. Negative heights mean the table's own.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
    virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
    // A view in place of the title; give its height too.
    virtual Ref<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual Ref<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual void accessoryButtonTapped(TableView&, IndexPath) {}
};

// A scrolling list of sections of rows, plain (sticky 28-pt headers) or
// grouped (38-pt headers scrolling with their sections). Only the rows in
// sight have cells, taken from and returned to per-identifier queues.
// Rows are selected by a tap; a leftward swipe (or the delete mark in edit
// mode) reveals a "Delete" button; in edit mode grips move rows, scrolling
// the table near its edges. Row and section changes animate over 0.3 s.
// Main thread only.
class TableView : public ScrollView, private GestureRecognizerDelegate {
    MIXLO_OBJECT(TableView)
public:
    static constexpr double kRowHeight = TableViewCell::kDefaultHeight;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kSwipeDistance = 30;     // a leftward swipe at least this long reveals Delete
    static constexpr double kAutoScrollEdge = 44;    // a dragged grip this near an edge scrolls
    static constexpr double kAutoScrollSpeed = 600;  // points per second at the very edge

    TableView();
    explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle style);
    // Not retained.
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source);
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    // Asks the data source everything again; the offset stays where it can.
    void reloadData();
    int numberOfSections() const { return geometry_.sectionCount(); }
    int numberOfRows(int section) const;

    // Cells by identifier: a queued one (after prepareForReuse), else one
    // from the factory registered for it, else null.
    using CellFactory = std::function<Ref<TableViewCell>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    Ref<TableViewCell> dequeueReusableCell(const std::string& identifier);

    // Rows on screen.
    std::vector<IndexPath> visibleIndexPaths() const;
    TableViewCell* cellForRow(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;  // content coordinates
    // Content coordinates; empty for rows or sections that do not exist.
    Rect rectForRow(IndexPath path) const;
    Rect rectForSection(int section) const;
    Rect rectForHeader(int section) const;  // where it is shown (a plain header sticks at the top)
    View* headerView(int section) const;    // on screen, else null
    View* footerView(int section) const;
    void scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated);
    SectionIndexView& sectionIndexView() const { return *index_; }
    // The section index shows only while the table holds at least this many rows (0: always).
    int sectionIndexMinimumDisplayRowCount() const { return sectionIndexMinimumRows_; }
    void setSectionIndexMinimumDisplayRowCount(int rows);

    // Selection: one row at most.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(IndexPath path, bool animated, TableViewScrollPosition position);
    // Animated: the selection colour fades over 0.3 s.
    void deselectRow(IndexPath path, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool on, bool animated);
    std::optional<IndexPath> rowShowingDelete() const { return confirming_; }
    void showDeleteButton(IndexPath path, bool animated);
    void hideDeleteButton(bool animated);

    // Updates: between beginUpdates and endUpdates the changes make one
    // animation; outside, each call is its own. An update whose counts do
    // not add up is logged and the table reloads instead.
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void didMoveToWindow() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    struct Reorder {
        IndexPath from, to;
        Ref<TableViewCell> cell;
        double grab = 0;  // finger y minus the cell's top, content points
        Point finger;     // window points
        double lastTick = 0;
        Ref<DisplayLink> link;
    };

    bool shouldReceiveTouch(GestureRecognizer& r, Touch& touch) override;
    bool shouldBegin(GestureRecognizer& r) override;

    void rebuildGeometry();
    void ensureGeometry();
    double cellWidth() const;
    std::vector<int> rowCounts() const;
    Rect shownRect(IndexPath path) const;  // the row's rect, moved aside while a row is dragged
    Ref<TableViewCell> makeCell(IndexPath path);
    void enqueue(const Ref<TableViewCell>& cell);
    // A view appearing in the middle of an animation starts where it belongs.
    static void placeAtOnce(View& view, const Rect& frame);
    void layoutCells();
    void layoutHeaders();
    Ref<View> supplementaryView(int section, bool footer);
    void recycleSupplementary(const Ref<View>& view);
    void layoutIndex();
    void orderOverlays();
    void commit(TableUpdate& update);
    void animateOut(const Ref<TableViewCell>& cell, TableViewRowAnimation animation);
    void pickIndexTitle(int index);
    bool canEdit(IndexPath path);
    void swiped();
    // Reordering by a grip.
    void beginReorder(IndexPath path, Point finger);
    void moveReorder(Point finger);
    void endReorder(bool cancelled);
    void autoScrollTick();
    double autoScrollVelocity() const;

    TableViewStyle style_ = TableViewStyle::Plain;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = kRowHeight;
    RowGeometry geometry_;
    bool geometryValid_ = false;
    double geometryWidth_ = -1;
    std::map<IndexPath, Ref<TableViewCell>> visible_;
    std::vector<IndexPath> rowsScratch_;  // the rows in sight, kept between layouts
    std::vector<View*> overlaysScratch_;
    std::map<std::string, std::vector<Ref<TableViewCell>>> reusable_;
    std::map<std::string, CellFactory> factories_;
    std::map<int, Ref<View>> headers_, footers_;
    std::vector<Ref<TableHeaderView>> headerPool_, footerPool_;
    Ref<TableHeaderView> headerMeasure_, footerMeasure_;
    Ref<SectionIndexView> index_;
    int sectionIndexMinimumRows_ = 0;
    Ref<PanGestureRecognizer> swipe_;
    std::optional<IndexPath> selected_, pressed_, confirming_;
    bool allowsSelection_ = true, allowsSelectionDuringEditing_ = false, editing_ = false;
    bool swallowTouch_ = false;
    int updateDepth_ = 0;
    TableUpdate pending_;
    std::optional<Reorder> reorder_;
};

}  // namespace mixlo
