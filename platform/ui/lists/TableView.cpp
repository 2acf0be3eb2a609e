// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableView.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TableView, ScrollView) {
    builder.mainThreadOnly()
        .property(
            "style", [](TableView& t) { return Value(static_cast<std::int32_t>(t.style())); },
            [](TableView& t, const Value& v) {
                t.setStyle(static_cast<TableViewStyle>(std::clamp(v.intValue(), 0, 1)));
            })
        .property("rowHeight", &TableView::rowHeight, &TableView::setRowHeight)
        .property("allowsSelection", &TableView::allowsSelection, &TableView::setAllowsSelection)
        .property("allowsSelectionDuringEditing", &TableView::allowsSelectionDuringEditing,
                  &TableView::setAllowsSelectionDuringEditing)
        .property("editing", &TableView::isEditing,
                  [](TableView& t, const Value& v) { t.setEditing(v.boolValue(), false); });
}

TableView::TableView() {
    setBackgroundColor(Color::white(1));
    setAutoresizesSubviews(false);
    panGestureRecognizer().setDelegate(this);
    panGestureRecognizer().addAction([](GestureRecognizer& r) {
        auto* self = static_cast<TableView*>(r.view());
        if (self && r.state() == GestureState::Began) self->hideDeleteButton(true);
    });
    swipe_ = make<PanGestureRecognizer>([](GestureRecognizer& r) {
        if (auto* self = static_cast<TableView*>(r.view()); self && r.state() == GestureState::Ended) self->swiped();
    });
    swipe_->setDelegate(this);
    addGestureRecognizer(swipe_);
    headerMeasure_ = make<TableHeaderView>(false, false);
    footerMeasure_ = make<TableHeaderView>(false, true);
    index_ = make<SectionIndexView>([this](int index) { pickIndexTitle(index); });
    index_->setHidden(true);
    addSubview(index_);
}

TableView::TableView(const Rect& frame, TableViewStyle style) : TableView() {
    setStyle(style);
    setFrame(frame);
}

TableView::~TableView() {
    if (reorder_ && reorder_->link) reorder_->link->invalidate();
    panGestureRecognizer().setDelegate(nullptr);
    swipe_->setDelegate(nullptr);
}

void TableView::setStyle(TableViewStyle style) {
    style_ = style;
    bool grouped = style == TableViewStyle::Grouped;
    setBackgroundColor(grouped ? Color::rgba(0.937, 0.937, 0.957) : Color::white(1));
    headerMeasure_ = make<TableHeaderView>(grouped, false);
    footerMeasure_ = make<TableHeaderView>(grouped, true);
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    headerPool_.clear();
    footerPool_.clear();
    reloadData();
}

void TableView::setDataSource(TableViewDataSource* source) {
    dataSource_ = source;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    reloadData();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = std::max(0.0, height);
    reloadData();
}

void TableView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    setNeedsLayout();
}

void TableView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    setNeedsLayout();
}

int TableView::numberOfRows(int section) const {
    return section >= 0 && section < geometry_.sectionCount() ? geometry_.rowCount(section) : 0;
}

// ---- geometry

double TableView::cellWidth() const {
    return std::max(0.0, bounds().size.width - (index_->isHidden() ? 0 : SectionIndexView::kWidth));
}

std::vector<int> TableView::rowCounts() const {
    std::vector<int> counts(geometry_.sectionCount());
    for (int s = 0; s < int(counts.size()); ++s) counts[s] = geometry_.rowCount(s);
    return counts;
}

void TableView::rebuildGeometry() {
    geometryValid_ = true;
    std::vector<std::string> titles = dataSource_ ? dataSource_->sectionIndexTitles(*this) : std::vector<std::string>{};
    if (sectionIndexMinimumRows_ > 0 && !titles.empty()) {
        int rows = 0;
        for (int s = 0, n = std::max(0, dataSource_->numberOfSections(*this)); s < n; ++s)
            rows += std::max(0, dataSource_->numberOfRows(*this, s));
        if (rows < sectionIndexMinimumRows_) titles.clear();
    }
    index_->setHidden(titles.empty());
    index_->setTitles(std::move(titles));
    geometryWidth_ = bounds().size.width;
    double width = cellWidth();
    std::vector<RowGeometry::Section> sections;
    int count = dataSource_ ? std::max(0, dataSource_->numberOfSections(*this)) : 0;
    sections.resize(count);
    for (int s = 0; s < count; ++s) {
        RowGeometry::Section& section = sections[s];
        double h = delegate_ ? delegate_->heightForHeader(*this, s) : -1;
        section.header = h >= 0 ? h : headerMeasure_->heightFor(dataSource_->titleForHeader(*this, s), width);
        h = delegate_ ? delegate_->heightForFooter(*this, s) : -1;
        section.footer = h >= 0 ? h : footerMeasure_->heightFor(dataSource_->titleForFooter(*this, s), width);
        int rows = std::max(0, dataSource_->numberOfRows(*this, s));
        section.rows.resize(rows, rowHeight_);
        if (delegate_) {
            for (int r = 0; r < rows; ++r) {
                double rh = delegate_->heightForRow(*this, {s, r});
                if (rh >= 0) section.rows[r] = rh;
            }
        }
    }
    geometry_.build(sections);
    setContentSize({bounds().size.width, geometry_.height()});
}

