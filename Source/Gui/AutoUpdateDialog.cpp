/*
 * Fills a read-only text from the subclass's currentText when the dialog is shown by the program
 * and on each tick of a one-second timer. A mouse press on the status bar label, caught by this
 * dialog's event filter, switches the timer on or off and rewrites the label. addTextAndStatusBar
 * must run before the dialog is shown, because the other methods use the text, label and timer it
 * creates.
 */
#include "Gui/AutoUpdateDialog.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Gui/VeskTimer.h"

AutoUpdateDialog::AutoUpdateDialog(QWidget* owner) : VeskDialog(owner) {}

AutoUpdateDialog::~AutoUpdateDialog() = default;

void AutoUpdateDialog::addTextAndStatusBar(QVBoxLayout* layout, const char* memoName)
{
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(memoName);
    m_memo->setReadOnly(true);
    StatusBar = new QLabel(QStringLiteral("Auto Update: ON"), this);
    StatusBar->setObjectName("StatusBar");
    // The dialog filters the label's events, which is how a press on it reaches StatusBarClick.
    StatusBar->installEventFilter(this);
    layout->addWidget(m_memo, 1);
    layout->addWidget(StatusBar);

    Tick = new VeskTimer(this);
    Tick->setObjectName("Tick");
    Tick->setIntervalMs(1000);
    // Started here so that the label's first caption, ON, matches the timer.
    Tick->setEnabled(true);
    connect(Tick, &QTimer::timeout, this, [this] { TickTimer(); });
}

void AutoUpdateDialog::FormShow()
{
    TickTimer();
}

void AutoUpdateDialog::TickTimer()
{
    // The text is cleared and refilled in full on each tick.
    m_memo->clear();
    QString text = QString::fromLatin1(currentText());
    // CR LF pairs become LF before the text is set; e.g. "a\r\nb" shows as the two lines a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_memo->setPlainText(text);
}

void AutoUpdateDialog::StatusBarClick()
{
    Tick->setEnabled(!Tick->isEnabled());
    StatusBar->setText(Tick->isEnabled() ? QStringLiteral("Auto Update: ON")
                                         : QStringLiteral("Auto Update: OFF"));
}

void AutoUpdateDialog::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show made by the program refreshes the text.
    if (!event->spontaneous())
        FormShow();
}

bool AutoUpdateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar && event->type() == QEvent::MouseButtonPress) {
        StatusBarClick();
        // Returning true consumes the press, so the label never handles it itself.
        return true;
    }
    return VeskDialog::eventFilter(watched, event);
}
