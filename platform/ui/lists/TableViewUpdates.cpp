// SPDX-License-Identifier: GPL-3.0-or-later
// Row and section updates: checked against the data source, then animated
// from where every row was to where it is.
#include "platform/runtime/Log.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    TableUpdate update = std::exchange(pending_, TableUpdate{});
    commit(update);
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    for (IndexPath p : paths) pending_.insertRow(p, animation);
    endUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    for (IndexPath p : paths) pending_.deleteRow(p, animation);
    endUpdates();
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    for (IndexPath p : paths) pending_.reloadRow(p, animation);
    endUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (int s : sections) pending_.insertSection(s, animation);
    endUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (int s : sections) pending_.deleteSection(s, animation);
    endUpdates();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (int s : sections) pending_.reloadSection(s, animation);
    endUpdates();
}

namespace {
// Where a row comes from or goes to, relative to its place, and whether it is seen there.
struct Away {
    Rect frame;
    double alpha;
};
Away away(const Rect& r, TableViewRowAnimation animation) {
    switch (animation) {
    case TableViewRowAnimation::Left:
        return {r.offsetBy(-r.size.width, 0), 1};
    case TableViewRowAnimation::Right:
        return {r.offsetBy(r.size.width, 0), 1};
    case TableViewRowAnimation::Top:
        return {r.offsetBy(0, -r.size.height), 0};
    case TableViewRowAnimation::Bottom:
        return {r.offsetBy(0, r.size.height), 0};
    case TableViewRowAnimation::None:
        return {r, 1};
    case TableViewRowAnimation::Middle:
        return {{r.minX(), r.midY(), r.size.width, 0}, 0};
    default:
        return {r, 0};
    }
}
}  // namespace

void TableView::animateOut(const Ref<TableViewCell>& cell, TableViewRowAnimation animation) {
    Away to = away(cell->frame(), animation);
    cell->setFrame(to.frame);
    cell->setAlpha(to.alpha);
}

void TableView::commit(TableUpdate& update) {
    if (update.empty()) return;
    if (!dataSource_ || !geometryValid_) {
        reloadData();
        return;
    }
    if (reorder_) endReorder(true);
    std::vector<int> before = rowCounts();
    std::vector<int> after(std::max(0, dataSource_->numberOfSections(*this)));
    for (int s = 0; s < int(after.size()); ++s) after[s] = std::max(0, dataSource_->numberOfRows(*this, s));
    std::string problem;
    if (!update.resolve(before, after, problem)) {
        log("TableView: the update does not match the data source (%@); reloading", problem);
        reloadData();
        return;
    }
    hideDeleteButton(false);
    pressed_.reset();
    if (selected_) selected_ = update.isReloaded(*selected_) ? std::nullopt : update.newPath(*selected_);

    // The cells that stay take their new paths; the others leave.
    RowGeometry old = geometry_;
    std::vector<std::pair<Ref<TableViewCell>, TableViewRowAnimation>> leaving;
    std::map<IndexPath, Ref<TableViewCell>> kept;
    for (auto& [path, cell] : visible_) {
        std::optional<IndexPath> now = update.newPath(path);
        if (now && !update.isReloaded(path))
            kept.emplace(*now, cell);
        else
            leaving.emplace_back(cell, update.leaving(path));
    }
    visible_ = std::move(kept);
    for (auto* map : {&headers_, &footers_}) {
        std::map<int, Ref<View>> moved;
        for (auto& [s, view] : *map) {
            std::optional<int> now = update.newSection(s);
            if (now && !update.isSectionReloaded(s))
                moved.emplace(*now, view);
            else
                recycleSupplementary(view);
        }
        *map = std::move(moved);
    }
    std::erase_if(leaving, [this](const auto& l) {
        if (l.second != TableViewRowAnimation::None) return false;
        enqueue(l.first);
        return true;
    });
    rebuildGeometry();

    // Rows coming into sight start where they were, or where they arrive from.
    Rect b = bounds();
    for (IndexPath path : geometry_.rowsIn(b.minY(), b.maxY())) {
        if (visible_.count(path)) continue;
        Ref<TableViewCell> cell = makeCell(path);
        Rect target = rectForRow(path);
        std::optional<IndexPath> was = update.oldPath(path);
        Away start{target, 1};
        if (was && !update.isReloaded(*was) && old.contains(*was))
            start.frame.origin.y = old.rowTop(*was);
        else
            start = away(target, update.arriving(path));
        placeAtOnce(*cell, start.frame);
        View::animate(0, [&] { cell->setAlpha(start.alpha); });
        visible_.emplace(path, cell);
    }

    std::vector<Ref<TableViewCell>> gone;
    for (auto& l : leaving) gone.push_back(l.first);
    WeakRef<TableView> weak(this);
    View::animate(
        kAnimationDuration,
        [&] {
            for (auto& [path, cell] : visible_) {
                cell->setFrame(rectForRow(path));
                cell->setAlpha(1);
            }
            for (auto& [cell, animation] : leaving) animateOut(cell, animation);
            layoutHeaders();
            orderOverlays();
        },
        [weak, gone](bool) {
            Ref<TableView> self = weak.lock();
            for (const auto& cell : gone) {
                if (self)
                    self->enqueue(cell);
                else
                    cell->removeFromSuperview();
            }
            if (self) self->setNeedsLayout();
        });
    setNeedsLayout();
}

}  // namespace mixlo
