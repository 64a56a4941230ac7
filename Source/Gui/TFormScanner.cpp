/*
 * Builds the Configure Scan dialog: a choice between HDLC and TCP/IP scanning and, for TCP/IP,
 * masked fields for an address range and a port range. The range fields are enabled only while
 * TCP/IP is chosen. For HDLC, Scan ends the dialog with kResultOk at once. For TCP/IP, Scan first
 * passes the four field texts to scanFieldError; if a message comes back, it is shown through the
 * error callback or a message box and the dialog stays open. Afterwards the caller reads the mode
 * and the field texts through the accessors.
 */
#include "Gui/TFormScanner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Gui/RadioPair.h"
#include "Internet/TCPAddressScanner.h"

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const char* mask, int length,
                    const char* text)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setInputMask(QString::fromLatin1(mask));
    edit->setMaxLength(length);
    edit->setText(QString::fromLatin1(text));
    return edit;
}

std::string textOf(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

}  // namespace

TFormScanner::TFormScanner(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormScanner");
    setWindowTitle(QStringLiteral("Configure Scan"));

    ScanModeBox = new QGroupBox(QStringLiteral("Scan Mode"), this);
    ScanModeBox->setObjectName("ScanModeBox");
    radioHDLC = new QRadioButton(QStringLiteral("HDLC"), ScanModeBox);
    radioHDLC->setObjectName("radioHDLC");
    radioTCPIP = new QRadioButton(QStringLiteral("TCP/IP"), ScanModeBox);
    radioTCPIP->setObjectName("radioTCPIP");
    auto* modeLayout = new QHBoxLayout(ScanModeBox);
    modeLayout->addWidget(radioHDLC);
    modeLayout->addWidget(radioTCPIP);
    // Button 0 of the pair is HDLC and button 1 is TCP/IP; isTcpIpChosen reads button 1.
    m_modes = std::make_unique<RadioPair>(radioHDLC, radioTCPIP);
    // HDLC is chosen at the start, matching the address options being disabled below.
    m_modes->setChecked(0, true);
    m_modes->setOnClick(0, [this] { radioHDLCClick(); });
    m_modes->setOnClick(1, [this] { radioTCPIPClick(); });

    OptionIPBox = new QGroupBox(QStringLiteral("TCP/IP Address Options"), this);
    OptionIPBox->setObjectName("OptionIPBox");
    IPRangeStart = makeLabel(OptionIPBox, "IPRangeStart", "IP Range Start");
    IPRangeEnd = makeLabel(OptionIPBox, "IPRangeEnd", "IP Range End");
    PortRangeStart = makeLabel(OptionIPBox, "PortRangeStart", "Port Range Start");
    PortRangeEnd = makeLabel(OptionIPBox, "PortRangeEnd", "Port Range End");
    // Digits optional, blanks shown as spaces, as the fields' masks allow.
    RangeAddressStart =
        makeEdit(OptionIPBox, "RangeAddressStart", "000.000.000.000; ", 15, "192.168. 0 . 0 ");
    RangeAddressEnd =
        makeEdit(OptionIPBox, "RangeAddressEnd", "000.000.000.000; ", 15, "192.168. 0 .255");
    // Ports take up to five digits. Both ends default to 10001, which makes a range of a single
    // port.
    RangePortStart = makeEdit(OptionIPBox, "RangePortStart", "00000; ", 5, "10001");
    RangePortEnd = makeEdit(OptionIPBox, "RangePortEnd", "00000; ", 5, "10001");
    auto* grid = new QGridLayout(OptionIPBox);
    grid->addWidget(IPRangeStart, 0, 0);
    grid->addWidget(RangeAddressStart, 0, 1);
    grid->addWidget(IPRangeEnd, 1, 0);
    grid->addWidget(RangeAddressEnd, 1, 1);
    grid->addWidget(PortRangeStart, 2, 0);
    grid->addWidget(RangePortStart, 2, 1);
    grid->addWidget(PortRangeEnd, 3, 0);
    grid->addWidget(RangePortEnd, 3, 1);
    enableAddressOptions(false);

    ButtonScan = new QPushButton(QStringLiteral("Scan"), this);
    ButtonScan->setObjectName("ButtonScan");
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    connect(ButtonScan, &QPushButton::clicked, this, [this] { ButtonScanClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonScan);
    buttons->addWidget(ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScanModeBox);
    layout->addWidget(OptionIPBox);
    layout->addLayout(buttons);
}

TFormScanner::~TFormScanner() = default;

bool TFormScanner::isTcpIpChosen() const
{
    return m_modes->isChecked(1);
}

std::string TFormScanner::rangeAddressStart() const
{
    return textOf(RangeAddressStart);
}

std::string TFormScanner::rangeAddressEnd() const
{
    return textOf(RangeAddressEnd);
}

std::string TFormScanner::rangePortStart() const
{
    return textOf(RangePortStart);
}

std::string TFormScanner::rangePortEnd() const
{
    return textOf(RangePortEnd);
}

void TFormScanner::enableAddressOptions(bool on)
{
    // Each child is set together with the box. Enabling only the box would leave children that had
    // been disabled one by one still disabled.
    for (QWidget* widget :
         {static_cast<QWidget*>(OptionIPBox), static_cast<QWidget*>(IPRangeStart),
          static_cast<QWidget*>(IPRangeEnd), static_cast<QWidget*>(PortRangeStart),
          static_cast<QWidget*>(PortRangeEnd), static_cast<QWidget*>(RangeAddressStart),
          static_cast<QWidget*>(RangeAddressEnd), static_cast<QWidget*>(RangePortStart),
          static_cast<QWidget*>(RangePortEnd)})
        widget->setEnabled(on);
}

void TFormScanner::radioTCPIPClick()
{
    enableAddressOptions(true);
}

void TFormScanner::radioHDLCClick()
{
    enableAddressOptions(false);
}

void TFormScanner::ButtonScanClick()
{
    // HDLC uses none of the fields, so it ends the dialog without checking them.
    if (!isTcpIpChosen()) {
        done(kResultOk);
        return;
    }
    const std::string error =
        scanFieldError(rangeAddressStart(), rangeAddressEnd(), rangePortStart(), rangePortEnd());
    // A non-empty message means a field failed the check. The dialog stays open so the user can
    // correct it.
    if (!error.empty()) {
        showError(error);
        return;
    }
    done(kResultOk);
}

void TFormScanner::ButtonCancelClick()
{
    done(kResultCancel);
}

void TFormScanner::showError(const std::string& text)
{
    // When the error callback is set, it receives the text in place of the modal message box.
    if (m_errorBox) {
        m_errorBox(text);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromLatin1(text.c_str()),
                          QMessageBox::Ok);
}
