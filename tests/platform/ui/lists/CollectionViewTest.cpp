// SPDX-License-Identifier: GPL-3.0-or-later
// The collection view as a user sees it: items in a vertical flow under
// section headers, read back from the drawn frame; scrolling through many
// sections on few views; taps selecting; items inserted and deleted in motion.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/lists/CollectionClasses.h"
#include "tests/platform/ui/lists/CollectionTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class CollectionViewTest : public UiTest {
protected:
    // 100x100 items, 10 pt apart, inset 20 all round, 40-pt headers.
    static void useSpecimenLayout(FlowLayout& layout) {
        layout.setItemSize({100, 100});
        layout.setMinimumInteritemSpacing(10);
        layout.setMinimumLineSpacing(10);
        layout.setSectionInset({20, 20, 20, 20});
        layout.setHeaderReferenceSize({0, 40});
    }
    void tap(Window& window, Point p) {
        window.dispatchTouch(1, TouchPhase::Began, p);
        advance(0.05);
        window.dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.05);
    }
};

TEST_F(CollectionViewTest, SixColumnsShareTheSpareWidthUnderTheirHeaders) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Grid g(scale, {768, 600});
        useSpecimenLayout(*g.layout);
        g.source.fill(2, 20);
        g.show();
        auto png = g.frame();
        // Section 0's header fills the top 40 pt.
        for (double x : {1.0, 384.0, 767.0}) {
            EXPECT_EQ(g.at(*png, x, 1), kHeaderColor);
            EXPECT_EQ(g.at(*png, x, 39), kHeaderColor);
            EXPECT_EQ(g.at(*png, x, 41), kWhite) << "the inset below the header";
        }
        // Lines start 20 pt below the header, 110 pt apart; 20 items make 3 full lines and 2 over.
        struct Line {
            int index, items;
        } lines[] = {{0, 6}, {1, 6}, {3, 2}};
        for (const auto& line : lines) {
            SCOPED_TRACE(line.index);
            double y = 40 + 20 + line.index * 110 + 50;
            auto found = g.runs(*png, y);
            ASSERT_EQ(int(found.size()), line.items);
            for (int k = 0; k < line.items; ++k) {
                EXPECT_NEAR(found[k][0], scale * (20 + k * 125.6), 1) << "column " << k;
                EXPECT_NEAR(found[k][1], scale * 100, 1);
                EXPECT_EQ(png->rgb(found[k][0] + 2, int(y * scale)), itemColor(line.index * 6 + k));
            }
        }
        // Section 1's header follows the last line and the bottom inset: 60 + 430 + 20.
        EXPECT_EQ(g.at(*png, 300, 509), kWhite);
        EXPECT_EQ(g.at(*png, 300, 511), kHeaderColor);
        EXPECT_EQ(g.at(*png, 300, 549), kHeaderColor);
        EXPECT_EQ(g.collection->contentSize(), (Size{768, 2 * 510.0}));
    }
}

TEST_F(CollectionViewTest, ANarrowerViewFlowsIntoFewerColumns) {
    Grid g(1, {768, 600});
    useSpecimenLayout(*g.layout);
    g.source.fill(1, 20);
    g.show();
    g.collection->setFrame({0, 0, 500, 600});
    auto png = g.frame();
    // 460 pt of room: 4 items and 60 pt spare, 20 pt between each.
    auto found = g.runs(*png, 110);
    ASSERT_EQ(found.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(found[k][0], 20 + 120 * k);
        EXPECT_EQ(png->rgb(found[k][0] + 2, 110), itemColor(k));
    }
    EXPECT_EQ(g.at(*png, 70, 220), itemColor(4)) << "item 4 opens the second line";
    EXPECT_EQ(g.collection->contentSize().height, 40 + 20 + 5 * 100 + 4 * 10 + 20);
}

