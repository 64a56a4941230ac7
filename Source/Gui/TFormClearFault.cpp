/*
 * Lists the faults of one transponder or LCC and reports the identifier of the fault the user
 * picks. Both fill methods share one template, which keeps m_identifiers in step with the list
 * rows: row i has its fault's identifier at index i. getSelectedFault maps the selected row back
 * through that vector.
 */
#include "Gui/TFormClearFault.h"

#include <string>

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/ButtonRow.h"
#include "Gui/ReplyEditorControls.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Utility/TextHelpers.h"

TFormClearFault::TFormClearFault(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormClearFault");
    setWindowTitle(QStringLiteral("Clear Existing Fault"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* panel = new QFrame(this);
    panel->setObjectName("PanelFaultReports");
    m_pListBoxFaultReports = new QListWidget(panel);
    m_pListBoxFaultReports->setObjectName("m_pListBoxFaultReports");
    m_pListBoxFaultReports->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_pListBoxFaultReports);

    const OkCancelRow buttons = okCancelBelow(this, panel);
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TFormClearFault::~TFormClearFault() = default;

void TFormClearFault::fillTransponderFaults(const Transponder* transponder)
{
    // Any device type with getNumberOfFaults, getFault, getSummary and getId fits the template.
    fillFaults(transponder);
}

void TFormClearFault::fillLccFaults(const LCC* lcc)
{
    fillFaults(lcc);
}

template <typename Device>
void TFormClearFault::fillFaults(const Device* device)
{
    m_pListBoxFaultReports->clear();
    m_identifiers.clear();
    // A null device leaves both the list and the identifiers empty.
    if (device == nullptr)
        return;
    const std::int32_t count = device->getNumberOfFaults();
    for (std::int32_t i = 0; i < count; ++i) {
        const auto fault = device->getFault(i);
        // A missing fault adds neither a row nor an identifier, so rows and identifiers stay
        // aligned.
        if (!fault)
            continue;
        std::string summary = fault->getSummary();
        // Summaries are shown in upper case.
        toUpperCase(summary);
        m_pListBoxFaultReports->addItem(QString::fromLatin1(summary));
        m_identifiers.push_back(fault->getId());
    }
    // Nothing is chosen until the user chooses.
    m_pListBoxFaultReports->clearSelection();
}

bool TFormClearFault::getSelectedFault(std::uint64_t& identifier) const
{
    const QList<QListWidgetItem*> chosen = m_pListBoxFaultReports->selectedItems();
    // An empty selection yields false and leaves identifier untouched.
    if (chosen.isEmpty())
        return false;
    const int row = m_pListBoxFaultReports->row(chosen.front());
    // A row with no matching identifier is reported as no choice.
    if (row < 0 || row >= static_cast<int>(m_identifiers.size()))
        return false;
    identifier = m_identifiers[static_cast<std::size_t>(row)];
    return true;
}
