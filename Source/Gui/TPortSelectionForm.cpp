/*
 * Builds the Port Selection dialog for an outstation auxiliary link port. An IntegerOutput held to
 * 1024 to 65535 and starting at kDefaultPort displays the port. Its own buttons are hidden, and
 * two separate arrow buttons step it by one. Each showing puts focus on OK. Callers read the
 * chosen value as text through getPortText and can return it to the default with resetPort.
 */
#include "Gui/TPortSelectionForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/IntegerOutput.h"

TPortSelectionForm::TPortSelectionForm(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TPortSelectionForm");
    setWindowTitle(QStringLiteral("Port Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Outstation Auxiliary Link Port"), this);
    GroupBox1->setObjectName("GroupBox1");
    m_pLabelSoftwareMod = new QLabel(QStringLiteral("Port Number:"), GroupBox1);
    m_pLabelSoftwareMod->setObjectName("m_pLabelSoftwareMod");

    // Range and five digits cover every port from 1024 to 65535, so any stepped value fits the
    // display.
    m_pIIntegerOutputPortNum = new IntegerOutput(GroupBox1);
    m_pIIntegerOutputPortNum->setObjectName("m_pIIntegerOutputPortNum");
    m_pIIntegerOutputPortNum->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pIIntegerOutputPortNum->setRange(1024, 65535);
    m_pIIntegerOutputPortNum->setDigits(5);
    m_pIIntegerOutputPortNum->setValue(kDefaultPort);

    // The arrows step the display; their own position means nothing.
    m_pUpDownPortSelect = new QWidget(GroupBox1);
    m_pUpDownPortSelect->setObjectName("m_pUpDownPortSelect");
    m_upButton = new QToolButton(m_pUpDownPortSelect);
    m_upButton->setObjectName("m_pUpDownPortSelectUp");
    m_upButton->setArrowType(Qt::UpArrow);
    m_downButton = new QToolButton(m_pUpDownPortSelect);
    m_downButton->setObjectName("m_pUpDownPortSelectDown");
    m_downButton->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout(m_pUpDownPortSelect);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_upButton);
    arrows->addWidget(m_downButton);
    // Both arrows feed one handler that takes a direction, giving the same handler shape as a
    // single up-down control.
    connect(m_upButton, &QToolButton::clicked, this,
            [this] { m_pUpDownPortSelectClick(m_pUpDownPortSelect, ButtonUp); });
    connect(m_downButton, &QToolButton::clicked, this,
            [this] { m_pUpDownPortSelectClick(m_pUpDownPortSelect, ButtonDown); });

    auto* row = new QHBoxLayout(GroupBox1);
    row->addWidget(m_pLabelSoftwareMod);
    row->addWidget(m_pIIntegerOutputPortNum);
    row->addWidget(m_pUpDownPortSelect);

    // Places the OK and Cancel buttons below the group box.
    const OkCancelRow buttons = okCancelBelow(this, GroupBox1);
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TPortSelectionForm::~TPortSelectionForm() = default;

void TPortSelectionForm::m_pUpDownPortSelectClick(QObject* /*sender*/, UpDownButton button)
{
    // The display clamps at its bounds.
    const int step = button == ButtonUp ? 1 : -1;
    // One step per click. For example, an up click at 65535 requests 65536 and the display stays
    // at 65535.
    m_pIIntegerOutputPortNum->setValue(m_pIIntegerOutputPortNum->value() + step);
}

void TPortSelectionForm::FormShow()
{
    // OK gets focus on every showing, so Enter accepts the shown port straight away.
    m_pButtonOK->setFocus();
}

void TPortSelectionForm::showEvent(QShowEvent* event)
{
    // The base class shows the dialog first, and only then does FormShow place the focus.
    VeskDialog::showEvent(event);
    FormShow();
}

void TPortSelectionForm::resetPort()
{
    // Returns the display to the port it starts with, undoing any earlier arrow steps.
    m_pIIntegerOutputPortNum->setValue(kDefaultPort);
}

std::string TPortSelectionForm::getPortText() const
{
    // Returns the display's text converted to Latin-1, rather than its integer value.
    return m_pIIntegerOutputPortNum->text().toLatin1().toStdString();
}
