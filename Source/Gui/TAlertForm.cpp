/*
 * Shows the alert logger's alerts one at a time in a floating, non-modal window. m_current is a
 * 1-based position in the logger's list and m_total the count taken at the last showNewest;
 * refresh redraws the text, the status labels and the button states from those two. Previous and
 * Next step once per click; while one is held, the step timer repeats the step. A press starts the
 * timer at kFirstStepMs, each tick switches it to kRepeatStepMs, and a release or a hide stops it
 * and restores the first delay. Callbacks tell the owner when the window shows or closes, when the
 * alerts are cleared, and which sequence number to synchronise to.
 */
#include "Gui/TAlertForm.h"

#include <string>

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Gui/VeskTimer.h"
#include "Logger/AlertLogger.h"

namespace {

QToolButton* makeButton(QToolBar* bar, const char* name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    // Auto-raise draws the button flat until the mouse is over it.
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

}  // namespace

TAlertForm::TAlertForm(QWidget* owner, AlertLogger& alertLogger)
    : VeskDialog(owner),
      m_alertLogger(alertLogger)
{
    setObjectName("TAlertForm");
    setWindowTitle(QStringLiteral("VESK Alert Notification"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Non-modal, so the main window stays usable while alerts are paged.
    setModal(false);
    setKeyPreview(true);
    resize(420, 260);

    m_pAlertToolBar = new QToolBar(this);
    m_pAlertToolBar->setObjectName("m_pAlertToolBar");
    QStyle* look = style();
    m_pToolButtonExit = makeButton(m_pAlertToolBar, "m_pToolButtonExit", QStringLiteral("Close "),
                                   look->standardIcon(QStyle::SP_DialogCloseButton));
    m_pAlertToolBar->addSeparator();
    m_pToolButtonPrevious =
        makeButton(m_pAlertToolBar, "m_pToolButtonPrevious", QStringLiteral("Show Previous Alert"),
                   look->standardIcon(QStyle::SP_ArrowBack));
    m_pToolButtonNext =
        makeButton(m_pAlertToolBar, "m_pToolButtonNext", QStringLiteral("Show Next Alert"),
                   look->standardIcon(QStyle::SP_ArrowForward));
    m_pAlertToolBar->addSeparator();
    m_pSyncToolButton =
        makeButton(m_pAlertToolBar, "m_pSyncToolButton", QStringLiteral("Synchronise Alert"),
                   look->standardIcon(QStyle::SP_BrowserReload));
    m_pToolButtonFilter =
        makeButton(m_pAlertToolBar, "m_pToolButtonFilter", QStringLiteral("Filter Alerts"),
                   look->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_pPopupMenuFilter = new QMenu(this);
    m_pPopupMenuFilter->setObjectName("m_pPopupMenuFilter");
    m_pToolButtonFilter->setMenu(m_pPopupMenuFilter);
    // The main part of the button takes clicks and its arrow opens the filter menu; only the menu
    // is wired here.
    m_pToolButtonFilter->setPopupMode(QToolButton::MenuButtonPopup);
    m_pAlertToolBar->addSeparator();
    m_pToolButtonClear =
        makeButton(m_pAlertToolBar, "m_pToolButtonClear", QStringLiteral("Clear Alerts"),
                   look->standardIcon(QStyle::SP_TrashIcon));
    m_pToolButtonClear->setText(QStringLiteral("Clear Alerts"));
    m_pToolButtonClear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The step timer does the repeating; Qt's own auto-repeat would step twice.
    m_pToolButtonPrevious->setAutoRepeat(false);
    m_pToolButtonNext->setAutoRepeat(false);

    m_pMainPanel = new QWidget(this);
    m_pMainPanel->setObjectName("m_pMainPanel");
    m_pAlertDescription = new QPlainTextEdit(m_pMainPanel);
    m_pAlertDescription->setObjectName("m_pAlertDescription");
    m_pAlertDescription->setReadOnly(true);
    m_pAlertDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pStatusBar = new QWidget(m_pMainPanel);
    m_pStatusBar->setObjectName("m_pStatusBar");
    m_panelTotal = new QLabel(QStringLiteral("Total notifications: 0"), m_pStatusBar);
    m_panelTotal->setObjectName("m_pStatusBarPanel0");
    m_panelTotal->setFixedWidth(200);
    m_panelCurrent = new QLabel(QStringLiteral("Currently displayed: 0"), m_pStatusBar);
    m_panelCurrent->setObjectName("m_pStatusBarPanel1");
    m_panelCurrent->setMinimumWidth(50);
    auto* statusLayout = new QHBoxLayout(m_pStatusBar);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    statusLayout->addWidget(m_panelTotal);
    statusLayout->addWidget(m_panelCurrent, 1);
    auto* panelLayout = new QVBoxLayout(m_pMainPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_pAlertDescription, 1);
    panelLayout->addWidget(m_pStatusBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pAlertToolBar);
    layout->addWidget(m_pMainPanel, 1);

    // Starts disabled; only a press on Previous or Next enables it.
    m_pTimerStep = new VeskTimer(this);
    m_pTimerStep->setObjectName("m_pTimerStep");
    m_pTimerStep->setIntervalMs(kFirstStepMs);
    m_pTimerStep->setEnabled(false);

    connect(m_pToolButtonExit, &QToolButton::clicked, this, [this] { m_pToolButtonExitClick(); });
    connect(m_pToolButtonPrevious, &QToolButton::clicked, this,
            [this] { m_pToolButtonPreviousClick(); });
    connect(m_pToolButtonNext, &QToolButton::clicked, this, [this] { m_pToolButtonNextClick(); });
    connect(m_pSyncToolButton, &QToolButton::clicked, this, [this] { m_pSyncToolButtonClick(); });
    connect(m_pToolButtonClear, &QToolButton::clicked, this, [this] { m_pToolButtonClearClick(); });
    // pressed and released drive the repeat timer, while clicked gives the single step.
    connect(m_pToolButtonPrevious, &QToolButton::pressed, this,
            [this] { m_pToolButtonPreviousMouseDown(); });
    connect(m_pToolButtonNext, &QToolButton::pressed, this,
            [this] { m_pToolButtonNextMouseDown(); });
    connect(m_pToolButtonPrevious, &QToolButton::released, this,
            [this] { m_pToolButtonPreviousMouseUp(); });
    connect(m_pToolButtonNext, &QToolButton::released, this,
            [this] { m_pToolButtonNextMouseUp(); });
    connect(m_pTimerStep, &QTimer::timeout, this, [this] { m_pTimerStepTimer(); });
}

TAlertForm::~TAlertForm() = default;

void TAlertForm::setFilterActions(const QList<QAction*>& actions)
{
    // The menu is rebuilt from scratch, so repeated calls do not pile up entries.
    m_pPopupMenuFilter->clear();
    for (QAction* action : actions) {
        if (action)
            m_pPopupMenuFilter->addAction(action);
        else
            m_pPopupMenuFilter->addSeparator();
    }
}

void TAlertForm::showNewest()
{
    // Both take the count, so the newest alert, the last one, is shown. With no alerts both are 0.
    m_total = m_current = m_alertLogger.getCount();
    refresh();
}

void TAlertForm::refresh()
{
    m_pAlertDescription->clear();
    m_panelTotal->setText(QStringLiteral("Total notifications: ") + QString::number(m_total));
    m_panelCurrent->setText(QStringLiteral("Current notification: ") + QString::number(m_current));
    // Next is enabled only before the last alert and Previous only after the first. With a total
    // of 0, Next, Previous and Synchronise are all disabled.
    m_pToolButtonNext->setEnabled(m_current < m_total);
    m_pToolButtonPrevious->setEnabled(m_current > 1);
    m_pSyncToolButton->setEnabled(m_total != 0);
    std::string text;
    // Index m_current - 1 turns the 1-based position into the logger's 0-based one. The memo is
    // filled only when getAlertText succeeds; otherwise it stays as cleared above.
    if (m_alertLogger.getAlertText(m_current - 1, text)) {
        // The memo shows lines; the alert text keeps its CR LF pairs.
        QString shown = QString::fromLatin1(text);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_pAlertDescription->setPlainText(shown);
    }
}

void TAlertForm::clearAlerts()
{
    m_pAlertDescription->clear();
    // showNewest then re-reads the logger's count and redraws the counters and buttons.
    m_alertLogger.clear();
    showNewest();
}

void TAlertForm::FormShow()
{
    // Each program showing jumps to the newest alert before the owner is told the window is
    // visible.
    showNewest();
    refresh();
    if (m_onShown)
        m_onShown(true);
}

void TAlertForm::FormClose()
{
    if (m_onShown)
        m_onShown(false);
}

void TAlertForm::m_pToolButtonExitClick()
{
    close();
}

void TAlertForm::m_pToolButtonPreviousClick()
{
    // At the first alert, or with none, nothing changes.
    if (m_current > 1) {
        --m_current;
        refresh();
    }
}

void TAlertForm::m_pToolButtonNextClick()
{
    // At the last alert nothing changes.
    if (m_current != m_total) {
        ++m_current;
        refresh();
    }
}

void TAlertForm::m_pSyncToolButtonClick()
{
    // Uses the alert on display, at the same 0-based index that refresh reads.
    const std::uint64_t sequence = m_alertLogger.getSequenceNumber(m_current - 1);
    if (m_onSynchronise)
        m_onSynchronise(sequence);
}

void TAlertForm::m_pToolButtonClearClick()
{
    clearAlerts();
    if (m_onCleared)
        m_onCleared();
}

void TAlertForm::m_pToolButtonPreviousMouseDown()
{
    // A press only arms the timer; the first step comes after kFirstStepMs.
    m_pTimerStep->setEnabled(true);
}

void TAlertForm::m_pToolButtonNextMouseDown()
{
    m_pTimerStep->setEnabled(true);
}

void TAlertForm::m_pToolButtonPreviousMouseUp()
{
    // Restores the longer first delay for the next press.
    m_pTimerStep->setEnabled(false);
    m_pTimerStep->setIntervalMs(kFirstStepMs);
}

void TAlertForm::m_pToolButtonNextMouseUp()
{
    m_pTimerStep->setEnabled(false);
    m_pTimerStep->setIntervalMs(kFirstStepMs);
}

void TAlertForm::m_pTimerStepTimer()
{
    // Both buttons share one timer, so the tick checks which button is held. The bounds make a
    // held button stop at the ends. Example: at 3 of 5 with Next held, the tick at 200 ms gives 4,
    // the next at 100 ms gives 5, and later ticks stay at 5.
    if (m_pToolButtonPrevious->isDown()) {
        if (m_current > 1)
            --m_current;
    } else if (m_pToolButtonNext->isDown() && m_current < m_total) {
        ++m_current;
    }
    refresh();
    // After the first tick, the steps repeat at the shorter interval.
    m_pTimerStep->setIntervalMs(kRepeatStepMs);
}

void TAlertForm::escapePressed()
{
    // Escape closes the window as the Close button does, which leads to hideEvent.
    close();
}

void TAlertForm::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAlertForm::hideEvent(QHideEvent* event)
{
    // Hides made by the program stop any repeat and tell the owner the window has closed.
    // Spontaneous hides from the window system skip this.
    if (!event->spontaneous()) {
        m_pTimerStep->setEnabled(false);
        m_pTimerStep->setIntervalMs(kFirstStepMs);
        FormClose();
    }
    VeskDialog::hideEvent(event);
}