void TableView::ensureGeometry() {
    if (!geometryValid_ || geometryWidth_ != bounds().size.width) rebuildGeometry();
}

Rect TableView::rectForRow(IndexPath path) const {
    if (!geometry_.contains(path)) return {};
    return {0, geometry_.rowTop(path), cellWidth(), geometry_.rowHeight(path)};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= geometry_.sectionCount()) return {};
    double top = geometry_.sectionTop(section);
    return {0, top, cellWidth(), geometry_.sectionBottom(section) - top};
}

Rect TableView::rectForHeader(int section) const {
    if (section < 0 || section >= geometry_.sectionCount()) return {};
    double top = geometry_.sectionTop(section), h = geometry_.headerHeight(section);
    if (style_ == TableViewStyle::Plain) {
        // It sticks below the top edge until the section's end pushes it up.
        double edge = contentOffset().y + contentInset().top;
        top = std::max(top, std::min(edge, geometry_.sectionBottom(section) - geometry_.footerHeight(section) - h));
    }
    return {0, top, cellWidth(), h};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    if (p.x < 0 || p.x >= bounds().size.width) return std::nullopt;
    return geometry_.rowAt(p.y);
}

std::vector<IndexPath> TableView::visibleIndexPaths() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

TableViewCell* TableView::cellForRow(IndexPath path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, c] : visible_) {
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

View* TableView::headerView(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.get();
}

View* TableView::footerView(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.get();
}

void TableView::scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated) {
    ensureGeometry();
    if (!geometry_.contains(path)) return;
    Rect row = rectForRow(path);
    // A plain table's sticky header covers the top of its section.
    double covered = style_ == TableViewStyle::Plain ? geometry_.headerHeight(path.section) : 0;
    double top = contentInset().top, visible = bounds().size.height - top - contentInset().bottom;
    double y = contentOffset().y;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = row.minY() - covered - top;
        break;
    case TableViewScrollPosition::Middle:
        y = row.midY() - visible / 2 - top;
        break;
    case TableViewScrollPosition::Bottom:
        y = row.maxY() - visible - top;
        break;
    case TableViewScrollPosition::None:
        if (row.minY() - covered < y + top)
            y = row.minY() - covered - top;
        else if (row.maxY() > y + top + visible)
            y = row.maxY() - visible - top;
        break;
    }
    double maxY = std::max(-top, contentSize().height + contentInset().bottom - bounds().size.height);
    y = std::clamp(y, -top, maxY);
    if (y != contentOffset().y) setContentOffset({contentOffset().x, y}, animated);
}

void TableView::pickIndexTitle(int index) {
    if (!dataSource_ || index < 0 || index >= int(index_->titles().size())) return;
    int section = dataSource_->sectionForSectionIndexTitle(*this, index_->titles()[index], index);
    if (section < 0 || section >= geometry_.sectionCount()) return;
    double top = contentInset().top;
    double maxY = std::max(-top, contentSize().height + contentInset().bottom - bounds().size.height);
    setContentOffset({contentOffset().x, std::clamp(geometry_.sectionTop(section) - top, -top, maxY)});
}

// ---- cells

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

Ref<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it != reusable_.end() && !it->second.empty()) {
        Ref<TableViewCell> cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories_.find(identifier);
    return factory == factories_.end() ? nullptr : factory->second();
}

