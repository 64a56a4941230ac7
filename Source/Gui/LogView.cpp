/*
 * Mirrors a LogDisplayer's event lines into a Qt list model, and the selected entry's detail into
 * a read-only text pane, then passes the user's selections back. The displayer calls the listener
 * methods to add, remove or clear lines, move the selection and change the detail. Each change
 * driven by the model sets m_updating, so the selection signals it raises do not echo back to the
 * displayer. A selection reaches select() and showSelected() only when no such change is running.
 */
#include "Gui/LogView.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Core texts are Latin-1 with CR LF line breaks.
QString toDisplayText(const std::string& text)
{
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped, so "a\r\nb" becomes "a\nb"; a lone CR is kept.
        // Each byte then maps to one Latin-1 character.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lf += text[i];
    }
    return QString::fromLatin1(lf.data(), static_cast<qsizetype>(lf.size()));
}

}  // namespace

LogListModel::LogListModel(QObject* parent) : QAbstractListModel(parent) {}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    // A list model has rows only under the invisible root, so any valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= m_entries.size())
        return QVariant();
    // The summary is converted each time a row is shown; any other role gets an empty QVariant.
    return toDisplayText(m_entries[static_cast<std::size_t>(index.row())]->getSummary());
}

void LogListModel::append(const std::shared_ptr<const LogEntry>& entry)
{
    const int row = static_cast<int>(m_entries.size());
    // Rows are announced before and after the change so attached views stay in step with
    // m_entries.
    beginInsertRows(QModelIndex(), row, row);
    m_entries.push_back(entry);
    endInsertRows();
}

void LogListModel::removeAt(int row)
{
    // A row outside the list is ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void LogListModel::clearAll()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

LogView::LogView(LogDisplayer& displayer, QWidget* parent)
    : QWidget(parent),
      m_displayer(displayer),
      m_model(new LogListModel(this))
{
    setObjectName("LogView");
    m_listBox = new QListView(this);
    m_listBox->setObjectName("m_pEventListBox");
    m_listBox->setAccessibleName("Log Event Pane");
    m_listBox->setModel(m_model);
    m_listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox->setUniformItemSizes(true);
    m_listBox->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_detailMemo = new QPlainTextEdit(this);
    m_detailMemo->setObjectName("m_pEventDetailMemo");
    m_detailMemo->setReadOnly(true);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_listBox);
    splitter->addWidget(m_detailMemo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(m_listBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { userSelected(current); });

    // The view registers as listener only after its widgets and model exist, since the callbacks
    // use them; the destructor unregisters it.
    m_displayer.setListener(this);
}

LogView::~LogView()
{
    m_displayer.setListener(nullptr);
}

void LogView::lineAdded(const std::shared_ptr<const LogEntry>& entry)
{
    m_updating = true;
    m_model->append(entry);
    m_updating = false;
}

void LogView::lineRemoved(std::int32_t index)
{
    m_updating = true;
    m_model->removeAt(index);
    m_updating = false;
}

void LogView::linesCleared()
{
    m_updating = true;
    m_model->clearAll();
    m_updating = false;
}

void LogView::selectionChanged(std::int32_t index)
{
    m_updating = true;
    QItemSelectionModel* selection = m_listBox->selectionModel();
    // An index outside the current rows clears the selection instead of selecting a row.
    if (index < 0 || index >= m_model->rowCount()) {
        selection->clear();
    } else {
        const QModelIndex item = m_model->index(index);
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        m_listBox->scrollTo(item);
    }
    m_updating = false;
}

void LogView::detailChanged(const std::string& text)
{
    m_detailMemo->setPlainText(toDisplayText(text));
}

void LogView::userSelected(const QModelIndex& current)
{
    if (m_updating)
        return;
    // An invalid current index, as after the selection is cleared, selects -1 in the displayer.
    m_displayer.select(current.isValid() ? current.row() : -1);
    m_displayer.showSelected(false);
}
