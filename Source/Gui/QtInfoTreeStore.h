#pragma once

#include <vector>

#include "App/InfoTreeStore.h"

class InfoImageList;
class QTreeWidget;
class QTreeWidgetItem;

// The information tree's nodes as items of a QTreeWidget. A node handle is the item itself; the
// image index travels in the item's user role and shows as the list's icon. The view stops
// drawing while a whole tree is built, and the top-level nodes added meanwhile join the view only
// at the end, so their branches grow without telling the view of every node.
class QtInfoTreeStore final : public InfoTreeStore {
public:
    // The role that holds a node's image index.
    static constexpr int kImageRole = 0x0100;  // Qt::UserRole
    // Set on a node expanded before it joined the view.
    static constexpr int kExpandRole = 0x0101;

    // Neither is owned; both outlive the store.
    QtInfoTreeStore(QTreeWidget& view, const InfoImageList& images);
    ~QtInfoTreeStore() override;
    QtInfoTreeStore(const QtInfoTreeStore&) = delete;
    QtInfoTreeStore& operator=(const QtInfoTreeStore&) = delete;

    void clear() override;
    InfoNode addChild(InfoNode parent, const std::string& text, int image) override;
    void deleteNode(InfoNode node) override;
    int childCount(InfoNode node) const override;
    InfoNode child(InfoNode node, int position) const override;
    std::string text(InfoNode node) const override;
    void setText(InfoNode node, const std::string& text) override;
    int image(InfoNode node) const override;
    void setImage(InfoNode node, int image) override;
    void expand(InfoNode node) override;
    void repaint() override;
    void beginBuild() override;
    void endBuild() override;

    static QTreeWidgetItem* item(InfoNode node) { return reinterpret_cast<QTreeWidgetItem*>(node); }
    static InfoNode node(QTreeWidgetItem* item) { return reinterpret_cast<InfoNode>(item); }

private:
    QTreeWidgetItem* itemOrTop(InfoNode node) const;
    void attachPending();

    QTreeWidget& m_view;
    const InfoImageList& m_images;
    int m_buildDepth = 0;
    // Top-level nodes of the running build, not yet in the view.
    std::vector<QTreeWidgetItem*> m_pending;
    int m_deferredExpansions = 0;
};
