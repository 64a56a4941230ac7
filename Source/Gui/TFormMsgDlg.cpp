/*
 * Builds a message box with an information picture and a warning picture side by side, a
 * word-wrapped text, and OK and Cancel buttons. OK ends the dialog with kResultOk and Cancel with
 * kResultCancel. setMessage sets the caption and text and shows exactly one of the two pictures.
 * Until setMessage is called, only the information picture is visible. The same dialog can take a
 * new setMessage before each showing.
 */
#include "Gui/TFormMsgDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"

TFormMsgDlg::TFormMsgDlg(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormMsgDlg");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(this);
    group->setObjectName("GroupBox1");
    m_pImageInfo = new QLabel(group);
    m_pImageInfo->setObjectName("m_pImageInfo");
    m_pImageInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
    m_pImageWarning = new QLabel(group);
    m_pImageWarning->setObjectName("m_pImageWarning");
    m_pImageWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
    m_pImageWarning->hide();
    m_pLabelMsg = new QLabel(group);
    m_pLabelMsg->setObjectName("m_pLabelMsg");
    m_pLabelMsg->setWordWrap(true);
    // Without a minimum width, a word-wrapped label could shrink into a narrow column of short
    // lines.
    m_pLabelMsg->setMinimumWidth(260);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_pImageInfo, 0, Qt::AlignTop);
    groupLayout->addWidget(m_pImageWarning, 0, Qt::AlignTop);
    groupLayout->addWidget(m_pLabelMsg, 1);

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pButtonOK", "OK", [this] { done(kResultOk); }},
                    {"m_pButtonCancel", "Cancel", [this] { done(kResultCancel); }});
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
    // Centred under the message.
    buttons.row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons.row);
}

TFormMsgDlg::~TFormMsgDlg() = default;

void TFormMsgDlg::setMessage(bool warning, const std::string& caption, const std::string& text)
{
    // Caption and text are read as Latin-1, so each byte becomes one character. UTF-8 input with
    // bytes above 0x7F therefore shows as several characters per letter.
    setWindowTitle(QString::fromLatin1(caption));
    m_pLabelMsg->setText(QString::fromLatin1(text));
    // The two pictures sit in neighbouring layout slots, so showing one and hiding the other keeps
    // the text beside a single icon.
    m_pImageWarning->setVisible(warning);
    m_pImageInfo->setVisible(!warning);
}
