#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "App/MainWindowCore.h"
#include "App/MainWindowPorts.h"

class GuiDialogs;
class PanelSet;
class LogDisplayer;
class LogView;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TInfoForm;
class TFormScript;

// The main window: menus, tool bar, the command tabs, the event pane and the six-panel status
// bar. It forwards every action to the window's logic and mirrors its state; the dialogs it shows
// are the screen side of the logic's ports.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // dialogs: answers the logic's dialogs instead of the real ones (tests); null for the real.
    TMainForm(MainWindowCore::Options options, platform::UiEventQueue& queue,
              Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs the start-up; false when a check failed and the program must end.
    bool startUp();

    MainWindowCore& core() { return *m_core; }
    // What the event pane shows.
    const LogDisplayer& eventPane() const { return *m_displayer; }
    QAction* action(const std::string& objectName) const;
    QLabel* statusPanel(int index) const;
    // Mirrors the control's window state to it and writes the user's changes to it back (for
    // controls made after the window, such as those of the command panels). Only the window's
    // own controls take part: a dialog's controls keep their own state.
    void mirrorControl(QObject* control);
    // The window's own control that mirrors the named state: a menu, tool-bar or status-bar
    // control or one of a command tab's; never a control of a dialog or another window. Null
    // when the window has none of that name.
    QObject* control(std::string_view objectName) const;
    // The dialogs, the alert window and the result windows.
    GuiDialogs& dialogs() { return *m_guiDialogs; }
    TInfoForm& infoForm() { return *m_infoForm; }
    TFormScript& scriptForm() { return *m_scriptForm; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Ports;
    friend class Ports;

    // userChecks: a checkable action's click is the user's change of the state; false where the
    // logic alone decides the check (the mode actions).
    QAction* makeAction(const char* objectName, const QString& caption, QMenu* menu,
                        bool userChecks = true);
    void buildMenus();
    void buildStatusBar();
    void buildTabs();
    void rebuildReopenMenu();
    void mirrorState();
    void applyWindowState(const std::string& name);
    // The mode actions show the mode the rules say was entered, not the click's toggle.
    void showModeChecks();
    void watchUserChanges(QObject* control);
    // Every object of the window's own: menus, bars, tabs; not its dialogs or tool windows.
    std::vector<QObject*> ownControls() const;
    void flashLeds();
    // The information window: its view, print and save commands.
    void bindInfoForm();
    void actionViewData();
    void actionSaveInfoTree();
    void actionPrintInfo();
    // HDLC recording and replay, the scans and the Select Serial Device menu.
    void bindReplayAndScans();
    void rebuildSelectSccDevice();

    // ---- Script runs, the event-log view and filters, the alert options
    class LogWindowsPort;
    // A command the logic toggles itself: the check mark follows the window state.
    QAction* makeLogAction(std::string_view objectName, const QString& caption, QMenu* menu,
                           bool checkable, std::function<void()> handler);
    void bindLogMenus();
    std::unique_ptr<LogWindowsPort> m_logWindows;
    // ---- end of the event-log block

    platform::UiEventQueue& m_queue;
    std::unique_ptr<Ports> m_ports;
    TInfoForm* m_infoForm = nullptr;
    TFormScript* m_scriptForm = nullptr;
    QToolButton* m_pToolButtonViewData = nullptr;
    QToolButton* m_pToolButtonStep = nullptr;
    QTimer* m_pTimerStep = nullptr;
    QMenu* m_pSelectSccDevice = nullptr;
    std::unique_ptr<LogDisplayer> m_displayer;
    std::unique_ptr<MainWindowCore> m_core;
    std::unique_ptr<GuiDialogs> m_guiDialogs;
    LogView* m_logView = nullptr;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    std::map<std::string, QAction*> m_actions;
    // The window's own controls by name: each state name mirrors to exactly one of them.
    std::map<std::string, QPointer<QObject>, std::less<>> m_controls;
    QLabel* m_panels[6] = {};
    QLabel* m_rxLed = nullptr;
    QLabel* m_txLed = nullptr;
    QTimer* m_statTimer = nullptr;
    QTimer* m_closeRetry = nullptr;  // a close waiting for an import or a scan to stop
    bool m_closing = false;
    bool m_closeConfirmed = false;
    std::size_t m_stateObserver = 0;

    // ---- Command panels: the request tabs, the Engineers Terminal tab and its menu
public:
    PanelSet& commandPanels() { return *m_commandPanels; }

private:
    void buildCommandTabs();
    std::unique_ptr<PanelSet> m_commandPanels;
    std::vector<std::size_t> m_stateObservers;
    // ---- end of the command panels block
};
