#pragma once

#include <functional>
#include <string>

#include <QObject>

class CheckList;
class MainWindowCore;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// The controls the simulation tabs are made of. Each control gets its object name, caption and
// hint; a user's change is written to the window state first and then runs the handler, after
// which the window shows what changed (`after`). Changes made from code run nothing.
class TabSimWidgets : public QObject {
public:
    TabSimWidgets(QWidget* page, MainWindowCore& core, std::function<void()> after);

    QPushButton* button(int row, int column, const char* name, const char* caption,
                        const char* hint, std::function<void()> handler);
    // The same in another layout of the page (a group box's).
    QPushButton* button(QGridLayout* into, int row, int column, const char* name,
                        const char* caption, const char* hint, std::function<void()> handler);
    // A drop-down list with its label; handler gets nothing, the selection is in the state.
    QComboBox* addressList(int row, const char* name, const char* label, const char* hint,
                           std::function<void()> handler);
    // The read-only seconds edit, its up-down (1 to 200) and the always disabled timeout box.
    void timeout(int row, const char* edit, const char* upDown, const char* label,
                 const char* box, std::function<void()> handler);
    // "E&nable Continuous DRASK Alerts" and the 20-item list with its label.
    void continuousAlerts(int row, const char* box, const char* list, const char* label,
                          std::function<void()> boxHandler,
                          std::function<void(std::size_t)> itemHandler);

    QGridLayout* layout() { return m_layout; }

private:
    void run(const std::function<void()>& handler);

    QWidget* m_page;
    MainWindowCore& m_core;
    std::function<void()> m_after;
    QGridLayout* m_layout;
};
