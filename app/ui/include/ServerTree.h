// The main window's server tree as plain data: one server node, its databases, and their
// tables and views. The tree widget only mirrors it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillet::ui {

// Indexes into the main window's image list.
namespace Images {
constexpr int None = -1;
constexpr int Server = 0;
constexpr int Database = 1;
constexpr int Table = 2;
constexpr int View = 3;
constexpr int Column = 5;
constexpr int IdentityColumn = 6;
constexpr int Count = 7;
}  // namespace Images

struct TreeNode {
    std::string text;
    int imageIndex = Images::None;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;

    bool isRoot() const { return parent == nullptr; }
    bool hasChildren() const { return !children.empty(); }
};

class ServerTree {
public:
    void clear();
    // The tree holds one server node; adding it again replaces the old one.
    TreeNode& addRoot(const std::string& text, int imageIndex);
    TreeNode& addChild(TreeNode& parent, const std::string& text, int imageIndex);
    // Removes the node's children (and theirs), keeping the node.
    void removeChildren(TreeNode& node);

    TreeNode* root() const { return m_root.get(); }
    size_t nodeCount() const { return m_nodeCount; }
    // Changes with every change of the tree, so a view knows when to mirror it again.
    unsigned revision() const { return m_revision; }

private:
    std::unique_ptr<TreeNode> m_root;
    size_t m_nodeCount = 0;
    unsigned m_revision = 0;
};

}  // namespace quillet::ui
