// SPDX-License-Identifier: GPL-3.0-or-later
// Edit mode, the Delete button and moving rows by their grips.
#include <algorithm>
#include <cmath>

#include "platform/ui/Window.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

bool TableView::canEdit(IndexPath path) {
    return dataSource_ && geometry_.contains(path) && dataSource_->canEditRow(*this, path);
}

void TableView::setEditing(bool on, bool animated) {
    if (on == editing_) return;
    if (reorder_) endReorder(true);
    hideDeleteButton(animated);
    editing_ = on;
    for (auto& [path, cell] : visible_) {
        cell->setShowsReorderControl(dataSource_ && dataSource_->canMoveRow(*this, path));
        cell->setEditing(on, animated);
    }
}

void TableView::showDeleteButton(IndexPath path, bool animated) {
    if (confirming_ == path) return;
    hideDeleteButton(animated);
    TableViewCell* cell = cellForRow(path);
    if (!cell || !canEdit(path)) return;
    confirming_ = path;
    cell->setShowsDeleteConfirmation(true, animated);
}

void TableView::hideDeleteButton(bool animated) {
    std::optional<IndexPath> path = std::exchange(confirming_, std::nullopt);
    if (!path) return;
    if (TableViewCell* cell = cellForRow(*path)) cell->setShowsDeleteConfirmation(false, animated);
}

void TableView::swiped() {
    Point t = swipe_->translationInView(this);
    if (t.x > -kSwipeDistance) return;
    Point end = swipe_->locationInView(this);
    if (std::optional<IndexPath> row = indexPathForRowAtPoint({end.x - t.x, end.y - t.y})) showDeleteButton(*row, true);
}

bool TableView::shouldReceiveTouch(GestureRecognizer&, Touch& touch) {
    Point p = touch.locationInView(this);
    if (!index_->isHidden() && index_->frame().contains(p)) return false;
    if (!editing_) return true;
    // A grip's drag moves its row, never the table.
    std::optional<IndexPath> row = indexPathForRowAtPoint(p);
    TableViewCell* cell = row ? cellForRow(*row) : nullptr;
    return !cell || !cell->reorderControlRect().contains(touch.locationInView(cell));
}

bool TableView::shouldBegin(GestureRecognizer& r) {
    bool sideways = false;
    std::optional<IndexPath> row;
    if (&r == swipe_.get()) {
        Point t = swipe_->translationInView(this);
        Point at = swipe_->locationInView(this);
        sideways = t.x < 0 && std::abs(t.x) > std::abs(t.y);
        row = indexPathForRowAtPoint({at.x - t.x, at.y - t.y});
        return sideways && !editing_ && row && canEdit(*row);
    }
    // The table's own drag leaves a sideways move to the swipe when the row can be deleted.
    Point t = panGestureRecognizer().translation();
    if (std::abs(t.x) <= std::abs(t.y) || t.x >= 0 || editing_ || contentSize().width > bounds().size.width)
        return true;
    Point at = panGestureRecognizer().locationInView(this);
    row = indexPathForRowAtPoint({at.x - t.x, at.y - t.y});
    return !(row && canEdit(*row));
}

// ---- reordering

void TableView::beginReorder(IndexPath path, Point finger) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    reorder_ = Reorder{path, path, it->second, 0, finger, 0, nullptr};
    visible_.erase(it);
    Point inContent = convertPointFrom(finger, nullptr);
    reorder_->grab = inContent.y - reorder_->cell->frame().minY();
    reorder_->cell->layer().setOpacity(0.9);
    bringSubviewToFront(reorder_->cell.get());
    hideDeleteButton(false);
}