TEST_F(CollectionViewTest, PointsFindTheItemsUnderThem) {
    Grid g(1, {768, 600});
    useSpecimenLayout(*g.layout);
    g.source.fill(2, 20);
    g.show();
    struct Case {
        Point at;
        std::optional<IndexPath> item;
    } cases[] = {
        {{20, 60}, IndexPath{0, 0}},   {{119.9, 159.9}, IndexPath{0, 0}}, {{125, 100}, std::nullopt},
        {{146, 100}, IndexPath{0, 1}}, {{747, 100}, IndexPath{0, 5}},     {{750, 100}, std::nullopt},
        {{100, 165}, std::nullopt},    {{300, 400}, std::nullopt},        {{30, 400}, IndexPath{0, 18}},
        {{30, 20}, std::nullopt},      {{30, 580}, IndexPath{1, 0}},      {{30, 5000}, std::nullopt},
        {{-5, 100}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(g.collection->indexPathForItemAtPoint(c.at), c.item);
    }
}

TEST_F(CollectionViewTest, FlowsOfOddShapes) {
    struct Case {
        const char* what;
        double width;
        std::vector<int> counts;
        double header, footer;
        int columns;
        IndexPath probe;
        Rect frame;
        double height;
    } cases[] = {
        {"narrower than an item: one column at the inset", 90, {3}, 0, 0, 1, {0, 2}, {20, 240, 100, 100}, 360},
        {"two fit exactly at the least spacing", 250, {4}, 0, 0, 2, {0, 3}, {130, 130, 100, 100}, 250},
        {"an empty section keeps its header and insets", 768, {0, 1}, 40, 0, 6, {1, 0}, {20, 140, 100, 100}, 260},
        {"footers close sections", 768, {7, 1}, 0, 30, 6, {1, 0}, {20, 300, 100, 100}, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlowLayout layout;
        layout.setItemSize({100, 100});
        layout.setSectionInset({20, 20, 20, 20});
        layout.setHeaderReferenceSize({0, c.header});
        layout.setFooterReferenceSize({0, c.footer});
        FlowGeometry g = layout.geometry(c.width, c.counts);
        EXPECT_EQ(g.columns(), c.columns);
        EXPECT_EQ(g.itemFrame(c.probe), c.frame);
        EXPECT_EQ(g.contentSize().height, c.height);
        EXPECT_EQ(g.itemAt(c.frame.center()), c.probe);
        // Everything in the content is found, once.
        auto all = g.elementsIn({0, 0, c.width, c.height});
        int items = 0;
        for (int n : c.counts) items += n;
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& e) { return e.isCell; }), items);
    }
    FlowLayout hostile;
    hostile.setItemSize({-5, NAN});
    hostile.setMinimumLineSpacing(-10);
    FlowGeometry g = hostile.geometry(100, {1000});
    EXPECT_EQ(g.columns(), 1);
    EXPECT_TRUE(g.elementsIn({0, 0, 100, 100}).empty()) << "items of no size show nothing";
    // The largest count a data source can answer: the last line holds the last item.
    const int most = std::numeric_limits<int>::max();
    FlowGeometry huge = FlowLayout().geometry(768, {most});
    auto bottom = huge.elementsIn({0, huge.contentSize().height - 50, 768, 50});
    ASSERT_EQ(bottom.size(), std::size_t(most % 12));
    EXPECT_EQ(bottom.back().indexPath.row, most - 1);
}

