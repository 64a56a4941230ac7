/*
 * Builds the Outstation Selection dialog, which picks one outstation address from a transponder or
 * all of them at once. Before each use, the caller runs one of the fill methods. Each of them goes
 * through startFill, adds entries, then finishFill, which rebuilds the combo box and the parallel
 * m_addresses vector together, so combo index i always names m_addresses[i]. The two radio buttons
 * are wrapped in a RadioPair, where choice 0 is Select One and choice 1 is Select All. After OK,
 * getSelectedAddress turns the radio state and combo index into a byte: 255 for all, 0 for none,
 * else the address.
 */
#include "Gui/TOSSelectForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Gui/ButtonRow.h"
#include "Gui/RadioPair.h"

TOSSelectForm::TOSSelectForm(QWidget* owner) : SelectionDialog(owner)
{
    setObjectName("TOSSelectForm");
    setWindowTitle(QStringLiteral("VESK - Outstation Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    auto* selection = new QGroupBox(QStringLiteral(" Outstation Selection "), this);
    selection->setObjectName("m_pOSSelectionGroupBox");
    m_pSelectOneRadioButton = new QRadioButton(QStringLiteral("Select One"), selection);
    m_pSelectOneRadioButton->setObjectName("m_pSelectOneRadioButton");
    m_pSelectAllRadioButton = new QRadioButton(QStringLiteral("Select All (FFH)"), selection);
    m_pSelectAllRadioButton->setObjectName("m_pSelectAllRadioButton");
    auto* selectionLayout = new QHBoxLayout(selection);
    selectionLayout->addWidget(m_pSelectOneRadioButton);
    selectionLayout->addWidget(m_pSelectAllRadioButton);
    m_choices = std::make_unique<RadioPair>(m_pSelectOneRadioButton, m_pSelectAllRadioButton);
    m_pSelectOneRadioButton->setChecked(true);
    // Both handlers enable the combo box only while Select One is chosen.
    m_choices->setOnClick(0, [this] { m_pSelectOneRadioButtonClick(); });
    m_choices->setOnClick(1, [this] { m_pSelectAllRadioButtonClick(); });

    auto* outstation = new QGroupBox(QStringLiteral(" DRASK Outstation "), this);
    outstation->setObjectName("m_pGroupBoxOutstation");
    m_pComboBoxOSAddress = new QComboBox(outstation);
    m_pComboBoxOSAddress->setObjectName("m_pComboBoxOSAddress");
    m_pComboBoxOSAddress->setEditable(false);
    m_pComboBoxOSAddress->setMaxVisibleItems(6);
    auto* listLayout = new QVBoxLayout(outstation);
    listLayout->addWidget(m_pComboBoxOSAddress);

    const OkCancelRow buttons = addOkCancelRow(
        {selection, outstation}, [this] { m_pOKButtonClick(); },
        [this] { m_pCancelButtonClick(); });
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;
}

TOSSelectForm::~TOSSelectForm() = default;

void TOSSelectForm::startFill(bool allowAll)
{
    // Both containers are cleared together so the index pairing between combo entries and
    // addresses starts fresh.
    m_addresses.clear();
    m_pComboBoxOSAddress->clear();
    m_pSelectAllRadioButton->setEnabled(allowAll);
    // Every fill returns to Select One, so a Select All left over from the previous use is not
    // carried into a list where it may be disabled.
    m_choices->setChecked(0, true);
}

void TOSSelectForm::finishFill()
{
    // -1 leaves the empty combo with no current entry, which getSelectedAddress reports as 0.
    m_pComboBoxOSAddress->setCurrentIndex(m_addresses.empty() ? -1 : 0);
}

void TOSSelectForm::fillStaticOutstations(const Transponder& transponder, bool allowAll)
{
    startFill(allowAll);
    // Scans addresses 1 to 254 in ascending order, so entries appear sorted by address. Address 0
    // and 255 are never offered, since they mean "none" and "all". With outstations at 3 and 17,
    // the combo gets two names, m_addresses becomes {3, 17}, and picking the second entry yields
    // 17.
    for (int address = 1; address <= 254; ++address) {
        const auto byte = static_cast<std::uint8_t>(address);
        if (const StaticOutstation* outstation = transponder.getStaticOutstation(byte)) {
            m_pComboBoxOSAddress->addItem(QString::fromLatin1(outstation->getName()));
            m_addresses.push_back(byte);
        }
    }
    finishFill();
}

void TOSSelectForm::fillDynamicOutstations(const Transponder& transponder, bool allowAll)
{
    startFill(allowAll);
    // Same scan as the static fill, but over the transponder's simulated outstations.
    for (int address = 1; address <= 254; ++address) {
        const auto byte = static_cast<std::uint8_t>(address);
        if (const Transponder::OutstationPointer outstation = transponder.getSimOutstation(byte)) {
            m_pComboBoxOSAddress->addItem(QString::fromLatin1(outstation->getName()));
            m_addresses.push_back(byte);
        }
    }
    finishFill();
}

void TOSSelectForm::fillLccOutstations(const LCC& lcc, std::uint8_t transponderAddress,
                                       bool allowAll)
{
    // An unknown transponder address still resets the dialog through startFill, leaving an empty
    // list rather than the previous contents.
    const Transponder* transponder = lcc.getTransponder(transponderAddress);
    if (transponder != nullptr) {
        fillStaticOutstations(*transponder, allowAll);
        return;
    }
    startFill(allowAll);
    finishFill();
}

std::uint8_t TOSSelectForm::getSelectedAddress() const
{
    // Select All wins over any combo entry that is still current.
    if (m_choices->isChecked(1))
        return kAllOutstations;
    // The bounds check also covers a combo index that has no matching address, returning 0 instead
    // of reading past m_addresses.
    const int index = m_pComboBoxOSAddress->currentIndex();
    // No entry selected: 0 names no outstation.
    if (index < 0 || static_cast<std::size_t>(index) >= m_addresses.size())
        return 0;
    return m_addresses[static_cast<std::size_t>(index)];
}

void TOSSelectForm::m_pSelectOneRadioButtonClick()
{
    m_pComboBoxOSAddress->setEnabled(m_choices->isChecked(0));
}

// Same body as the Select One handler: either click recomputes the combo's enabled state from
// which choice is now checked.
void TOSSelectForm::m_pSelectAllRadioButtonClick()
{
    m_pComboBoxOSAddress->setEnabled(m_choices->isChecked(0));
}

void TOSSelectForm::m_pOKButtonClick()
{
    done(kResultOk);
}

void TOSSelectForm::m_pCancelButtonClick()
{
    done(kResultCancel);
}
