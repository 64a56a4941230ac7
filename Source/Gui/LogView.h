#pragma once

#include <deque>
#include <memory>

#include <QAbstractListModel>
#include <QWidget>

#include "Logger/LogDisplayer.h"

class QListView;
class QPlainTextEdit;
class QModelIndex;

// The lines of the event list, mirrored from the display model.
class LogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void append(const std::shared_ptr<const LogEntry>& entry);
    void removeAt(int row);
    void clearAll();

private:
    std::deque<std::shared_ptr<const LogEntry>> m_entries;
};

// The event pane: the list of summary lines ("m_pEventListBox") and the read-only detail view of
// the selected line ("m_pEventDetailMemo"), both driven by the display model. A click on the list
// selects in the model and shows the detail.
class LogView : public QWidget, private LogDisplayerListener {
    Q_OBJECT
public:
    explicit LogView(LogDisplayer& displayer, QWidget* parent = nullptr);
    ~LogView() override;

    QListView* listBox() const { return m_listBox; }
    QPlainTextEdit* detailMemo() const { return m_detailMemo; }

private:
    void lineAdded(const std::shared_ptr<const LogEntry>& entry) override;
    void lineRemoved(std::int32_t index) override;
    void linesCleared() override;
    void selectionChanged(std::int32_t index) override;
    void detailChanged(const std::string& text) override;

    void userSelected(const QModelIndex& current);

    LogDisplayer& m_displayer;
    LogListModel* m_model;
    QListView* m_listBox;
    QPlainTextEdit* m_detailMemo;
    bool m_updating = false;
};
