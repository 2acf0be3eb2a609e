// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/lists/TreeView.h"

namespace mixlo::gallery {

// A small tree of folders three levels deep ("Music" › "Electronic" ›
// "House"), the top level shown first.
class FolderTree : public TreeViewDataSource {
public:
    struct Node : Object {
        std::string name;
        std::vector<Ref<Node>> children;
    };

    explicit FolderTree(TreeView& tree);

    int numberOfChildren(TreeView&, Object* item) override { return int(childrenOf(item).size()); }
    Ref<Object> child(TreeView&, Object* item, int index) override { return childrenOf(item)[std::size_t(index)]; }
    Ref<TableViewCell> cellForItem(TreeView& tree, Object* item) override;

private:
    const std::vector<Ref<Node>>& childrenOf(Object* item) const;

    Ref<Node> root_;
};

}  // namespace mixlo::gallery
