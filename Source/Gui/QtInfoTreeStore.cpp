/*
 * Stores the information tree in a QTreeWidget, where each node is a raw QTreeWidgetItem pointer
 * carrying its image index in kImageRole and its icon from the InfoImageList. Between beginBuild
 * and endBuild, which may nest, top-level nodes wait in m_pending and count after the view's own
 * top items. The outermost endBuild adds them to the view and then performs the expansions
 * requested while they were outside it. Items still pending at clear or destruction are deleted
 * here, since no widget owns them.
 */
#include "Gui/QtInfoTreeStore.h"

#include <algorithm>

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "Gui/InfoImageList.h"

static_assert(QtInfoTreeStore::kImageRole == Qt::UserRole);

namespace {

QString latin1(const std::string& text)
{
    // The model's texts are 8-bit.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Expands the items marked while they were outside the view, until none is left to find.
void applyDeferredExpansions(QTreeWidgetItem* item, int& remaining)
{
    if (item->data(0, QtInfoTreeStore::kExpandRole).toBool()) {
        item->setData(0, QtInfoTreeStore::kExpandRole, QVariant());
        item->setExpanded(true);
        --remaining;
    }
    // The search is depth first and stops once every counted mark has been found.
    for (int i = 0; i < item->childCount() && remaining > 0; ++i)
        applyDeferredExpansions(item->child(i), remaining);
}

}  // namespace

QtInfoTreeStore::QtInfoTreeStore(QTreeWidget& view, const InfoImageList& images)
    : m_view(view),
      m_images(images)
{
}

QtInfoTreeStore::~QtInfoTreeStore()
{
    for (QTreeWidgetItem* pending : m_pending)
        delete pending;
}

QTreeWidgetItem* QtInfoTreeStore::itemOrTop(InfoNode node) const
{
    return node != nullptr ? item(node) : m_view.invisibleRootItem();
}

void QtInfoTreeStore::clear()
{
    for (QTreeWidgetItem* pending : m_pending)
        delete pending;
    m_pending.clear();
    m_deferredExpansions = 0;
    m_view.clear();
}

InfoNode QtInfoTreeStore::addChild(InfoNode parent, const std::string& text, int image)
{
    auto* added = new QTreeWidgetItem();
    added->setText(0, latin1(text));
    added->setData(0, kImageRole, image);
    added->setIcon(0, m_images.icon(image));
    // Nested nodes join their parent item directly, even under a pending parent, so only top-level
    // nodes are held back.
    if (parent == nullptr && m_buildDepth > 0)
        m_pending.push_back(added);
    else
        itemOrTop(parent)->addChild(added);
    return node(added);
}

void QtInfoTreeStore::deleteNode(InfoNode node)
{
    QTreeWidgetItem* target = item(node);
    // A pending node is removed from the list first, so the destructor, clear and attachPending do
    // not reach the freed item.
    const auto pending = std::find(m_pending.begin(), m_pending.end(), target);
    if (pending != m_pending.end())
        m_pending.erase(pending);
    // An item leaves its parent, and takes its children with it, when it is deleted.
    delete target;
}

int QtInfoTreeStore::childCount(InfoNode node) const
{
    const int count = itemOrTop(node)->childCount();
    // Only the top adds the pending nodes to its count.
    return node == nullptr ? count + static_cast<int>(m_pending.size()) : count;
}

InfoNode QtInfoTreeStore::child(InfoNode node, int position) const
{
    QTreeWidgetItem* owner = itemOrTop(node);
    if (node == nullptr && position >= owner->childCount()) {
        // With 3 top items in the view and 2 pending, position 4 gives m_pending[1] and position 5
        // gives null.
        const auto index = static_cast<std::size_t>(position - owner->childCount());
        return index < m_pending.size() ? this->node(m_pending[index]) : nullptr;
    }
    return this->node(owner->child(position));
}

std::string QtInfoTreeStore::text(InfoNode node) const
{
    return item(node)->text(0).toLatin1().toStdString();
}

void QtInfoTreeStore::setText(InfoNode node, const std::string& text)
{
    item(node)->setText(0, latin1(text));
}

int QtInfoTreeStore::image(InfoNode node) const
{
    return item(node)->data(0, kImageRole).toInt();
}

void QtInfoTreeStore::setImage(InfoNode node, int image)
{
    QTreeWidgetItem* target = item(node);
    // An unchanged index returns early and does not set the icon again.
    if (target->data(0, kImageRole).toInt() == image)
        return;
    // One icon serves the normal and the selected state, so the selected image always follows.
    target->setData(0, kImageRole, image);
    target->setIcon(0, m_images.icon(image));
}

void QtInfoTreeStore::expand(InfoNode node)
{
    QTreeWidgetItem* target = item(node);
    // An item is in the view once it has a tree widget; a pending node and everything under it
    // have none yet.
    if (target->treeWidget() != nullptr) {
        target->setExpanded(true);
        return;
    }
    // An item outside the view cannot expand yet: it does when it joins.
    target->setData(0, kExpandRole, true);
    ++m_deferredExpansions;
}

void QtInfoTreeStore::repaint()
{
    m_view.viewport()->update();
}

void QtInfoTreeStore::beginBuild()
{
    // Only the outermost beginBuild stops the view drawing; inner calls just deepen the count.
    if (m_buildDepth++ == 0)
        m_view.setUpdatesEnabled(false);
}

void QtInfoTreeStore::endBuild()
{
    if (m_buildDepth == 0)
        return;
    if (--m_buildDepth == 0) {
        attachPending();
        m_view.setUpdatesEnabled(true);
    }
}

void QtInfoTreeStore::attachPending()
{
    if (m_pending.empty())
        return;
    // The list is moved out and then emptied, so m_pending is empty while the items join.
    const std::vector<QTreeWidgetItem*> joining = std::move(m_pending);
    m_pending.clear();
    for (QTreeWidgetItem* top : joining)
        m_view.addTopLevelItem(top);
    // Expansion waits until every top node is in the view. The shared counter ends the search once
    // all marks are found, and is reset afterwards.
    for (QTreeWidgetItem* top : joining)
        if (m_deferredExpansions > 0)
            applyDeferredExpansions(top, m_deferredExpansions);
    m_deferredExpansions = 0;
}
