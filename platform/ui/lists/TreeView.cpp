// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TreeView.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(TreeView, TableView) { builder.mainThreadOnly(); }

// ---- the triangle

TreeDisclosureView::TreeDisclosureView() {
    setBackgroundColor(Color::clear());
    setContentMode(3);
}

void TreeDisclosureView::setExpanded(bool on, bool animated) {
    expanded_ = on;
    View::animate(animated ? kTurnDuration : 0, 0, ViewAnimationBeginFromCurrentState,
                  [&] { setTransform(on ? AffineTransform::rotation(M_PI / 2) : AffineTransform::identity()); });
}

void TreeDisclosureView::draw(cairo_t* cr, const Rect&) {
    Point c = bounds().center();
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.47);
    cairo_move_to(cr, c.x - 3.5, c.y - 5);
    cairo_line_to(cr, c.x + 4.5, c.y);
    cairo_line_to(cr, c.x - 3.5, c.y + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ---- the table's side

class TreeView::Adapter final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Adapter(TreeView& tree) : tree_(tree) {}
    int numberOfRows(TableView&, int) override { return tree_.rowCount(); }
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override { return tree_.makeCellForRow(path.row); }
    void didSelectRow(TableView&, IndexPath path) override {
        if (tree_.treeSource_) tree_.treeSource_->didSelectItem(tree_, tree_.itemAtRow(path.row));
    }

private:
    TreeView& tree_;
};

TreeView::TreeView() : adapter_(std::make_unique<Adapter>(*this)) {
    setDataSource(adapter_.get());
    setDelegate(adapter_.get());
}

TreeView::TreeView(const Rect& frame) : TreeView() { setFrame(frame); }

TreeView::~TreeView() {
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void TreeView::setTreeDataSource(TreeViewDataSource* source) {
    treeSource_ = source;
    expanded_.clear();
    reloadTree();
}

void TreeView::appendChildren(Object* parent, int level, std::vector<Row>& out) {
    int n = std::max(0, treeSource_->numberOfChildren(*this, parent));
    for (int i = 0; i < n; ++i) {
        Ref<Object> item = treeSource_->child(*this, parent, i);
        bool expandable = item && treeSource_->isExpandable(*this, item.get());
        out.push_back({item, level, expandable, std::max(0, treeSource_->indentationLevel(*this, item.get(), level))});
        if (expandable && isExpanded(item.get())) appendChildren(item.get(), level + 1, out);
    }
}

void TreeView::reloadTree() {
    rows_.clear();
    if (treeSource_) appendChildren(nullptr, 0, rows_);
    std::map<Object*, Ref<Object>> shown;
    for (const Row& r : rows_) {
        if (auto it = expanded_.find(r.item.get()); it != expanded_.end()) shown.insert(*it);
    }
    expanded_ = std::move(shown);
    reloadData();
}

Object* TreeView::itemAtRow(int row) const { return row >= 0 && row < rowCount() ? rows_[row].item.get() : nullptr; }

int TreeView::levelOfRow(int row) const { return row >= 0 && row < rowCount() ? rows_[row].level : -1; }

double TreeView::indentationOfRow(int row) const {
    return row >= 0 && row < rowCount() ? rows_[row].indentationLevel * indentationWidth_ : 0;
}

void TreeView::setIndentationWidth(double width) {
    width = std::max(0.0, width);
    if (width == indentationWidth_) return;
    indentationWidth_ = width;
    reloadData();
}

int TreeView::rowForItem(const Object* item) const {
    for (int r = 0; r < rowCount(); ++r) {
        if (rows_[r].item.get() == item) return r;
    }
    return -1;
}

TreeDisclosureView* TreeView::disclosureForRow(int row) const {
    TableViewCell* cell = TableView::cellForRow({0, row});
    if (!cell) return nullptr;
    for (const auto& v : cell->contentView().subviews()) {
        if (auto* d = dynamic_cast<TreeDisclosureView*>(v.get())) return d;
    }
    return nullptr;
}

Ref<TableViewCell> TreeView::makeCellForRow(int row) {
    const Row& r = rows_[row];
    Ref<TableViewCell> cell = treeSource_ ? treeSource_->cellForItem(*this, r.item.get()) : nullptr;
    if (!cell) cell = make<TableViewCell>();
    // The cell takes the row's whole offset, and the triangle's room after
    // it, as one step, so any indentation width lands on the point.
    cell->setIndentationWidth(indentationOfRow(row) + kDisclosureRoom);
    cell->setIndentationLevel(1);
    TreeDisclosureView* disclosure = nullptr;
    for (const auto& v : cell->contentView().subviews()) {
        if ((disclosure = dynamic_cast<TreeDisclosureView*>(v.get()))) break;
    }
    if (!disclosure) {
        auto made = make<TreeDisclosureView>();
        WeakRef<TreeView> weak(this);
        made->addTarget(
            nullptr,
            [weak](Control& sender) {
                if (Ref<TreeView> self = weak.lock()) self->toggle(static_cast<TreeDisclosureView&>(sender));
            },
            ControlEventTouchUpInside);
        cell->contentView().addSubview(made);
        disclosure = made.get();
    }
    double h = rectForRow({0, row}).size.height;
    if (h <= 0) h = rowHeight();
    disclosure->setTransform(AffineTransform::identity());
    disclosure->setFrame({8 + indentationOfRow(row), (h - 24) / 2, 24, 24});
    disclosure->setHidden(!r.expandable);
    disclosure->setExpanded(isExpanded(r.item.get()), false);
    return cell;
}

void TreeView::toggle(TreeDisclosureView& disclosure) {
    for (int row = 0; row < rowCount(); ++row) {
        if (disclosureForRow(row) != &disclosure) continue;
        Object* item = itemAtRow(row);
        if (isExpanded(item))
            collapse(item, true);
        else
            expand(item, true);
        return;
    }
}

void TreeView::expand(Object* item, bool animated) {
    int row = rowForItem(item);
    if (row < 0 || !rows_[row].expandable || isExpanded(item)) return;
    expanded_.emplace(item, Ref<Object>(item));
    std::vector<Row> children;
    appendChildren(item, rows_[row].level + 1, children);
    rows_.insert(rows_.begin() + row + 1, children.begin(), children.end());
    if (TreeDisclosureView* d = disclosureForRow(row)) d->setExpanded(true, animated);
    if (!animated) {
        reloadData();
        return;
    }
    std::vector<IndexPath> paths;
    for (int i = 0; i < int(children.size()); ++i) paths.push_back({0, row + 1 + i});
    insertRows(paths, TableViewRowAnimation::Fade);
}

void TreeView::collapse(Object* item, bool animated) {
    int row = rowForItem(item);
    if (row < 0 || !isExpanded(item)) return;
    expanded_.erase(item);
    int level = rows_[row].level, end = row + 1;
    while (end < rowCount() && rows_[end].level > level) ++end;
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
    if (TreeDisclosureView* d = disclosureForRow(row)) d->setExpanded(false, animated);
    if (!animated) {
        reloadData();
    } else {
        std::vector<IndexPath> paths;
        for (int r = row + 1; r < end; ++r) paths.push_back({0, r});
        deleteRows(paths, TableViewRowAnimation::Fade);
    }
    if (treeSource_) treeSource_->didCollapseItem(*this, item);
}

}  // namespace mixlo