void TableView::enqueue(const Ref<TableViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

Ref<TableViewCell> TableView::makeCell(IndexPath path) {
    Ref<TableViewCell> cell = dataSource_->cellForRow(*this, path);
    if (!cell) cell = make<TableViewCell>();
    insertSubview(cell, 0);
    cell->setShowsReorderControl(dataSource_->canMoveRow(*this, path));
    cell->setEditing(editing_, false);
    cell->setSelected(selected_ == path, false);
    WeakRef<TableView> weak(this);
    WeakRef<TableViewCell> weakCell(cell.get());
    cell->setAccessoryButtonAction([weak, weakCell] {
        Ref<TableView> self = weak.lock();
        Ref<TableViewCell> c = weakCell.lock();
        if (!self || !c || !self->delegate_) return;
        if (auto path = self->indexPathForCell(*c)) self->delegate_->accessoryButtonTapped(*self, *path);
    });
    cell->deleteButton().removeTargets(nullptr);
    cell->deleteButton().addTarget(
        nullptr,
        [weak, weakCell](Control&) {
            Ref<TableView> self = weak.lock();
            Ref<TableViewCell> c = weakCell.lock();
            if (!self || !c || !self->dataSource_) return;
            std::optional<IndexPath> path = self->indexPathForCell(*c);
            self->hideDeleteButton(false);
            if (path) self->dataSource_->commitDelete(*self, *path);
        },
        ControlEventTouchUpInside);
    if (delegate_) delegate_->willDisplayCell(*this, *cell, path);
    return cell;
}

void TableView::placeAtOnce(View& view, const Rect& frame) {
    View::animate(0, [&] { view.setFrame(frame); });
}

Rect TableView::shownRect(IndexPath path) const {
    Rect r = rectForRow(path);
    if (!reorder_ || path.section != reorder_->from.section) return r;
    // Rows between the dragged row's place and its target make room for it.
    double h = geometry_.rowHeight(reorder_->from);
    int from = reorder_->from.row, to = reorder_->to.row;
    if (from < to && path.row > from && path.row <= to) r.origin.y -= h;
    if (to < from && path.row >= to && path.row < from) r.origin.y += h;
    return r;
}

void TableView::layoutCells() {
    Rect b = bounds();
    std::vector<IndexPath>& rows = rowsScratch_;
    geometry_.rowsIn(b.minY(), b.maxY(), rows);
    if (reorder_) std::erase(rows, reorder_->from);
    // Cells that left the view go back to their queues before new ones are asked for.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::binary_search(rows.begin(), rows.end(), it->first)) {
            ++it;
        } else {
            enqueue(it->second);
            it = visible_.erase(it);
        }
    }
    for (IndexPath path : rows) {
        auto it = visible_.find(path);
        if (it == visible_.end()) {
            it = visible_.emplace(path, makeCell(path)).first;
            placeAtOnce(*it->second, shownRect(path));
        } else {
            it->second->setFrame(shownRect(path));
        }
    }
}

// ---- headers and footers

Ref<View> TableView::supplementaryView(int section, bool footer) {
    if (delegate_) {
        Ref<View> view = footer ? delegate_->viewForFooter(*this, section) : delegate_->viewForHeader(*this, section);
        if (view) return view;
    }
    std::string title = footer ? dataSource_->titleForFooter(*this, section)
                               : dataSource_->titleForHeader(*this, section);
    if (title.empty()) return nullptr;
    auto& pool = footer ? footerPool_ : headerPool_;
    Ref<TableHeaderView> view;
    if (!pool.empty()) {
        view = std::move(pool.back());
        pool.pop_back();
    } else {
        view = make<TableHeaderView>(style_ == TableViewStyle::Grouped, footer);
    }
    view->setTitle(std::move(title));
    return view;
}

void TableView::recycleSupplementary(const Ref<View>& view) {
    view->removeFromSuperview();
    if (auto* title = dynamic_cast<TableHeaderView*>(view.get()))
        (title->isFooter() ? footerPool_ : headerPool_).push_back(Ref<TableHeaderView>(title));
}

void TableView::layoutHeaders() {
    Rect b = bounds();
    std::optional<int> first = geometry_.sectionAt(b.minY()), last = geometry_.sectionAt(b.maxY());
    auto shownSection = [&](int s) { return first && s >= *first && s <= *last; };
    for (auto* map : {&headers_, &footers_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (shownSection(it->first)) {
                ++it;
            } else {
                recycleSupplementary(it->second);
                it = map->erase(it);
            }
        }
    }
    if (!first) return;
    for (int s = *first; s <= *last; ++s) {
        for (bool footer : {false, true}) {
            double h = footer ? geometry_.footerHeight(s) : geometry_.headerHeight(s);
            auto& map = footer ? footers_ : headers_;
            auto it = map.find(s);
            if (h <= 0) {
                if (it != map.end()) {
                    recycleSupplementary(it->second);
                    map.erase(it);
                }
                continue;
            }
            Rect r = footer ? Rect{0, geometry_.sectionBottom(s) - h, cellWidth(), h} : rectForHeader(s);
            if (it == map.end()) {
                Ref<View> view = supplementaryView(s, footer);
                if (!view) continue;
                addSubview(view);
                it = map.emplace(s, view).first;
                placeAtOnce(*view, r);
            } else {
                it->second->setFrame(r);
            }
        }
    }
}

void TableView::layoutIndex() {
    if (index_->isHidden()) return;
    Rect b = bounds();
    index_->setFrame({b.maxX() - SectionIndexView::kWidth, b.minY(), SectionIndexView::kWidth, b.size.height});
}

