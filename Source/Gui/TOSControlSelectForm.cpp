/*
 * Builds the Outstation Control Selection dialog, which offers 28 outstation functions (seven per
 * site for sites 1 to 4) as a check list, plus a Default box that locks the list while it is
 * ticked. The constructor fills the list once from itemTexts() and then calls FormCreate, so the
 * dialog starts with every item ticked, the list disabled and Default ticked. Toggling Default
 * enables the list only while the box is clear. After the dialog ends, the caller reads
 * isDefaultChecked() and ticks(); OK and Cancel only end the dialog with a result code.
 */
#include "Gui/TOSControlSelectForm.h"

#include <string>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Gui/CheckList.h"

namespace {

// Each site's items, with "#" for the site number.
constexpr const char* kSiteItems[] = {
    "Site # Incident (HIOCC1) Algorithm", "Site # Flow Threshold Algorithm",
    "Site # Traffic Data Generation",     "Site # Speed Threshold Algorithm",
    "Site # Vehicle Presence Algorithm",  "Site # Reset Faulty Detectors",
    "Site # Incident (HIOCC2) Algorithm",
};

// Expands each pattern once for each site, sites outer and patterns inner, so texts come out site
// by site in the order the list and ticks() use.
std::vector<std::string> itemTexts()
{
    std::vector<std::string> texts;
    // Four sites times seven patterns give 28 texts, equal to kItems. Site 2's first item lands at
    // index 1*7+0 = 7, which is the entry overwritten below.
    for (int site = 1; site <= 4; ++site) {
        for (const char* pattern : kSiteItems) {
            std::string text = pattern;
            // Every pattern holds exactly one '#', so find() never returns npos here; the single
            // character is replaced by the site digit, e.g. "Site # Reset Faulty Detectors"
            // becomes "Site 3 Reset Faulty Detectors" for site 3.
            text.replace(text.find('#'), 1, std::to_string(site));
            texts.push_back(text);
        }
    }
    // The form has always shown this one with two blanks.
    texts[7] = "Site 2 Incident (HIOCC1)  Algorithm";
    return texts;
}

}  // namespace

TOSControlSelectForm::TOSControlSelectForm(QWidget* owner) : SelectionDialog(owner)
{
    setObjectName("TOSControlSelectForm");
    setWindowTitle(QStringLiteral("VESK - Outstation Control Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(QStringLiteral(" Outstation Control Parameters "), this);
    group->setObjectName("GroupBoxOutstationControl");
    m_pCheckListBoxTprOSCtrl = new CheckList(group);
    m_pCheckListBoxTprOSCtrl->setObjectName("m_pCheckListBoxTprOSCtrl");
    m_pCheckListBoxTprOSCtrl->setToolTip(QStringLiteral("Outstation Control Parameters"));
    // Disabled to match Default starting ticked; m_pCheckBoxDefaultClick keeps the two in step
    // afterwards.
    m_pCheckListBoxTprOSCtrl->setEnabled(false);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pCheckListBoxTprOSCtrl);

    // The box's hint is never shown, so it gets no tool tip.
    m_pCheckBoxDefault = new QCheckBox(QStringLiteral("Default O&utstation Control"), this);
    m_pCheckBoxDefault->setObjectName("m_pCheckBoxDefault");
    m_pCheckBoxDefault->setChecked(true);
    connect(m_pCheckBoxDefault, &QCheckBox::toggled, this, [this] { m_pCheckBoxDefaultClick(); });

    const OkCancelRow buttons = addOkCancelRow(
        {group}, [this] { m_pOKButtonClick(); }, [this] { m_pCancelButtonClick(); },
        m_pCheckBoxDefault);
    m_pOKButton = buttons.ok;
    m_pCancelButton = buttons.cancel;

    m_pCheckListBoxTprOSCtrl->setItems(itemTexts());
    // Must run after setItems, because it ticks every item that exists in the list at that moment.
    FormCreate();
}

TOSControlSelectForm::~TOSControlSelectForm() = default;

void TOSControlSelectForm::FormCreate()
{
    m_pCheckListBoxTprOSCtrl->setAllChecked(true);
    m_pCheckListBoxTprOSCtrl->setEnabled(false);
    m_pCheckBoxDefault->setChecked(true);
}

bool TOSControlSelectForm::isDefaultChecked() const
{
    return m_pCheckBoxDefault->isChecked();
}

std::array<bool, TOSControlSelectForm::kItems> TOSControlSelectForm::ticks() const
{
    std::array<bool, kItems> result{};
    // Index i of the result is list row i, so site s, function f (both from 1) is at
    // (s-1)*7+(f-1).
    for (int i = 0; i < kItems; ++i)
        result[static_cast<std::size_t>(i)] = m_pCheckListBoxTprOSCtrl->isChecked(i);
    return result;
}

void TOSControlSelectForm::m_pCheckBoxDefaultClick()
{
    // Inverse of the box: a ticked Default freezes the list, leaving its ticks as they were rather
    // than resetting them.
    m_pCheckListBoxTprOSCtrl->setEnabled(!m_pCheckBoxDefault->isChecked());
}

void TOSControlSelectForm::m_pOKButtonClick()
{
    done(kResultOk);
}

void TOSControlSelectForm::m_pCancelButtonClick()
{
    done(kResultCancel);
}