TEST_F(CollectionViewTest, ScrollingThroughEverythingReusesAFewViews) {
    Grid g(1, {768, 600});
    useSpecimenLayout(*g.layout);
    g.layout->setFooterReferenceSize({0, 30});
    g.source.fill(30, 50);  // 9 lines a section: 1090 pt each
    g.show();
    const double height = g.collection->contentSize().height;
    ASSERT_EQ(height, 30 * 1090.0);
    // At most 7 lines of 6 meet a 600-pt window at once.
    const int mostCells = 7 * 6;
    int notches = 0;
    while (g.window->dispatchWheel({384, 300}, 0, -1)) {
        ++notches;
        g.collection->layoutIfNeeded();
        const double offset = g.collection->contentOffset().y;
        auto visible = g.collection->indexPathsForVisibleItems();
        ASSERT_LE(int(visible.size()), mostCells);
        for (IndexPath p : visible) {
            CollectionViewCell* cell = g.collection->cellForItem(p);
            ASSERT_EQ(cell->tag(), g.source.items[p.section][p.row]);
            ASSERT_EQ(cell->frame(), g.collection->frameForItem(p));
            ASSERT_EQ(cell->superview(), g.collection.get());
        }
        for (int s = 0; s < 30; ++s) {
            for (std::string kind : {"header", "footer"}) {
                auto* view = static_cast<KindView*>(g.collection->supplementaryView(kind, s));
                if (view) {
                    ASSERT_EQ(view->madeAs(), kind) << "pooled by kind";
                }
            }
        }
        if (notches % 97 == 0) {
            // The drawn frame agrees: the item under a point shows its colour.
            auto png = g.frame();
            for (Point p : {Point{70, 120}, Point{400, 300}, Point{700, 500}}) {
                auto item = g.collection->indexPathForItemAtPoint({p.x, p.y + offset});
                if (item) {
                    EXPECT_EQ(g.at(*png, p.x, p.y), itemColor(g.source.items[item->section][item->row]));
                }
            }
        }
    }
    EXPECT_EQ(g.collection->contentOffset().y, height - 600);
    EXPECT_GT(notches, 800);
    EXPECT_LE(g.source.cellsMade, mostCells + 6);
    EXPECT_LE(g.source.headersMade, 2);
    EXPECT_LE(g.source.footersMade, 2);
    EXPECT_LE(int(g.collection->subviews().size()), mostCells + 6 + 4 + 2);
}

