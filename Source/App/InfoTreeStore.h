#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The nodes of the information tree, seen through a small seam so that the tree's logic runs on
// the Qt tree view in the program and on a plain in-memory tree in tests and benchmarks.

// An opaque node handle; null names no node. A handle stays valid until its node (or a node
// above it) is deleted or the store is cleared.
struct InfoNodeTag;
using InfoNode = InfoNodeTag*;

// Indices into the window's 25 images, by role.
namespace InfoImage {
constexpr int NotConnected = 0;               // red lightning flash
constexpr int ConnectedNoReply = 1;           // dotted ring
constexpr int RingArrow = 2;                  // dotted ring with blue arrow (unused by the tree)
constexpr int Responding = 3;                 // dotted rings with a blue and a green arrow
constexpr int AlertNotConnected = 4;          // 0 with a red exclamation mark in front
constexpr int AlertConnectedNoReply = 5;      // 1 with a red exclamation mark in front
constexpr int AlertRingArrow = 6;             // 2 with a red exclamation mark (unused by the tree)
constexpr int AlertResponding = 7;            // 3 with a red exclamation mark in front
constexpr int NoData = 8;                     // blue question mark; also data group nodes
constexpr int Good = 9;                       // green tick
constexpr int Fault = 10;                     // red exclamation mark
constexpr int LetterT = 11;                   // root of a serial single-transponder tree
constexpr int LetterA = 12;                   // algorithm parameters
constexpr int LetterC = 13;                   // configuration data
constexpr int LetterD = 14;                   // unused by the tree
constexpr int LetterS = 15;                   // communication statistics
constexpr int LetterL = 16;                   // root of an LCC tree
constexpr int MonitorAlertResponding = 17;    // magnifier, red exclamation mark, green arrow
constexpr int MonitorAlertConnected = 18;     // magnifier, red exclamation mark
constexpr int MonitorAlertNotConnected = 19;  // magnifier, red exclamation mark, lightning
constexpr int MonitorResponding = 20;         // magnifier with green arrow
constexpr int MonitorConnected = 21;          // plain magnifier
constexpr int MonitorNotConnected = 22;       // magnifier with lightning
constexpr int MonitorUnknown = 23;            // magnifier with question mark (unused by the tree)
constexpr int LetterI = 24;  // root of an instation tree and IP single-transponder trees
constexpr int Count = 25;
}  // namespace InfoImage

class InfoTreeStore {
public:
    virtual ~InfoTreeStore() = default;

    // Deletes every node.
    virtual void clear() = 0;
    // Appends a node as the last child of parent (null parent: a top-level node). Its selected
    // image equals its image.
    virtual InfoNode addChild(InfoNode parent, const std::string& text, int image) = 0;
    // Deletes the node with its whole branch.
    virtual void deleteNode(InfoNode node) = 0;
    // Children of the node (null node: the top-level nodes).
    virtual int childCount(InfoNode node) const = 0;
    // The child at a position; null when there is none.
    virtual InfoNode child(InfoNode node, int position) const = 0;
    virtual std::string text(InfoNode node) const = 0;
    virtual void setText(InfoNode node, const std::string& text) = 0;
    virtual int image(InfoNode node) const = 0;
    // Sets the image and the selected image alike.
    virtual void setImage(InfoNode node, int image) = 0;
    virtual void expand(InfoNode node) = 0;
    // Invalidates the view so that changed images show.
    virtual void repaint() = 0;
    // A whole tree is about to be built, or has been built: a view may stop drawing meanwhile.
    virtual void beginBuild() = 0;
    virtual void endBuild() = 0;
};

// Visits every node in display order (depth first, children in order), with its depth (0 for a
// top-level node), text and image: what "Save Info Tree..." and "&Print Info window" write.
using InfoTreeVisitor = std::function<void(int depth, const std::string& text, int image)>;

inline void walkInfoTree(const InfoTreeStore& store, const InfoTreeVisitor& visit)
{
    struct Walker {
        const InfoTreeStore& store;
        const InfoTreeVisitor& visit;
        void run(InfoNode node, int depth) const
        {
            const int count = store.childCount(node);
            for (int i = 0; i < count; ++i) {
                InfoNode item = store.child(node, i);
                visit(depth, store.text(item), store.image(item));
                run(item, depth + 1);
            }
        }
    };
    Walker{store, visit}.run(nullptr, 0);
}

// A plain tree in memory, for tests and benchmarks.
class MemoryInfoTree final : public InfoTreeStore {
public:
    struct Node {
        std::string text;
        int image = 0;
        int selectedImage = 0;
        bool expanded = false;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    void clear() override { m_top.children.clear(); }

    InfoNode addChild(InfoNode parent, const std::string& text, int image) override
    {
        Node& owner = parent ? *toNode(parent) : m_top;
        auto node = std::make_unique<Node>();
        node->text = text;
        node->image = image;
        node->selectedImage = image;
        node->parent = &owner;
        owner.children.push_back(std::move(node));
        return toHandle(owner.children.back().get());
    }

    void deleteNode(InfoNode node) override
    {
        if (!node) {
            return;
        }
        Node* item = toNode(node);
        auto& siblings = item->parent->children;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [item](const std::unique_ptr<Node>& n) { return n.get() == item; });
        if (it != siblings.end()) {
            siblings.erase(it);
        }
    }

    int childCount(InfoNode node) const override
    {
        return static_cast<int>(nodeOrTop(node).children.size());
    }

    InfoNode child(InfoNode node, int position) const override
    {
        const Node& owner = nodeOrTop(node);
        if (position < 0 || position >= static_cast<int>(owner.children.size())) {
            return nullptr;
        }
        return toHandle(owner.children[static_cast<std::size_t>(position)].get());
    }

    std::string text(InfoNode node) const override { return toNode(node)->text; }
    void setText(InfoNode node, const std::string& text) override { toNode(node)->text = text; }
    int image(InfoNode node) const override { return toNode(node)->image; }
    void setImage(InfoNode node, int image) override
    {
        toNode(node)->image = image;
        toNode(node)->selectedImage = image;
    }
    void expand(InfoNode node) override { toNode(node)->expanded = true; }
    void repaint() override { ++m_repaints; }
    void beginBuild() override
    {
        ++m_builds;
        ++m_buildDepth;
    }
    void endBuild() override { --m_buildDepth; }

    // For tests.
    int selectedImage(InfoNode node) const { return toNode(node)->selectedImage; }
    bool isExpanded(InfoNode node) const { return toNode(node)->expanded; }
    int repaints() const { return m_repaints; }
    int builds() const { return m_builds; }
    int buildDepth() const { return m_buildDepth; }
    // The node reached from the top by child positions ({} is no node).
    InfoNode at(std::initializer_list<int> path) const
    {
        InfoNode node = nullptr;
        for (int position : path) {
            node = child(node, position);
            if (!node) {
                return nullptr;
            }
        }
        return node;
    }
    // Number of nodes in the whole tree.
    std::size_t size() const { return countBelow(m_top); }

private:
    static Node* toNode(InfoNode node) { return reinterpret_cast<Node*>(node); }
    static InfoNode toHandle(Node* node) { return reinterpret_cast<InfoNode>(node); }
    const Node& nodeOrTop(InfoNode node) const { return node ? *toNode(node) : m_top; }
    static std::size_t countBelow(const Node& node)
    {
        std::size_t count = node.children.size();
        for (const auto& c : node.children) {
            count += countBelow(*c);
        }
        return count;
    }

    Node m_top;
    int m_repaints = 0;
    int m_builds = 0;
    int m_buildDepth = 0;
};
