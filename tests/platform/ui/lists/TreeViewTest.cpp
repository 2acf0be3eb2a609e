// SPDX-License-Identifier: GPL-3.0-or-later
// A tree of three levels in a table: the triangle turning, children indented
// 20 pt per level, expanding and collapsing as animated row updates.
#include <cmath>

#include "platform/ui/TextRun.h"
#include "platform/ui/lists/TreeView.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

namespace mixlo::test {
namespace {

struct Node : Object {
    Node(std::string n, std::vector<Ref<Node>> c = {}) : name(std::move(n)), children(std::move(c)) {}
    std::string name;
    std::vector<Ref<Node>> children;
};

struct Tree : TreeViewDataSource {
    Ref<Node> root = make<Node>(
        "",
        std::vector<Ref<Node>>{
            make<Node>("Music", std::vector<Ref<Node>>{make<Node>("Rock", std::vector<Ref<Node>>{make<Node>("Loud"),
                                                                                                 make<Node>("Soft")}),
                                                       make<Node>("Jazz")}),
            make<Node>("Films")});
    std::vector<std::string> selected;
    static Node& of(Object* item, Node& root) { return item ? static_cast<Node&>(*item) : root; }
    int numberOfChildren(TreeView&, Object* item) override { return int(of(item, *root).children.size()); }
    Ref<Object> child(TreeView&, Object* item, int i) override { return of(item, *root).children[i]; }
    Ref<TableViewCell> cellForItem(TreeView& tree, Object* item) override {
        Ref<TableViewCell> cell = tree.dequeueReusableCell("node");
        if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "node");
        cell->textLabel().setText(of(item, *root).name);
        return cell;
    }
    void didSelectItem(TreeView&, Object* item) override { selected.push_back(of(item, *root).name); }
};

class TreeViewTest : public ListTest {
protected:
    std::vector<std::string> names(TreeView& tree) {
        std::vector<std::string> out;
        for (int r = 0; r < tree.rowCount(); ++r) out.push_back(static_cast<Node*>(tree.itemAtRow(r))->name);
        return out;
    }
    static double angle(const LayerState& s) { return std::atan2(s.transform.b, s.transform.a); }
};

TEST_F(TreeViewTest, ExpandingTurnsTheTriangleAndIndentsTheChildren) {
    setScreenScale(2);
    TempFolder folder;
    Ref<Window> window = makeWindow({320, 400}, 2);
    Tree source;
    auto tree = make<TreeView>(Rect{0, 0, 320, 400});
    tree->setTreeDataSource(&source);
    window->addSubview(tree);
    window->renderFrame();
    EXPECT_EQ(names(*tree), (std::vector<std::string>{"Music", "Films"}));
    ASSERT_NE(tree->disclosureForRow(0), nullptr);
    EXPECT_FALSE(tree->disclosureForRow(0)->isHidden());
    EXPECT_TRUE(tree->disclosureForRow(1)->isHidden()) << "a leaf has no triangle";
    TableViewCell* films = tree->cellForRow({0, 1});

    // A tap on the triangle expands the row.
    TreeDisclosureView& triangle = *tree->disclosureForRow(0);
    tap(*window, triangle.convertPoint(triangle.bounds().center(), nullptr));
    Transaction::flush();
    double t0 = now();
    EXPECT_EQ(names(*tree), (std::vector<std::string>{"Music", "Rock", "Jazz", "Films"}));
    EXPECT_NEAR(angle(triangle.layer().presentationState(t0 + 0.1)), M_PI / 4, 1e-6) << "45 degrees half way";
    EXPECT_NEAR(angle(triangle.layer().presentationState(t0 + 0.2)), M_PI / 2, 1e-6);
    // The row below slides down with the update, half way at 0.15 s.
    EXPECT_EQ(tree->cellForRow({0, 3}), films);
    EXPECT_NEAR(films->layer().presentationState(t0 + 0.15).position.y, 44 + 22 + 44, 0.5);
    advance(0.35);
    auto png = renderPng(*window, folder);

    tree->expand(tree->itemAtRow(1), false);
    window->renderFrame();
    EXPECT_EQ(names(*tree), (std::vector<std::string>{"Music", "Rock", "Loud", "Soft", "Jazz", "Films"}));
    for (int row = 0; row < tree->rowCount(); ++row) {
        SCOPED_TRACE(row);
        TableViewCell* cell = tree->cellForRow({0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel().convertPoint({0, 0}, nullptr).x, 35 + 20 * tree->levelOfRow(row));
    }
    EXPECT_EQ(tree->levelOfRow(2), 2);
    window->setCollectsTextRuns(true);
    window->renderFrame();
    for (auto [name, level] : {std::pair{"Music", 0}, {"Rock", 1}, {"Loud", 2}, {"Jazz", 1}, {"Films", 0}}) {
        const TextRun* run = findTextRun(window->textRuns(), name);
        ASSERT_NE(run, nullptr) << name;
        EXPECT_EQ(run->box.minX(), (35 + 20 * level) * 2) << name;
    }
    // The triangle is drawn where it sits: grey ink in its box, none in a leaf's.
    png = renderPng(*window, folder);
    auto inkIn = [&](const View& v) {
        Rect r = v.convertRect(v.bounds(), nullptr);
        int n = 0;
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x)
                if (png->rgb(x, y)[0] < 160) ++n;
        return n;
    };
    EXPECT_GT(inkIn(*tree->disclosureForRow(1)), 20);
    EXPECT_EQ(inkIn(*tree->disclosureForRow(2)), 0);

    // Collapsing hides the descendants; expanding again brings back what was open.
    tree->collapse(tree->itemAtRow(0), true);
    Transaction::flush();
    EXPECT_NEAR(angle(tree->disclosureForRow(0)->layer().presentationState(now() + 0.1)), M_PI / 4, 1e-6);
    advance(0.35);
    EXPECT_EQ(names(*tree), (std::vector<std::string>{"Music", "Films"}));
    tree->expand(tree->itemAtRow(0), true);
    advance(0.35);
    EXPECT_EQ(tree->rowCount(), 6);

    tap(*window, {200, 44 * 4 + 22});
    EXPECT_EQ(source.selected, (std::vector<std::string>{"Jazz"}));
    tree->setTreeDataSource(nullptr);
}

}  // namespace
}  // namespace mixlo::test