void TableView::orderOverlays() {
    // Over the rows: headers and footers, a dragged row, the index, the scroll indicators.
    std::vector<View*>& top = overlaysScratch_;
    top.clear();
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, view] : *map) top.push_back(view.get());
    }
    if (reorder_) top.push_back(reorder_->cell.get());
    if (!index_->isHidden()) top.push_back(index_.get());
    top.push_back(&horizontalScrollIndicator());
    top.push_back(&verticalScrollIndicator());
    const auto& subs = subviews();
    // Reordering moves layers (and repaints), so only when the order is off.
    bool inOrder = subs.size() >= top.size() &&
                   std::equal(top.begin(), top.end(), subs.end() - std::ptrdiff_t(top.size()),
                              [](View* a, const Ref<View>& b) { return a == b.get(); });
    if (!inOrder) {
        for (View* view : top) bringSubviewToFront(view);
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!dataSource_) return;
    ensureGeometry();
    layoutCells();
    layoutHeaders();
    layoutIndex();
    orderOverlays();
}

void TableView::setSectionIndexMinimumDisplayRowCount(int rows) {
    sectionIndexMinimumRows_ = rows;
    reloadData();
}

void TableView::reloadData() {
    if (reorder_) endReorder(true);
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, view] : *map) recycleSupplementary(view);
        map->clear();
    }
    confirming_.reset();
    pressed_.reset();
    rebuildGeometry();
    if (selected_ && !geometry_.contains(*selected_)) selected_.reset();
    double maxY = std::max(-contentInset().top, contentSize().height + contentInset().bottom - bounds().size.height);
    if (!isDragging() && contentOffset().y > maxY) setContentOffset({contentOffset().x, maxY});
    setNeedsLayout();
}

// ---- selection

void TableView::selectRow(IndexPath path, bool animated, TableViewScrollPosition position) {
    ensureGeometry();
    if (!geometry_.contains(path)) return;
    if (selected_ && *selected_ != path) {
        if (TableViewCell* old = cellForRow(*selected_)) old->setSelected(false, animated);
    }
    selected_ = path;
    if (TableViewCell* cell = cellForRow(path)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(path, position, animated);
}

void TableView::deselectRow(IndexPath path, bool animated) {
    if (selected_ != path) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRow(path)) cell->setSelected(false, animated);
}

void TableView::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || !dataSource_) return;
    Point p = touches.front()->locationInView(this);
    std::optional<IndexPath> row = indexPathForRowAtPoint(p);
    swallowTouch_ = false;
    pressed_.reset();
    if (confirming_) {
        // A touch elsewhere only puts the Delete button away.
        hideDeleteButton(true);
        swallowTouch_ = true;
        return;
    }
    if (editing_ && row) {
        if (TableViewCell* cell = cellForRow(*row)) {
            Point inCell = touches.front()->locationInView(cell);
            if (cell->reorderControlRect().contains(inCell)) {
                beginReorder(*row, touches.front()->locationInView(nullptr));
                return;
            }
            if (cell->deleteMarkRect().contains(inCell) && canEdit(*row)) {
                showDeleteButton(*row, true);
                swallowTouch_ = true;
                return;
            }
        }
    }
    if (!row || !allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    TableViewCell* cell = cellForRow(*row);
    // A cell that takes no touches is not selected either (the touch reaches the table through it).
    if (cell && !cell->isUserInteractionEnabled()) return;
    pressed_ = row;
    if (cell) cell->setHighlighted(true, false);
}

void TableView::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (reorder_ && !touches.empty()) moveReorder(touches.front()->locationInView(nullptr));
}

void TableView::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (reorder_) {
        endReorder(false);
        return;
    }
    std::optional<IndexPath> pressed = std::exchange(pressed_, std::nullopt);
    if (swallowTouch_ || !pressed || touches.empty()) return;
    TableViewCell* cell = cellForRow(*pressed);
    if (cell) cell->setHighlighted(false, false);
    if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != pressed) return;
    Ref<TableView> keep(this);
    std::optional<IndexPath> previous = selected_;
    if (previous && *previous != *pressed) {
        deselectRow(*previous, false);
        if (delegate_) delegate_->didDeselectRow(*this, *previous);
    }
    selectRow(*pressed, false, TableViewScrollPosition::None);
    if (delegate_) delegate_->didSelectRow(*this, *pressed);
}

void TableView::touchesCancelled(const Touches&, const TouchEvent&) {
    if (reorder_) endReorder(true);
    if (std::optional<IndexPath> pressed = std::exchange(pressed_, std::nullopt)) {
        if (TableViewCell* cell = cellForRow(*pressed)) cell->setHighlighted(false, false);
    }
}

}  // namespace mixlo