TEST_F(CollectionViewTest, TapsSelect) {
    struct Delegate : CollectionViewDelegate {
        std::vector<std::string> told;
        bool shouldSelectItem(CollectionView&, IndexPath p) override { return p.row != 4; }
        void didSelectItem(CollectionView&, IndexPath p) override { told.push_back("+" + std::to_string(p.row)); }
        void didDeselectItem(CollectionView&, IndexPath p) override { told.push_back("-" + std::to_string(p.row)); }
    };
    // Item k of line 0 is centred at (70 + 125.6 k, 110).
    auto centre = [](int k) { return Point{70 + 125.6 * k, 110}; };
    struct Case {
        const char* what;
        bool multiple;
        std::vector<int> taps;  // items
        std::vector<std::string> told;
        std::vector<int> selected;
    } cases[] = {
        {"one tap", false, {1}, {"+1"}, {1}},
        {"another moves the selection", false, {1, 3}, {"+1", "-1", "+3"}, {3}},
        {"the same again changes nothing", false, {1, 1}, {"+1"}, {1}},
        {"the delegate may refuse", false, {1, 4}, {"+1"}, {1}},
        {"several", true, {1, 3, 5}, {"+1", "+3", "+5"}, {1, 3, 5}},
        {"a second tap deselects one of several", true, {1, 3, 1}, {"+1", "+3", "-1"}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g(1, {768, 600});
        useSpecimenLayout(*g.layout);
        g.source.fill(1, 20);
        Delegate delegate;
        g.collection->setDelegate(&delegate);
        g.collection->setAllowsMultipleSelection(c.multiple);
        g.show();
        for (int k : c.taps) tap(*g.window, centre(k));
        EXPECT_EQ(delegate.told, c.told);
        std::vector<int> selected;
        for (IndexPath p : g.collection->indexPathsForSelectedItems()) selected.push_back(p.row);
        EXPECT_EQ(selected, c.selected);
        auto png = g.frame();
        for (int k = 0; k < 6; ++k) {
            bool on = std::find(c.selected.begin(), c.selected.end(), k) != c.selected.end();
            EXPECT_EQ(g.at(*png, centre(k).x, centre(k).y), on ? kSelectedColor : itemColor(k)) << k;
        }
    }
}

TEST_F(CollectionViewTest, ADragOrAMissSelectsNothing) {
    Grid g(1, {768, 600});
    useSpecimenLayout(*g.layout);
    g.source.fill(1, 60);
    g.show();
    // A quick drag starting on item 1 scrolls.
    g.window->dispatchTouch(1, TouchPhase::Began, {195, 300});
    for (int i = 1; i <= 6; ++i) {
        advance(1.0 / 60);
        g.window->dispatchTouch(1, TouchPhase::Moved, {195, 300 - 10.0 * i});
    }
    g.window->dispatchTouch(1, TouchPhase::Ended, {195, 240});
    advance(2);
    EXPECT_GT(g.collection->contentOffset().y, 0);
    // A touch that leaves its item before lifting, and one between items.
    g.collection->setContentOffset({0, 0});
    g.window->dispatchTouch(1, TouchPhase::Began, {195, 110});
    advance(0.2);
    g.window->dispatchTouch(1, TouchPhase::Moved, {200, 110});
    g.window->dispatchTouch(1, TouchPhase::Ended, {250, 110});
    tap(*g.window, {132, 110});
    EXPECT_TRUE(g.collection->indexPathsForSelectedItems().empty());
}

class CollectionUpdateTest : public CollectionViewTest {
protected:
    // One section of 12 items (two lines of 6) in a 768x400 window.
    struct Scene : Grid {
        explicit Scene(double scale) : Grid(scale, {768, 400}) {
            useSpecimenLayout(*layout);
            layout->setHeaderReferenceSize({0, 0});
            source.fill(1, 12);
            show();
            window->renderFrame();
        }
        // The window point of the middle of column k of line n.
        static Point slot(int n, int k) { return {70 + 125.6 * k, 70 + 110.0 * n}; }
    };
    static std::array<int, 3> blend(const std::array<int, 3>& c, double alpha) {
        std::array<int, 3> out{};
        for (int i = 0; i < 3; ++i) out[i] = int(std::lround(c[i] * alpha + 255 * (1 - alpha)));
        return out;
    }
};

TEST_F(CollectionUpdateTest, ADeletedItemFadesWhileTheOthersCloseUp) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Scene s(scale);
        s.source.items[0].erase(s.source.items[0].begin() + 1);
        s.collection->deleteItems({{0, 1}});
        Transaction::flush();
        advance(0.15);
        auto png = s.frame();
        // Half way (ease-in-out): item 2 between its columns, item 6 between the lines.
        Point was1 = Scene::slot(0, 1);
        Point two{(Scene::slot(0, 2).x + was1.x) / 2, was1.y};
        Point six{(Scene::slot(1, 0).x + Scene::slot(0, 5).x) / 2, (Scene::slot(1, 0).y + Scene::slot(0, 5).y) / 2};
        EXPECT_EQ(s.at(*png, two.x, two.y), itemColor(2));
        EXPECT_EQ(s.at(*png, six.x, six.y), itemColor(6));
        EXPECT_THAT(s.at(*png, was1.x - 40, was1.y), ColorNear(blend(itemColor(1), 0.5), 3)) << "half faded";
        advance(0.16);
        png = s.frame();
        std::vector<int> shown;
        for (int n = 0; n < 2; ++n)
            for (int k = 0; k < 6; ++k) {
                auto c = s.at(*png, Scene::slot(n, k).x, Scene::slot(n, k).y);
                for (int id = 0; id < 12; ++id)
                    if (c == itemColor(id)) shown.push_back(id);
            }
        EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_EQ(s.at(*png, Scene::slot(1, 5).x, Scene::slot(1, 5).y), kWhite);
        int views = 0;
        for (auto& v : s.collection->subviews()) views += dynamic_cast<CollectionViewCell*>(v.get()) != nullptr;
        EXPECT_EQ(views, 11) << "the deleted cell is gone";
    }
}

