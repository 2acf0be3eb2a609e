// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ui/lists/CollectionView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// An item's own colour, from its identity (blue stays above 70, which tells
// items from the red headers and green footers).
inline std::array<int, 3> itemColor(int identity) {
    return {20 + (identity * 53) % 200, 30 + (identity * 29) % 180, 70 + (identity * 17) % 130};
}
inline const std::array<int, 3> kHeaderColor{230, 40, 40};
inline const std::array<int, 3> kFooterColor{40, 180, 40};
inline const std::array<int, 3> kSelectedColor{50, 50, 50};
inline const std::array<int, 3> kWhite{255, 255, 255};

inline Ref<Color> colorOf(const std::array<int, 3>& c) { return Color::rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0); }

// A section view that remembers the kind it was made for.
class KindView : public CollectionReusableView {
public:
    explicit KindView(std::string kind) : kind_(std::move(kind)) {}
    const std::string& madeAs() const { return kind_; }

private:
    std::string kind_;
};

// Sections of items known by identity; cells show their item's colour (and
// carry its identity as their tag), headers red, footers green.
struct ItemSource : CollectionViewDataSource {
    std::vector<std::vector<int>> items;
    int cellsMade = 0, headersMade = 0, footersMade = 0;

    // `sections` of `count` items, numbered on from 0.
    void fill(int sections, int count) {
        items.assign(sections, {});
        int next = 0;
        for (auto& s : items)
            for (int i = 0; i < count; ++i) s.push_back(next++);
    }
    void registerWith(CollectionView& view) {
        view.registerCell("item", [this] {
            ++cellsMade;
            auto cell = make<CollectionViewCell>();
            cell->setSelectedBackgroundView(make<View>());
            cell->selectedBackgroundView()->setBackgroundColor(colorOf(kSelectedColor));
            return cell;
        });
        for (std::string kind : {"header", "footer"}) {
            view.registerSupplementaryView(kind, "section", [this, kind] {
                ++(kind == "header" ? headersMade : footersMade);
                return make<KindView>(kind);
            });
        }
        view.setDataSource(this);
    }
    int numberOfSections(CollectionView&) override { return int(items.size()); }
    int numberOfItems(CollectionView&, int section) override { return int(items[section].size()); }
    Ref<CollectionViewCell> cellForItem(CollectionView& view, IndexPath path) override {
        auto cell = view.dequeueReusableCell("item", path);
        int identity = items[path.section][path.row];
        cell->setTag(identity);
        cell->setBackgroundColor(colorOf(itemColor(identity)));
        return cell;
    }
    Ref<CollectionReusableView> viewForSupplementaryElement(CollectionView& view, std::string_view kind,
                                                            IndexPath path) override {
        auto v = view.dequeueReusableSupplementaryView(kind, "section", path);
        v->setBackgroundColor(colorOf(kind == "header" ? kHeaderColor : kFooterColor));
        return v;
    }
};

// A collection view filling a headless window.
struct Grid {
    double scale;
    TempFolder folder;
    Ref<Window> window;
    Ref<FlowLayout> layout = make<FlowLayout>();
    Ref<CollectionView> collection;
    ItemSource source;

    Grid(double s, Size size) : scale(s) {
        setScreenScale(s);
        window = makeWindow(size, s);
        window->setBackgroundColor(Color::rgba(1, 1, 1));
        collection = make<CollectionView>(Rect{{0, 0}, size}, layout);
        window->addSubview(collection);
    }
    void show() {
        source.registerWith(*collection);
        collection->layoutIfNeeded();
    }
    std::unique_ptr<Png> frame() { return renderPng(*window, folder); }
    std::array<int, 3> at(const Png& png, double x, double y) const { return png.rgb(int(x * scale), int(y * scale)); }
    // The runs of non-white pixels along window row y: {first pixel, length}.
    std::vector<std::array<int, 2>> runs(const Png& png, double y) const {
        std::vector<std::array<int, 2>> found;
        int row = int(y * scale);
        for (int x = 0; x < png.width(); ++x) {
            if (png.rgb(x, row) == kWhite) continue;
            if (found.empty() || found.back()[0] + found.back()[1] != x) found.push_back({x, 0});
            ++found.back()[1];
        }
        return found;
    }
};

}  // namespace mixlo::test
