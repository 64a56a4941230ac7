#include "Gui/QtInfoTreeStore.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "Gui/InfoImageList.h"

static_assert(QtInfoTreeStore::kImageRole == Qt::UserRole);

QtInfoTreeStore::QtInfoTreeStore(QTreeWidget& view, const InfoImageList& images)
    : m_view(view), m_images(images)
{
}

QTreeWidgetItem* QtInfoTreeStore::itemOrTop(InfoNode node) const
{
    return node != nullptr ? item(node) : m_view.invisibleRootItem();
}

void QtInfoTreeStore::clear()
{
    m_view.clear();
}

InfoNode QtInfoTreeStore::addChild(InfoNode parent, const std::string& text, int image)
{
    auto* added = new QTreeWidgetItem();
    // The model's texts are 8-bit.
    added->setText(0, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    added->setData(0, kImageRole, image);
    added->setIcon(0, m_images.icon(image));
    itemOrTop(parent)->addChild(added);
    return node(added);
}

void QtInfoTreeStore::deleteNode(InfoNode node)
{
    // An item leaves its parent, and takes its children with it, when it is deleted.
    delete item(node);
}

int QtInfoTreeStore::childCount(InfoNode node) const
{
    return itemOrTop(node)->childCount();
}

InfoNode QtInfoTreeStore::child(InfoNode node, int position) const
{
    return this->node(itemOrTop(node)->child(position));
}

std::string QtInfoTreeStore::text(InfoNode node) const
{
    return item(node)->text(0).toLatin1().toStdString();
}

void QtInfoTreeStore::setText(InfoNode node, const std::string& text)
{
    item(node)->setText(0, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

int QtInfoTreeStore::image(InfoNode node) const
{
    return item(node)->data(0, kImageRole).toInt();
}

void QtInfoTreeStore::setImage(InfoNode node, int image)
{
    QTreeWidgetItem* target = item(node);
    if (target->data(0, kImageRole).toInt() == image)
        return;
    // One icon serves the normal and the selected state, so the selected image always follows.
    target->setData(0, kImageRole, image);
    target->setIcon(0, m_images.icon(image));
}

void QtInfoTreeStore::expand(InfoNode node)
{
    item(node)->setExpanded(true);
}

void QtInfoTreeStore::repaint()
{
    m_view.viewport()->update();
}

void QtInfoTreeStore::beginBuild()
{
    if (m_buildDepth++ == 0)
        m_view.setUpdatesEnabled(false);
}

void QtInfoTreeStore::endBuild()
{
    if (m_buildDepth == 0)
        return;
    if (--m_buildDepth == 0)
        m_view.setUpdatesEnabled(true);
}
