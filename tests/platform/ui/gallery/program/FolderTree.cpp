// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/FolderTree.h"

#include <initializer_list>

namespace mixlo::gallery {

namespace {

struct Outline {
    const char* name;
    std::initializer_list<Outline> children;
};

Ref<FolderTree::Node> build(const Outline& outline) {
    auto node = make<FolderTree::Node>();
    node->name = outline.name;
    for (const Outline& child : outline.children) node->children.push_back(build(child));
    return node;
}

}  // namespace

FolderTree::FolderTree(TreeView& tree) {
    root_ = build({"",
                   {
                       {"Music", {{"Electronic", {{"House", {}}, {"Techno", {}}}}, {"Jazz", {}}}},
                       {"Playlists", {{"Warm-up", {}}, {"Peak time", {}}}},
                       {"Recordings", {}},
                   }});
    tree.setTreeDataSource(this);
}

const std::vector<Ref<FolderTree::Node>>& FolderTree::childrenOf(Object* item) const {
    auto* node = item ? static_cast<Node*>(item) : root_.get();
    return node->children;
}

Ref<TableViewCell> FolderTree::cellForItem(TreeView& tree, Object* item) {
    Ref<TableViewCell> cell = tree.dequeueReusableCell("folder");
    if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "folder");
    cell->textLabel().setText(static_cast<Node*>(item)->name);
    return cell;
}

}  // namespace mixlo::gallery
