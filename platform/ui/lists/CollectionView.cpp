// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/CollectionView.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(CollectionView, ScrollView) {
    builder.mainThreadOnly()
        .property(
            "collectionViewLayout", [](CollectionView& v) { return Value(&v.collectionViewLayout()); },
            [](CollectionView& v, const Value& layout) { v.setCollectionViewLayout(layout.objectAs<FlowLayout>()); })
        .property("allowsSelection", &CollectionView::allowsSelection, &CollectionView::setAllowsSelection)
        .property("allowsMultipleSelection", &CollectionView::allowsMultipleSelection,
                  &CollectionView::setAllowsMultipleSelection);
}

CollectionView::CollectionView() : CollectionView(Rect{}) {}

CollectionView::CollectionView(const Rect& frame, Ref<FlowLayout> layout) : ScrollView(frame) {
    setCollectionViewLayout(layout ? std::move(layout) : make<FlowLayout>());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(Ref<FlowLayout> layout) {
    if (!layout) return;
    if (layout_) layout_->setInvalidationHandler({});
    layout_ = std::move(layout);
    WeakRef<CollectionView> weak(this);
    layout_->setInvalidationHandler([weak] {
        if (Ref<CollectionView> self = weak.lock()) {
            self->needsGeometry_ = true;
            self->setNeedsLayout();
        }
    });
    needsGeometry_ = true;
    setNeedsLayout();
}

void CollectionView::setDataSource(CollectionViewDataSource* source) {
    dataSource_ = source;
    reloadData();
}

// ---- reuse

void CollectionView::registerCell(std::string identifier, CellFactory factory) {
    cellFactories_[std::move(identifier)] = std::move(factory);
}

void CollectionView::registerSupplementaryView(std::string kind, std::string identifier, ViewFactory factory) {
    viewFactories_[{std::move(kind), std::move(identifier)}] = std::move(factory);
}

Ref<CollectionViewCell> CollectionView::dequeueReusableCell(std::string_view identifier, IndexPath) {
    if (auto pool = cellPool_.find(identifier); pool != cellPool_.end() && !pool->second.empty()) {
        Ref<CollectionViewCell> cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end()) {
        log("Warning: no collection view cell is registered as \"%@\"", identifier);
        return nullptr;
    }
    Ref<CollectionViewCell> cell = factory->second();
    if (cell) cell->reuseIdentifier_ = std::string(identifier);
    return cell;
}

Ref<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(std::string_view kind,
                                                                             std::string_view identifier, IndexPath) {
    std::pair<std::string, std::string> key{kind, identifier};
    if (auto pool = viewPool_.find(key); pool != viewPool_.end() && !pool->second.empty()) {
        Ref<CollectionReusableView> view = std::move(pool->second.back());
        pool->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = viewFactories_.find(key);
    if (factory == viewFactories_.end()) {
        log("Warning: no collection view %@ view is registered as \"%@\"", kind, identifier);
        return nullptr;
    }
    Ref<CollectionReusableView> view = factory->second();
    if (view) view->reuseIdentifier_ = std::string(identifier);
    return view;
}

void CollectionView::enqueueCell(const Ref<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier_.empty()) cellPool_[cell->reuseIdentifier_].push_back(cell);
}

void CollectionView::enqueueView(const Ref<CollectionReusableView>& view, const std::string& kind) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier_.empty()) viewPool_[{kind, view->reuseIdentifier_}].push_back(view);
}

// ---- content

void CollectionView::reloadData() {
    needsReload_ = true;
    setNeedsLayout();
}

std::vector<int> CollectionView::askCounts() {
    std::vector<int> counts;
    if (!dataSource_) return counts;
    int sections = std::max(0, dataSource_->numberOfSections(*this));
    counts.reserve(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) counts.push_back(std::max(0, dataSource_->numberOfItems(*this, s)));
    return counts;
}

void CollectionView::rebuildGeometry() {
    geometry_ = layout_->geometry(bounds().size.width, askCounts());
    needsGeometry_ = false;
    setContentSize(geometry_.contentSize());
    std::erase_if(selected_, [this](IndexPath p) { return !geometry_.itemFrame(p); });
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (needsReload_) {
        clearAll();
        needsReload_ = false;
        needsGeometry_ = true;
    }
    if (needsGeometry_ || bounds().size.width != geometry_.width()) rebuildGeometry();
    showElements();
}

