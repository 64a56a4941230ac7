/*
 * Shows a prompt with an editable answer and ends as OK or as a cancel, triggered by the buttons,
 * the stop button or a timer. The timer runs only while the dialog is visible: showing enables it,
 * hiding disables it, and its first tick cancels the prompt. The caller sets the texts and the
 * time-out before showing and reads inputText after the dialog closes.
 */
#include "Gui/TFormInput.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Gui/VeskTimer.h"

TFormInput::TFormInput(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormInput");
    setWindowTitle(QStringLiteral("INPUT"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Cancel answers Escape.
    setKeyPreview(true);
    resize(420, 200);

    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName("LabelPrompt");
    LabelPrompt->setAlignment(Qt::AlignCenter);
    LabelPrompt->setWordWrap(true);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    auto* typeHere = new QLabel(QStringLiteral("&Type Here:"), panel);
    EditInput = new QLineEdit(panel);
    EditInput->setObjectName("EditInput");
    typeHere->setBuddy(EditInput);
    SpdBtnStopScript = new QToolButton(panel);
    SpdBtnStopScript->setObjectName("SpdBtnStopScript");
    SpdBtnStopScript->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ButtonOK = new QPushButton(QStringLiteral("OK"), panel);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), panel);
    ButtonCancel->setObjectName("ButtonCancel");
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(typeHere);
    panelLayout->addWidget(EditInput, 1);
    panelLayout->addWidget(SpdBtnStopScript);
    panelLayout->addWidget(ButtonOK);
    panelLayout->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelPrompt, 1);
    layout->addWidget(panel);

    // The timer stays off until showEvent, so no tick arrives before the prompt is visible.
    Tick = new VeskTimer(this);
    Tick->setObjectName("Tick");
    Tick->setEnabled(false);
    connect(Tick, &QTimer::timeout, this, [this] { TickTimer(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    connect(SpdBtnStopScript, &QToolButton::clicked, this, [this] { SpdBtnStopScriptClick(); });
}

TFormInput::~TFormInput() = default;

void TFormInput::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromLatin1(caption));
}

void TFormInput::setPrompt(const std::string& text)
{
    LabelPrompt->setText(QString::fromLatin1(text));
}

void TFormInput::setInputText(const std::string& text)
{
    EditInput->setText(QString::fromLatin1(text));
}

std::string TFormInput::inputText() const
{
    // Characters outside Latin-1 come back as '?'.
    return EditInput->text().toLatin1().toStdString();
}

void TFormInput::setTimeoutMs(int ms)
{
    Tick->setIntervalMs(ms);
}

void TFormInput::FormShow()
{
    EditInput->setFocus();
    EditInput->selectAll();
}

void TFormInput::ButtonOKClick()
{
    done(kResultOk);
}

void TFormInput::ButtonCancelClick()
{
    done(kResultCancel);
}

void TFormInput::SpdBtnStopScriptClick()
{
    // The stop callback runs before the prompt closes, and the prompt still ends as a cancel.
    if (m_onStopScript)
        m_onStopScript();
    done(kResultCancel);
}

void TFormInput::TickTimer()
{
    // Disabled first, so the timer does not tick again while the dialog closes.
    Tick->setEnabled(false);
    done(kResultCancel);
}

void TFormInput::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    // Each showing restarts the time-out and puts focus in the edit with its text selected, so
    // typing replaces the default answer.
    Tick->setEnabled(true);
    FormShow();
}

void TFormInput::hideEvent(QHideEvent* event)
{
    // Every way of closing hides the dialog, so this stops the timer after OK, Cancel or stop as
    // well.
    Tick->setEnabled(false);
    VeskDialog::hideEvent(event);
}