TEST_F(CollectionUpdateTest, AnInsertedItemFadesInAndTheSelectionFollowsItsItem) {
    Scene s(1);
    s.collection->selectItem({0, 5});
    s.source.items[0].insert(s.source.items[0].begin(), 99);
    s.collection->insertItems({{0, 0}});
    Transaction::flush();
    advance(0.15);
    auto png = s.frame();
    EXPECT_THAT(s.at(*png, Scene::slot(0, 0).x - 40, Scene::slot(0, 0).y), ColorNear(blend(itemColor(99), 0.5), 3));
    advance(0.16);
    png = s.frame();
    EXPECT_EQ(s.at(*png, Scene::slot(0, 0).x, Scene::slot(0, 0).y), itemColor(99));
    EXPECT_EQ(s.at(*png, Scene::slot(0, 1).x, Scene::slot(0, 1).y), itemColor(0));
    EXPECT_EQ(s.at(*png, Scene::slot(1, 0).x, Scene::slot(1, 0).y), kSelectedColor) << "item 5 moved on, selected";
    EXPECT_EQ(s.collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 6}}));
    EXPECT_EQ(s.at(*png, Scene::slot(2, 0).x, Scene::slot(2, 0).y), itemColor(11)) << "on to a third line";
}

TEST_F(CollectionUpdateTest, UpdatesThatDoNotAddUpAreLoggedAndReloaded) {
    struct Case {
        const char* what;
        bool remove;  // from the source first
        std::vector<IndexPath> paths;
        bool insert;
    } cases[] = {
        {"a delete the source did not make", false, {{0, 1}}, false},
        {"a path beyond the items", true, {{0, 12}}, false},
        {"a section that does not exist", true, {{3, 0}}, false},
        {"the same item twice", true, {{0, 1}, {0, 1}}, false},
        {"an insert the source did not make", false, {{0, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(1);
        if (c.remove) s.source.items[0].erase(s.source.items[0].begin() + 1);
        LogCapture log;
        if (c.insert)
            s.collection->insertItems(c.paths);
        else
            s.collection->deleteItems(c.paths);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0], testing::HasSubstr("reloading"));
        s.collection->layoutIfNeeded();
        int count = int(s.source.items[0].size());
        EXPECT_EQ(s.collection->numberOfItems(0), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(s.collection->cellForItem({0, i})->tag(), s.source.items[0][i]);
    }
}

TEST_F(CollectionViewTest, InterfaceFilesReachItsPropertiesByKey) {
    registerCollectionClasses();
    auto view = ClassRegistry::shared().create("CollectionView");
    ASSERT_TRUE(view);
    auto layout = ClassRegistry::shared().create("FlowLayout");
    ASSERT_TRUE(layout);
    layout->setValueForKey(Value(Array{100.0, 80.0}), "itemSize");
    layout->setValueForKey(Value(Array{20.0, 20.0, 20.0, 20.0}), "sectionInset");
    layout->setValueForKey(Value(Array{0.0, 40.0}), "headerReferenceSize");
    view->setValueForKey(Value(layout), "collectionViewLayout");
    view->setValueForKey(Value(true), "allowsMultipleSelection");
    auto& collection = static_cast<CollectionView&>(*view);
    EXPECT_EQ(&collection.collectionViewLayout(), layout.get());
    EXPECT_EQ(collection.collectionViewLayout().itemSize(), (Size{100, 80}));
    EXPECT_EQ(collection.collectionViewLayout().headerReferenceSize().height, 40);
    EXPECT_TRUE(collection.allowsMultipleSelection());
    EXPECT_TRUE(ClassRegistry::shared().create("RefreshControl"));
    EXPECT_TRUE(ClassRegistry::shared().create("CollectionViewCell"));
}

}  // namespace
}  // namespace mixlo::test
