#pragma once

#include <cstdint>
#include <functional>

#include <QList>

#include "Gui/VeskDialog.h"

class AlertLogger;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QWidget;
class VeskTimer;

// The floating alert window: pages through the shown alerts of the alert list one at a time, with
// auto-repeat on Previous and Next while held, and hands the program the sequence number to find in
// the event log.
class TAlertForm : public VeskDialog {
    Q_OBJECT
public:
    static constexpr int kFirstStepMs = 200;
    static constexpr int kRepeatStepMs = 100;

    TAlertForm(QWidget* owner, AlertLogger& alertLogger);
    ~TAlertForm() override;

    // The main window's alert category actions (nulls stand for separators).
    void setFilterActions(const QList<QAction*>& actions);
    void setOnSynchronise(std::function<void(std::uint64_t)> handler)
    {
        m_onSynchronise = std::move(handler);
    }
    void setOnCleared(std::function<void()> handler) { m_onCleared = std::move(handler); }
    // True when the window shows, false when it closes (the main window's view action follows).
    void setOnShown(std::function<void(bool)> handler) { m_onShown = std::move(handler); }

    void showNewest();
    void refresh();
    void clearAlerts();

    std::int32_t current() const { return m_current; }
    std::int32_t total() const { return m_total; }

    void FormShow();
    void FormClose();
    void m_pToolButtonExitClick();
    void m_pToolButtonPreviousClick();
    void m_pToolButtonNextClick();
    void m_pSyncToolButtonClick();
    void m_pToolButtonClearClick();
    void m_pToolButtonPreviousMouseDown();
    void m_pToolButtonNextMouseDown();
    void m_pToolButtonPreviousMouseUp();
    void m_pToolButtonNextMouseUp();
    void m_pTimerStepTimer();

protected:
    void escapePressed() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AlertLogger& m_alertLogger;
    std::int32_t m_current = 0;
    std::int32_t m_total = 0;
    QToolBar* m_pAlertToolBar = nullptr;
    QToolButton* m_pToolButtonExit = nullptr;
    QToolButton* m_pToolButtonPrevious = nullptr;
    QToolButton* m_pToolButtonNext = nullptr;
    QToolButton* m_pSyncToolButton = nullptr;
    QToolButton* m_pToolButtonFilter = nullptr;
    QToolButton* m_pToolButtonClear = nullptr;
    QMenu* m_pPopupMenuFilter = nullptr;
    QWidget* m_pMainPanel = nullptr;
    QPlainTextEdit* m_pAlertDescription = nullptr;
    QWidget* m_pStatusBar = nullptr;
    QLabel* m_panelTotal = nullptr;
    QLabel* m_panelCurrent = nullptr;
    VeskTimer* m_pTimerStep = nullptr;
    std::function<void(std::uint64_t)> m_onSynchronise;
    std::function<void()> m_onCleared;
    std::function<void(bool)> m_onShown;
};