void TableView::moveReorder(Point finger) {
    reorder_->finger = finger;
    Rect section = rectForSection(reorder_->from.section);
    int rows = geometry_.rowCount(reorder_->from.section);
    double top = rows ? geometry_.rowTop({reorder_->from.section, 0}) : section.minY();
    double h = geometry_.rowHeight(reorder_->from);
    double bottom = rows ? geometry_.rowTop({reorder_->from.section, rows - 1}) +
                               geometry_.rowHeight({reorder_->from.section, rows - 1})
                         : section.maxY();
    double y = std::clamp(convertPointFrom(finger, nullptr).y - reorder_->grab, top, bottom - h);
    Rect frame = reorder_->cell->frame();
    reorder_->cell->setFrame({frame.minX(), y, frame.size.width, frame.size.height});
    // The target is the place under the dragged row's middle, within its section.
    int to = reorder_->to.row;
    double mid = y + h / 2;
    if (std::optional<IndexPath> under = geometry_.rowAt(mid); under && under->section == reorder_->from.section)
        to = under->row;
    else if (mid <= top)
        to = 0;
    else if (mid >= bottom)
        to = rows - 1;
    if (to != reorder_->to.row) {
        reorder_->to.row = to;
        View::animate(0.2, [this] { layoutCells(); });
    }
    bool scrolls = autoScrollVelocity() != 0;
    if (scrolls && !reorder_->link && window()) {
        reorder_->lastTick = RunLoop::main().clock().now();
        WeakRef<TableView> weak(this);
        reorder_->link = make<DisplayLink>(nullptr, [weak](DisplayLink&) {
            if (Ref<TableView> self = weak.lock()) self->autoScrollTick();
        });
        reorder_->link->add(window()->frameClock(), "common");
    } else if (!scrolls && reorder_->link) {
        reorder_->link->invalidate();
        reorder_->link = nullptr;
    }
}

double TableView::autoScrollVelocity() const {
    double y = convertPointFrom(reorder_->finger, nullptr).y - contentOffset().y;
    double h = bounds().size.height;
    if (y < kAutoScrollEdge && contentOffset().y > -contentInset().top)
        return -kAutoScrollSpeed * (1 - std::max(0.0, y) / kAutoScrollEdge);
    double maxY = contentSize().height + contentInset().bottom - h;
    if (y > h - kAutoScrollEdge && contentOffset().y < maxY)
        return kAutoScrollSpeed * (1 - std::max(0.0, h - y) / kAutoScrollEdge);
    return 0;
}

void TableView::autoScrollTick() {
    if (!reorder_) return;
    double now = RunLoop::main().clock().now();
    double dt = std::max(0.0, now - reorder_->lastTick);
    reorder_->lastTick = now;
    double v = autoScrollVelocity();
    double top = -contentInset().top;
    double maxY = std::max(top, contentSize().height + contentInset().bottom - bounds().size.height);
    double y = std::clamp(contentOffset().y + v * dt, top, maxY);
    if (y != contentOffset().y) setContentOffset({contentOffset().x, y});
    moveReorder(reorder_->finger);  // the finger stays; the content under it moved
}

void TableView::endReorder(bool cancelled) {
    std::optional<Reorder> r = std::exchange(reorder_, std::nullopt);
    if (!r) return;
    if (r->link) r->link->invalidate();
    if (cancelled) r->to = r->from;
    r->cell->layer().setOpacity(1);
    IndexPath from = r->from, to = r->to;
    // The rows between shift by one; the geometry is asked again, heights may have moved.
    std::map<IndexPath, Ref<TableViewCell>> moved;
    for (auto& [path, cell] : visible_) {
        IndexPath p = path;
        if (p.section == from.section) {
            if (from.row < to.row && p.row > from.row && p.row <= to.row) --p.row;
            if (to.row < from.row && p.row >= to.row && p.row < from.row) ++p.row;
        }
        moved.emplace(p, cell);
    }
    moved.emplace(to, r->cell);
    visible_ = std::move(moved);
    if (selected_ && selected_->section == from.section) {
        int s = selected_->row;
        if (s == from.row)
            selected_->row = to.row;
        else if (from.row < to.row && s > from.row && s <= to.row)
            --selected_->row;
        else if (to.row < from.row && s >= to.row && s < from.row)
            ++selected_->row;
    }
    Ref<TableView> keep(this);
    if (from != to && dataSource_) dataSource_->moveRow(*this, from, to);
    rebuildGeometry();
    View::animate(kAnimationDuration, [this] { layoutCells(); });
}

}  // namespace mixlo