void CollectionView::showElements() {
    std::map<IndexPath, Ref<CollectionViewCell>> cells;
    std::map<ViewKey, Ref<CollectionReusableView>> views;
    for (const CollectionElement& e : geometry_.elementsIn(bounds())) {
        if (e.isCell) {
            Ref<CollectionViewCell> cell;
            if (auto it = cells_.find(e.indexPath); it != cells_.end()) {
                cell = std::move(it->second);
                cells_.erase(it);
                cell->setFrame(e.frame);
            } else {
                cell = Ref<CollectionViewCell>(static_cast<CollectionViewCell*>(makeElementView(e).get()));
            }
            if (cell) cells[e.indexPath] = std::move(cell);
        } else {
            ViewKey key{e.kind, e.indexPath.section};
            Ref<CollectionReusableView> view;
            if (auto it = views_.find(key); it != views_.end()) {
                view = std::move(it->second);
                views_.erase(it);
                view->setFrame(e.frame);
            } else {
                view = makeElementView(e);
            }
            if (view) views[key] = std::move(view);
        }
    }
    // What scrolled away goes back to the pools, unless an update still moves it.
    for (auto& [path, cell] : cells_) {
        if (updatesRunning_ > 0)
            cells.emplace(path, std::move(cell));
        else
            enqueueCell(cell);
    }
    for (auto& [key, view] : views_) {
        if (updatesRunning_ > 0)
            views.emplace(key, std::move(view));
        else
            enqueueView(view, key.first);
    }
    cells_ = std::move(cells);
    views_ = std::move(views);
}

Ref<CollectionReusableView> CollectionView::makeElementView(const CollectionElement& e) {
    if (!dataSource_) return nullptr;
    Ref<CollectionReusableView> view;
    if (e.isCell) {
        Ref<CollectionViewCell> cell = dataSource_->cellForItem(*this, e.indexPath);
        if (cell) cell->setSelected(selected_.count(e.indexPath) > 0);
        view = std::move(cell);
    } else {
        view = dataSource_->viewForSupplementaryElement(*this, e.kind, e.indexPath);
    }
    if (!view) return nullptr;
    view->setFrame(e.frame);
    view->setAlpha(1);
    // Below the scroll view's own views (indicators, a refresh control).
    if (view->superview() != this) insertSubview(view, 0);
    return view;
}

void CollectionView::clearAll() {
    for (auto& [path, cell] : cells_) enqueueCell(cell);
    for (auto& [key, view] : views_) enqueueView(view, key.first);
    cells_.clear();
    views_.clear();
    removeDying(std::vector<Ref<View>>(dying_));
}

CollectionViewCell* CollectionView::cellForItem(IndexPath path) const {
    auto it = cells_.find(path);
    return it == cells_.end() ? nullptr : it->second.get();
}

CollectionReusableView* CollectionView::supplementaryView(std::string_view kind, int section) const {
    auto it = views_.find({std::string(kind), section});
    return it == views_.end() ? nullptr : it->second.get();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    paths.reserve(cells_.size());
    for (const auto& [path, cell] : cells_) paths.push_back(path);
    return paths;
}

// ---- updates

void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
    if (needsReload_) return;  // nothing shown yet: the next layout asks for everything
    std::vector<int> before(static_cast<std::size_t>(geometry_.numberOfSections()));
    for (int s = 0; s < geometry_.numberOfSections(); ++s) before[s] = geometry_.numberOfItems(s);
    std::vector<int> after = askCounts();
    update(CollectionUpdate::inserting(before, paths, after), after, "insertion");
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
    if (needsReload_) return;
    std::vector<int> before(static_cast<std::size_t>(geometry_.numberOfSections()));
    for (int s = 0; s < geometry_.numberOfSections(); ++s) before[s] = geometry_.numberOfItems(s);
    std::vector<int> after = askCounts();
    update(CollectionUpdate::deleting(before, paths, after), after, "deletion");
}

