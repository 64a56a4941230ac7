/*
 * Builds the fixed-size prompt window: a centred text, a Continue button, a stop-script button and
 * a timer. Continue, the timer and the stop button all end in close; the stop button first calls
 * the halt callback if one is set. The caller sets the text, time-out and callbacks before showing
 * the window. On each showing, showEvent centres the window on the frame the callback returns and
 * starts the timer when there is a time-out. hideEvent stops the timer, so the next showing counts
 * from the full interval again.
 */
#include "Gui/TFormPrompt.h"

#include <algorithm>

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormPrompt::TFormPrompt(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFormPrompt");
    setWindowTitle(QStringLiteral("Vesk Script Prompt"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(412, 241);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    setFont(font);

    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName("LabelPrompt");
    LabelPrompt->setAlignment(Qt::AlignCenter);
    // Without word wrap, long lines are not broken; they stay within the fixed 412 by 200 area.
    LabelPrompt->setWordWrap(false);
    LabelPrompt->setFixedSize(412, 200);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(41);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    ButtonOK = new QPushButton(QStringLiteral("Continue"), Panel1);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonOK->setFixedSize(99, 25);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });

    SpdBtnStopScript = new QToolButton(Panel1);
    SpdBtnStopScript->setObjectName("SpdBtnStopScript");
    SpdBtnStopScript->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    SpdBtnStopScript->setToolTip(QStringLiteral("Stop Script"));
    connect(SpdBtnStopScript, &QToolButton::clicked, this, [this] { SpdBtnStopScriptClick(); });

    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addStretch();
    buttons->addWidget(SpdBtnStopScript);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LabelPrompt);
    layout->addWidget(Panel1);

    Tick = new QTimer(this);
    Tick->setObjectName("Tick");
    // An interval of 0 means no time-out until setPromptTimeout sets one.
    Tick->setInterval(0);
    connect(Tick, &QTimer::timeout, this, [this] { TickTimer(); });
}

TFormPrompt::~TFormPrompt() = default;

void TFormPrompt::setPrompt(const std::string& text, const std::string& caption)
{
    LabelPrompt->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    setWindowTitle(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
}

void TFormPrompt::setPromptTimeout(int seconds)
{
    // The multiplication is done in 64 bits so that large second counts cannot overflow int, and
    // the result is capped at the largest int. For example, 5 gives 5000 ms, 3000000 gives
    // 2147483647, and 0 or less gives 0.
    const long long milliseconds = static_cast<long long>(seconds) * 1000;
    Tick->setInterval(milliseconds > 0 ? static_cast<int>(std::min(milliseconds, 2147483647LL))
                                       : 0);
}

void TFormPrompt::ButtonOKClick()
{
    close();
}

void TFormPrompt::TickTimer()
{
    close();
}

void TFormPrompt::SpdBtnStopScriptClick()
{
    if (m_onHaltScript)
        m_onHaltScript();
    close();
}

void TFormPrompt::showEvent(QShowEvent* event)
{
    if (m_centreOn) {
        const QRect frame = m_centreOn();
        // This puts the window's centre on the frame's centre. For example, a frame centred at
        // (800,450) places the 412 by 241 window's top-left corner at (594,330).
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    // An interval of 0 would fire at once and for ever: the window then waits for the user.
    if (Tick->interval() > 0)
        Tick->start();
}

void TFormPrompt::hideEvent(QHideEvent* event)
{
    // Stopping the timer here means it cannot fire while the window is hidden.
    Tick->stop();
    QDialog::hideEvent(event);
}
