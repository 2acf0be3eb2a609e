// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/lists/TableView.h"

namespace mixlo {

class TreeView;

// The items of a tree, asked level by level; a null item is the root.
class TreeViewDataSource {
public:
    virtual ~TreeViewDataSource() = default;
    virtual int numberOfChildren(TreeView&, Object* item) = 0;
    virtual Ref<Object> child(TreeView&, Object* item, int index) = 0;
    virtual bool isExpandable(TreeView& tree, Object* item) { return numberOfChildren(tree, item) > 0; }
    // How many indentation steps the item's row is moved right; `depth` is 0
    // for the root's children.
    virtual int indentationLevel(TreeView&, Object* /*item*/, int depth) { return depth; }
    // A cell for the item, filled; the tree indents it and adds the triangle.
    virtual Ref<TableViewCell> cellForItem(TreeView&, Object* item) = 0;
    virtual void didSelectItem(TreeView&, Object* /*item*/) {}
    // After the item's rows below it went, whoever collapsed it.
    virtual void didCollapseItem(TreeView&, Object* /*item*/) {}
};

// The disclosure triangle of an expandable row: it points right when the
// row is collapsed and down when expanded, turning in 0.2 s. A tap on it
// expands or collapses the row.
class TreeDisclosureView : public Control {
public:
    static constexpr double kTurnDuration = 0.2;
    TreeDisclosureView();
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool on, bool animated);
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    bool expanded_ = false;
};

// A table of a tree's expanded part: each row one item, its triangle and
// content moved right by its indentation level × `indentationWidth` (20 pt
// unless set), with a triangle before expandable items. Expanding
// and collapsing insert and delete the rows below as animated updates.
// Main thread only.
class TreeView : public TableView {
    MIXLO_OBJECT(TreeView)
public:
    static constexpr double kIndentPerLevel = 20;
    // Room before a row's content for the triangle, whatever the indentation.
    static constexpr double kDisclosureRoom = 20;

    TreeView();
    explicit TreeView(const Rect& frame);
    ~TreeView() override;

    TreeViewDataSource* treeDataSource() const { return treeSource_; }
    // Not retained.
    void setTreeDataSource(TreeViewDataSource* source);
    // Points per indentation level (not below 0); rows shown are made again.
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);
    // Asks the data source again; expanded items that remain stay expanded.
    void reloadTree();

    bool isExpanded(Object* item) const { return expanded_.count(item) > 0; }
    void expand(Object* item, bool animated);
    void collapse(Object* item, bool animated);
    int rowCount() const { return int(rows_.size()); }
    Object* itemAtRow(int row) const;
    int levelOfRow(int row) const;
    // The row's offset from the tree's left edge: level × indentationWidth.
    double indentationOfRow(int row) const;
    int rowForItem(const Object* item) const;  // -1 when not shown
    TreeDisclosureView* disclosureForRow(int row) const;

private:
    struct Row {
        Ref<Object> item;
        int level = 0;
        bool expandable = false;
        int indentationLevel = 0;  // the data source's answer, kept with the row
    };
    class Adapter;
    void appendChildren(Object* parent, int level, std::vector<Row>& out);
    Ref<TableViewCell> makeCellForRow(int row);
    void toggle(TreeDisclosureView& disclosure);

    TreeViewDataSource* treeSource_ = nullptr;
    std::unique_ptr<Adapter> adapter_;
    std::vector<Row> rows_;
    std::map<Object*, Ref<Object>> expanded_;
    double indentationWidth_ = kIndentPerLevel;
};

}  // namespace mixlo