void CollectionView::update(const std::optional<CollectionUpdate>& change, const std::vector<int>& after,
                            const char* what) {
    if (!change) {
        log("Warning: a collection view %@ names items that do not exist or counts that do not add up; reloading",
            what);
        reloadData();
        return;
    }
    FlowGeometry before = std::move(geometry_);
    geometry_ = layout_->geometry(bounds().size.width, after);
    needsGeometry_ = false;
    setContentSize(geometry_.contentSize());

    std::set<IndexPath> selected;
    for (IndexPath p : selected_)
        if (auto q = change->pathAfter(p)) selected.insert(*q);
    selected_ = std::move(selected);

    // Shown cells follow their items; the deleted ones fade where they are.
    std::vector<Ref<View>> dying;
    std::map<IndexPath, Ref<CollectionViewCell>> cells;
    for (auto& [path, cell] : cells_) {
        if (auto q = change->pathAfter(path))
            cells[*q] = std::move(cell);
        else
            dying.push_back(std::move(cell));
    }
    cells_ = std::move(cells);
    dying_.insert(dying_.end(), dying.begin(), dying.end());

    // Items coming into view: inserted ones fade in where they go, the others
    // start from where they were.
    for (const CollectionElement& e : geometry_.elementsIn(bounds())) {
        if (!e.isCell || cells_.count(e.indexPath)) continue;
        CollectionElement start = e;
        auto old = change->pathBefore(e.indexPath);
        if (old) {
            if (auto frame = before.itemFrame(*old)) start.frame = *frame;
        }
        Ref<CollectionReusableView> view = makeElementView(start);
        if (!view) continue;
        if (!old) view->setAlpha(0);
        cells_[e.indexPath] = Ref<CollectionViewCell>(static_cast<CollectionViewCell*>(view.get()));
    }

    ++updatesRunning_;
    WeakRef<CollectionView> weak(this);
    View::animate(
        window() ? kUpdateDuration : 0,
        [&] {
            for (auto& [path, cell] : cells_) {
                cell->setFrame(*geometry_.itemFrame(path));
                cell->setAlpha(1);
            }
            for (auto& [key, view] : views_) {
                if (auto frame = geometry_.supplementaryFrame(key.first, key.second)) view->setFrame(*frame);
            }
            for (auto& view : dying) view->setAlpha(0);
        },
        [weak, dying](bool) {
            Ref<CollectionView> self = weak.lock();
            if (!self) return;
            --self->updatesRunning_;
            self->removeDying(dying);
            self->setNeedsLayout();
        });
}

void CollectionView::removeDying(const std::vector<Ref<View>>& views) {
    for (const auto& view : views) {
        if (std::erase(dying_, view) > 0) view->removeFromSuperview();
    }
}

// ---- selection

void CollectionView::setAllowsSelection(bool on) {
    allowsSelection_ = on;
    if (!on) {
        for (IndexPath p : indexPathsForSelectedItems()) deselectItem(p);
    }
}

void CollectionView::setAllowsMultipleSelection(bool on) {
    allowsMultipleSelection_ = on;
    if (!on && selected_.size() > 1) {
        auto paths = indexPathsForSelectedItems();
        for (std::size_t i = 1; i < paths.size(); ++i) deselectItem(paths[i]);
    }
}

void CollectionView::selectItem(IndexPath path) {
    if (!allowsSelection_ || !geometry_.itemFrame(path) || selected_.count(path)) return;
    if (!allowsMultipleSelection_) {
        for (IndexPath p : indexPathsForSelectedItems()) deselectItem(p);
    }
    selected_.insert(path);
    showSelection(path);
}

void CollectionView::deselectItem(IndexPath path) {
    if (selected_.erase(path) > 0) showSelection(path);
}

void CollectionView::showSelection(IndexPath path) {
    if (CollectionViewCell* cell = cellForItem(path)) cell->setSelected(selected_.count(path) > 0);
}

void CollectionView::userTapped(IndexPath path) {
    Ref<CollectionView> keep(this);
    if (delegate_ && !delegate_->shouldSelectItem(*this, path)) return;
    if (selected_.count(path)) {
        if (!allowsMultipleSelection_) return;
        deselectItem(path);
        if (delegate_) delegate_->didDeselectItem(*this, path);
        return;
    }
    std::vector<IndexPath> dropped;
    if (!allowsMultipleSelection_) dropped = indexPathsForSelectedItems();
    selectItem(path);
    if (!delegate_) return;
    for (IndexPath p : dropped) delegate_->didDeselectItem(*this, p);
    delegate_->didSelectItem(*this, path);
}

// ---- touches: a tap on an item selects it

void CollectionView::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (pressed_) {
        if (CollectionViewCell* cell = cellForItem(*pressed_)) cell->setHighlighted(false);
    }
    pressed_.reset();
    if (!allowsSelection_ || touches.size() != 1) return;
    pressed_ = geometry_.itemAt(touches.front()->locationInView(this));
    if (pressed_) {
        if (CollectionViewCell* cell = cellForItem(*pressed_)) cell->setHighlighted(true);
    }
}

void CollectionView::touchesEnded(const Touches& touches, const TouchEvent&) {
    auto path = std::exchange(pressed_, std::nullopt);
    if (!path) return;
    if (CollectionViewCell* cell = cellForItem(*path)) cell->setHighlighted(false);
    if (!touches.empty() && geometry_.itemAt(touches.front()->locationInView(this)) == path) userTapped(*path);
}

void CollectionView::touchesCancelled(const Touches&, const TouchEvent&) {
    auto path = std::exchange(pressed_, std::nullopt);
    if (!path) return;
    if (CollectionViewCell* cell = cellForItem(*path)) cell->setHighlighted(false);
}

}  // namespace mixlo
