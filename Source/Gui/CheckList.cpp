/*
 * Keeps a checkbox on every item. Changes made through these methods run under a QSignalBlocker,
 * so itemChanged, and with it the click-check handler, fires only for changes made some other way.
 */
#include "Gui/CheckList.h"

#include <QSignalBlocker>

CheckList::CheckList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The handler receives the item's row and is optional.
        if (m_onClickCheck)
            m_onClickCheck(row(item));
    });
}

CheckList::~CheckList() = default;

void CheckList::setItems(const std::vector<std::string>& texts)
{
    // Clearing the list and adding items must not reach the handler.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& text : texts) {
        auto* entry = new QListWidgetItem(QString::fromLatin1(text), this);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
}

void CheckList::setChecked(int index, bool on)
{
    // An index out of range gives no item, and then the call does nothing.
    QListWidgetItem* entry = item(index);
    if (!entry)
        return;
    const QSignalBlocker blocker(this);
    entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool CheckList::isChecked(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void CheckList::setAllChecked(bool on)
{
    for (int i = 0; i < count(); ++i)
        setChecked(i, on);
}
