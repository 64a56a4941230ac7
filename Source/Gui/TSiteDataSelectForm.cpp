/*
 * Builds the site data dialog: a check list of addresses under a "Default Site Data Parameters"
 * box, which disables the list while ticked. fillSites or fillControlSites fill the list with 254
 * entries and keep each row's address in m_addresses, so row i and m_addresses[i] always match.
 * After OK, the caller reads isDefaultChecked and getSelection. FormCreate returns the dialog to
 * an empty list with the default ticked.
 */
#include "Gui/TSiteDataSelectForm.h"

#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

TSiteDataSelectForm::TSiteDataSelectForm(QWidget* owner) : SelectionDialog(owner)
{
    setObjectName("TSiteDataSelectForm");
    setWindowTitle(QStringLiteral("VESK - Site Data Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(QStringLiteral(" Site Data Parameters "), this);
    group->setObjectName("GroupBoxSiteData");
    m_pCheckListBoxTprSiteData = new CheckList(group);
    m_pCheckListBoxTprSiteData->setObjectName("m_pCheckListBoxTprSiteData");
    m_pCheckListBoxTprSiteData->setToolTip(QStringLiteral("Outstation Control Parameters"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pCheckListBoxTprSiteData);

    // The box's hint is never shown, so it gets no tool tip.
    m_pCheckBoxDefault = new QCheckBox(QStringLiteral("Default S&ite Data Parameters"), this);
    m_pCheckBoxDefault->setObjectName("m_pCheckBoxDefault");
    m_pCheckBoxDefault->setChecked(true);
    // toggled is connected only after the box was ticked, so the constructor's own setChecked
    // never reaches the handler.
    connect(m_pCheckBoxDefault, &QCheckBox::toggled, this, [this] { m_pCheckBoxDefaultClick(); });

    const OkCancelRow buttons = addOkCancelRow(
        {group}, [this] { m_pOKButtonClick(); }, [this] { m_pCancelButtonClick(); },
        m_pCheckBoxDefault);
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;

    // FormCreate has to run here because the list starts enabled and the handler above has not
    // run.
    FormCreate();
}

TSiteDataSelectForm::~TSiteDataSelectForm() = default;

void TSiteDataSelectForm::FormCreate()
{
    // The list is disabled explicitly because the box is already ticked, so the setChecked below
    // changes nothing and emits no toggled.
    m_pCheckListBoxTprSiteData->setEnabled(false);
    m_pCheckBoxDefault->setChecked(true);
    m_pCheckListBoxTprSiteData->setItems({});
    // This is cleared together with the list items so getSelection, which walks m_addresses, never
    // reads past the rows.
    m_addresses.clear();
}

void TSiteDataSelectForm::fillList(const char* prefix)
{
    std::vector<std::string> texts;
    m_addresses.clear();
    // Addresses 0 and 255 are never offered, and row i holds address i + 1. Each row reads:
    // prefix, the octal form, then the hex form with H in brackets.
    for (int address = 1; address <= 254; ++address) {
        const auto byte = static_cast<std::uint8_t>(address);
        texts.push_back(std::string(prefix) + byteToOctal(byte) + " (" + byteToHex(byte) + "H)");
        m_addresses.push_back(byte);
    }
    m_pCheckListBoxTprSiteData->setItems(texts);
}

void TSiteDataSelectForm::fillSites(const Transponder&)
{
    fillList("Outstation: ");
    // Re-ticking the box goes through toggled, so it also disables the list if the user had
    // unticked it.
    m_pCheckBoxDefault->setChecked(true);
}

void TSiteDataSelectForm::fillControlSites(const LCC&)
{
    fillList("Transponder: ");
}

int TSiteDataSelectForm::getSelection(ByteSequence& out) const
{
    ByteSequence chosen;
    int count = 0;
    // Ticks are read even while the list is disabled. For example, rows 0 and 4 ticked puts 1 and
    // 5 into out and returns 2.
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        if (m_pCheckListBoxTprSiteData->isChecked(static_cast<int>(i))) {
            chosen.append(m_addresses[i]);
            ++count;
        }
    }
    // out is replaced, not appended to; with nothing ticked it ends up empty and the count is 0.
    out = chosen;
    return count;
}

bool TSiteDataSelectForm::isDefaultChecked() const
{
    return m_pCheckBoxDefault->isChecked();
}

void TSiteDataSelectForm::m_pCheckBoxDefaultClick()
{
    // Unticking the box enables the list. Ticking it again keeps the rows' ticks, only greyed.
    m_pCheckListBoxTprSiteData->setEnabled(!m_pCheckBoxDefault->isChecked());
}

void TSiteDataSelectForm::m_pOKButtonClick()
{
    done(kResultOk);
}

void TSiteDataSelectForm::m_pCancelButtonClick()
{
    done(kResultCancel);
}
