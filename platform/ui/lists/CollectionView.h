// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/lists/CollectionReusableView.h"
#include "platform/ui/lists/CollectionUpdate.h"
#include "platform/ui/lists/FlowLayout.h"

namespace mixlo {

class CollectionView;

// What a collection view shows: counts, and a view per element, which the
// source gets from the collection view's dequeue calls.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual Ref<CollectionViewCell> cellForItem(CollectionView&, IndexPath path) = 0;
    // A section's header or footer ({section, 0}); none by default.
    virtual Ref<CollectionReusableView> viewForSupplementaryElement(CollectionView&, std::string_view /*kind*/,
                                                                    IndexPath /*path*/) {
        return nullptr;
    }
};

// Told of selections a touch makes.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual bool shouldSelectItem(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView&, IndexPath) {}
    virtual void didDeselectItem(CollectionView&, IndexPath) {}
};

// A scroll view of items in sections, placed by a vertical flow layout.
// Only the elements in view have views: one scrolled away goes back to a
// pool per reuse identifier (cells) or per kind and identifier (section
// headers and footers), from which the data source's next dequeue takes it.
// A tap selects an item (the others lose it unless several may be selected).
// Items inserted fade in, deleted ones fade out and the rest move to their
// places, over 0.3 s. Neither the data source nor the delegate is retained.
// Main thread only.
class CollectionView : public ScrollView {
    MIXLO_OBJECT(CollectionView)
public:
    static constexpr double kUpdateDuration = 0.3;

    using CellFactory = std::function<Ref<CollectionViewCell>()>;
    using ViewFactory = std::function<Ref<CollectionReusableView>()>;

    CollectionView();
    explicit CollectionView(const Rect& frame, Ref<FlowLayout> layout = nullptr);
    ~CollectionView() override;

    FlowLayout& collectionViewLayout() const { return *layout_; }
    void setCollectionViewLayout(Ref<FlowLayout> layout);
    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* source);
    CollectionViewDelegate* delegate() const { return delegate_; }
    void setDelegate(CollectionViewDelegate* delegate) { delegate_ = delegate; }

    // Reuse.
    void registerCell(std::string identifier, CellFactory factory);
    void registerSupplementaryView(std::string kind, std::string identifier, ViewFactory factory);
    // A pooled view made ready for reuse, else a new one; null (logged) for an unregistered identifier.
    Ref<CollectionViewCell> dequeueReusableCell(std::string_view identifier, IndexPath path);
    Ref<CollectionReusableView> dequeueReusableSupplementaryView(std::string_view kind, std::string_view identifier,
                                                                 IndexPath path);

    // Content.
    void reloadData();  // asks the data source again at the next layout
    int numberOfSections() const { return geometry_.numberOfSections(); }
    int numberOfItems(int section) const { return geometry_.numberOfItems(section); }
    std::optional<Rect> frameForItem(IndexPath path) const { return geometry_.itemFrame(path); }
    std::optional<IndexPath> indexPathForItemAtPoint(Point p) const { return geometry_.itemAt(p); }
    CollectionViewCell* cellForItem(IndexPath path) const;
    CollectionReusableView* supplementaryView(std::string_view kind, int section) const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    // Without telling the delegate.
    void selectItem(IndexPath path);
    void deselectItem(IndexPath path);

    // The data source already answers the new counts. Paths that do not
    // exist, or counts that do not add up, are logged and the whole
    // collection reloaded.
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    using ViewKey = std::pair<std::string, int>;  // kind, section
    std::vector<int> askCounts();
    void rebuildGeometry();
    void showElements();  // views for what is in view, the rest to the pools
    void enqueueCell(const Ref<CollectionViewCell>& cell);
    void enqueueView(const Ref<CollectionReusableView>& view, const std::string& kind);
    void clearAll();
    Ref<CollectionReusableView> makeElementView(const CollectionElement& element);
    void update(const std::optional<CollectionUpdate>& change, const std::vector<int>& after, const char* what);
    void removeDying(const std::vector<Ref<View>>& views);
    void userTapped(IndexPath path);
    void showSelection(IndexPath path);

    Ref<FlowLayout> layout_;
    CollectionViewDataSource* dataSource_ = nullptr;
    CollectionViewDelegate* delegate_ = nullptr;
    FlowGeometry geometry_;
    bool needsReload_ = true, needsGeometry_ = true;

    std::map<std::string, CellFactory, std::less<>> cellFactories_;
    std::map<std::pair<std::string, std::string>, ViewFactory> viewFactories_;  // by kind and identifier
    std::map<std::string, std::vector<Ref<CollectionViewCell>>, std::less<>> cellPool_;
    std::map<std::pair<std::string, std::string>, std::vector<Ref<CollectionReusableView>>> viewPool_;
    std::map<IndexPath, Ref<CollectionViewCell>> cells_;
    std::map<ViewKey, Ref<CollectionReusableView>> views_;
    std::vector<Ref<View>> dying_;  // fading out after a delete
    int updatesRunning_ = 0;        // while they run, nothing goes back to the pools

    std::set<IndexPath> selected_;
    bool allowsSelection_ = true, allowsMultipleSelection_ = false;
    std::optional<IndexPath> pressed_;  // the item a touch went down on
};

}  // namespace mixlo
