/*
 * Builds the device selection dialog: two radio choices joined in a RadioPair, and a combo of
 * transponders whose addresses m_addresses keeps entry by entry. setupForMode or setupForInstation
 * fill the combo, then set the captions, the enabled and checked state of each choice, and whether
 * the combo starts enabled. They also store m_mode, which decides how later clicks on either
 * choice enable the combo. After OK, the caller reads which choice is checked and
 * getSelectedAddress.
 */
#include "Gui/TTransponderForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/ButtonRow.h"
#include "Gui/RadioPair.h"

TTransponderForm::TTransponderForm(QWidget* owner) : SelectionDialog(owner)
{
    setObjectName("TTransponderForm");
    setWindowTitle(QStringLiteral("VESK - DRASK Device Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setKeyPreview(true);

    m_groupBox1 = new QGroupBox(QStringLiteral("HDLC Link "), this);
    m_groupBox1->setObjectName("GroupBox1");
    m_pLccTprRadioButton =
        new QRadioButton(QStringLiteral("Outstation-Instation Link"), m_groupBox1);
    m_pLccTprRadioButton->setObjectName("m_pLccTprRadioButton");
    m_pTprOsRadioButton =
        new QRadioButton(QStringLiteral("Instation-Outstation Link"), m_groupBox1);
    m_pTprOsRadioButton->setObjectName("m_pTprOsRadioButton");
    auto* choiceLayout = new QVBoxLayout(m_groupBox1);
    choiceLayout->addWidget(m_pLccTprRadioButton);
    choiceLayout->addWidget(m_pTprOsRadioButton);
    // From here on, checked state goes through m_choices, where index 0 is the first button and 1
    // the second.
    m_choices = std::make_unique<RadioPair>(m_pLccTprRadioButton, m_pTprOsRadioButton);
    m_choices->setOnClick(0, [this] { m_pLccTprRadioButtonClick(); });
    m_choices->setOnClick(1, [this] { m_pTprOsRadioButtonClick(); });

    auto* groupBox2 = new QGroupBox(QStringLiteral(" DRASK Device "), this);
    groupBox2->setObjectName("GroupBox2");
    m_pComboBoxTprAddress = new QComboBox(groupBox2);
    m_pComboBoxTprAddress->setObjectName("m_pComboBoxTprAddress");
    m_pComboBoxTprAddress->setEditable(false);
    auto* listLayout = new QVBoxLayout(groupBox2);
    listLayout->addWidget(m_pComboBoxTprAddress);

    const OkCancelRow buttons = addOkCancelRow(
        {m_groupBox1, groupBox2}, [this] { m_pOKButtonClick(); },
        [this] { m_pCancelButtonClick(); });
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;
}

TTransponderForm::~TTransponderForm() = default;

void TTransponderForm::fillAddresses(const LCC& lcc, bool simulated)
{
    m_addresses.clear();
    m_pComboBoxTprAddress->clear();
    // Addresses without a transponder are skipped, so combo index i maps to m_addresses[i], not to
    // an address. Example: transponders only at 3 and 7 give two entries, and index 1 gives 7.
    for (int address = 1; address <= 254; ++address) {
        const auto byte = static_cast<std::uint8_t>(address);
        std::string name;
        if (simulated) {
            // Simulated mode reads getSimTransponder, whose pointer tests false when the address
            // has none; otherwise getTransponder is read and null means none.
            const LCC::TransponderPointer transponder = lcc.getSimTransponder(byte);
            if (!transponder)
                continue;
            name = transponder->getName();
        } else {
            const Transponder* transponder = lcc.getTransponder(byte);
            if (transponder == nullptr)
                continue;
            name = transponder->getName();
        }
        m_pComboBoxTprAddress->addItem(QString::fromLatin1(name));
        m_addresses.push_back(byte);
    }
    // The combo always leaves here enabled; the setup methods then decide its final state.
    m_pComboBoxTprAddress->setEnabled(true);
    // An empty list leaves no current entry, so getSelectedAddress gives 0.
    m_pComboBoxTprAddress->setCurrentIndex(m_addresses.empty() ? -1 : 0);
}

void TTransponderForm::setChoices(bool firstEnabled, bool firstChecked, bool secondEnabled,
                                  bool secondChecked, const char* group, const char* first,
                                  const char* second)
{
    // Each choice gets its enabled state before its checked state, and the second choice is
    // checked last, so it decides when both are asked to be checked.
    m_pLccTprRadioButton->setEnabled(firstEnabled);
    m_choices->setChecked(0, firstChecked);
    m_pTprOsRadioButton->setEnabled(secondEnabled);
    m_choices->setChecked(1, secondChecked);
    m_groupBox1->setTitle(QString::fromLatin1(group));
    m_pLccTprRadioButton->setText(QString::fromLatin1(first));
    m_pTprOsRadioButton->setText(QString::fromLatin1(second));
}

void TTransponderForm::setupForMode(const LCC& lcc, int mode, bool listEnabled)
{
    m_mode = mode;
    m_listEnabled = listEnabled;
    // Mode 5 is the only one that lists simulated transponders.
    fillAddresses(lcc, mode == 5);
    // hasEntries matters only in mode 5, where the second choice is enabled only if a simulated
    // transponder exists.
    const bool hasEntries = !m_addresses.empty();
    bool list = true;
    // The combo stays enabled except in modes 5, 7 and 8, and in mode 15 when listEnabled is
    // false.
    switch (mode) {
    case 1:
        setChoices(false, false, true, true, "HDLC Link", "LCC-Transponder Link",
                   "Transponder-Outstation Link");
        break;
    case 3:
        setChoices(false, false, true, true, "HDLC Link", "LCC-Transponder Link",
                   "Outstation-Transponder Link");
        break;
    case 5:
        setChoices(true, true, hasEntries, false, "HDLC Link", "Instation-LCC Link",
                   "LCC-Transponder Link");
        list = false;
        break;
    case 6:
        setChoices(true, false, true, true, "Link", "Instation-LCC Link (LAPB)",
                   "Instation-Outstation Link (TCP/IP)");
        break;
    case 7:
    case 8:
        setChoices(true, true, true, false, "HDLC Link", "Instation-LCC Link",
                   "LCC-Transponder Link");
        list = false;
        break;
    case 9:
        setChoices(true, true, true, false, "Link", "Outstation-Transponder Link (HDLC)",
                   "Outstation-Instation Link (TCP/IP)");
        break;
    case 10:
        setChoices(false, false, true, true, "HDLC Link", "LCC-Transponder Link", "OAL Link");
        break;
    case 11:
        setChoices(true, true, true, false, "Link", "OAL Link (HDLC)", "OAL Link (TCP/IP)");
        break;
    case 14:
        setChoices(true, false, true, true, "HDLC Link", "LCC-Transponder Link",
                   "Transponder-Outstation Link");
        break;
    case 15:
        // Both are checked in turn; the second wins.
        setChoices(true, true, true, true, "Snoop Link", "TCP/IP", "HDLC");
        // In mode 15 the combo follows listEnabled, and both click handlers do the same.
        list = listEnabled;
        break;
    default:
        m_pLccTprRadioButton->setEnabled(true);
        m_pTprOsRadioButton->setEnabled(true);
        // Unknown modes keep the old captions and checks, and skip the line below, so the combo
        // stays enabled from fillAddresses. m_mode still takes the unknown value.
        return;
    }
    m_pComboBoxTprAddress->setEnabled(list);
}

void TTransponderForm::setupForInstation(const LCC& lcc, int kind)
{
    // With mode 8, later clicks disable the combo for the first choice and enable it for the
    // second. m_listEnabled is left as it was.
    m_mode = 8;
    fillAddresses(lcc, false);
    switch (kind) {
    case 0:
        setChoices(true, true, true, false, "Instation Link", "Instation-LCC Link",
                   "Instation-Outstation Link (TCP/IP)");
        break;
    case 1:
        setChoices(true, true, true, false, "Instation Link", "Instation-LCC Link (LAPB)",
                   "Instation-Outstation Link (TCP/IP)");
        break;
    case 2:
        setChoices(true, true, true, false, "Instation-LCC Link", "Instation-LCC Link (LAPB)",
                   "Instation-LCC Link (TCP/IP)");
        break;
    default:
        // Any other kind changes no caption or check and leaves the combo enabled, though m_mode
        // is already 8.
        return;
    }
    // Every kind above checks the first choice, and mode 8 disables the combo for it.
    m_pComboBoxTprAddress->setEnabled(false);
}

std::uint8_t TTransponderForm::getSelectedAddress(bool evenForFirstChoice) const
{
    // With the first choice checked, the combo is not read unless the caller asks for it.
    if (isLccTprLinkSelected() && !evenForFirstChoice)
        return 0;
    const int index = m_pComboBoxTprAddress->currentIndex();
    // No entry selected: 0 names no device.
    if (index < 0 || static_cast<std::size_t>(index) >= m_addresses.size())
        return 0;
    return m_addresses[static_cast<std::size_t>(index)];
}

bool TTransponderForm::isLccTprLinkSelected() const
{
    return m_choices->isChecked(0);
}

bool TTransponderForm::isTprOsLinkSelected() const
{
    return m_choices->isChecked(1);
}

void TTransponderForm::selectLccTprLink(bool on)
{
    m_pLccTprRadioButton->setEnabled(on);
    m_choices->setChecked(0, on);
    m_choices->setChecked(1, !on);
}

void TTransponderForm::m_pOKButtonClick()
{
    done(kResultOk);
}

void TTransponderForm::m_pCancelButtonClick()
{
    done(kResultCancel);
}

void TTransponderForm::m_pLccTprRadioButtonClick()
{
    // This mirrors setupForMode: in modes 9 and 11 the first choice is checked with the list
    // enabled, and in mode 15 it follows listEnabled.
    if (m_mode == 9 || m_mode == 11)
        m_pComboBoxTprAddress->setEnabled(true);
    else if (m_mode == 15)
        m_pComboBoxTprAddress->setEnabled(m_listEnabled);
    else
        m_pComboBoxTprAddress->setEnabled(false);
}

void TTransponderForm::m_pTprOsRadioButtonClick()
{
    // In mode 5 the second choice enables the combo only when simulated transponders were found,
    // as in setupForMode.
    if (m_mode == 5)
        m_pComboBoxTprAddress->setEnabled(!m_addresses.empty());
    else if (m_mode == 15)
        m_pComboBoxTprAddress->setEnabled(m_listEnabled);
    else
        m_pComboBoxTprAddress->setEnabled(true);
}
