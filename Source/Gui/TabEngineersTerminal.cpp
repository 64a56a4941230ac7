/*
 * Fills the Engineers Terminal page with three columns: connect and logging controls on the left,
 * the manufacturer message-set groups in the middle, and a read-only Host Status form on the
 * right. Each button's lambda forwards its click to the engineersTerminal panel taken from the
 * PanelSet. The lambda captures that panel by reference, so the panel must outlive the page's
 * controls. Object names for the named controls come from constants on the panel type, and the
 * host edits are built in a loop over P::kHostEdits.
 */
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "App/PanelSet.h"
#include "Gui/TabBuilder.h"
#include "Gui/TabRequestPages.h"

namespace tabs {

namespace {

// Wraps the group box made by group in a vertical layout installed on that box, so anything added
// to the returned layout stacks inside the box. Callers reach the box itself again through the
// layout's parentWidget().
QVBoxLayout* groupColumn(QWidget* page, QLayout* layout, std::string_view name, const char* caption)
{
    return new QVBoxLayout(group(page, layout, name, caption));
}

}  // namespace

void buildEngineersTerminalTab(QWidget* page, PanelSet& panels, app::WindowState&)
{
    using P = PanelEngineersTerminal;
    P& p = panels.engineersTerminal();
    // These are the left, middle and right column layouts; within each column, widgets stack top
    // to bottom in the order of the calls below.
    const auto [left, middle, right] = pageColumns<3>(page);

    // Buttons in a group are parented to the group box (the layout's parentWidget), not to the
    // page, so parent and layout agree.
    QVBoxLayout* connect = groupColumn(page, left, "", " Connect ");
    button(connect->parentWidget(), connect, P::kConnect, "Co&nnect", "Connect Engineers Terminal",
           [&p] { p.ButtonConnectClick(); });
    QVBoxLayout* logging = groupColumn(page, left, "", " Logging Control ");
    QWidget* loggingBox = logging->parentWidget();
    checkBox(loggingBox, logging, P::kAlerts, "DRASK &Alerts / Link 0", nullptr);
    checkBox(loggingBox, logging, P::kVehicleData, "V&ehicle Data / Link 1", nullptr);
    button(loggingBox, logging, P::kLogControl, "Logging &Control", "Send Logging Control",
           [&p] { p.ButtonEtLogControlClick(); });
    // The trailing stretch takes the spare height, so the two groups stay packed at the top of the
    // column.
    left->addStretch(1);

    // The three message sets share this place; the manufacturer chosen shows one.
    QVBoxLayout* outstation = groupColumn(page, middle, P::kOutstationGroup, " Outstation ");
    QWidget* outstationBox = outstation->parentWidget();
    button(outstationBox, outstation, "m_pButtonEtDeviceModification",
           "&Device Modification Request", "Send Device Modification Request",
           [&p] { p.m_pButtonEtDeviceModificationClick(); });
    button(outstationBox, outstation, "m_pButtonEtExtendedStatus", "Extended &Status Request",
           "Send Extended Status Request", [&p] { p.m_pButtonEtExtendedStatusClick(); });
    QVBoxLayout* transponder = groupColumn(page, middle, P::kTransponderGroup, " Transponder ");
    button(transponder->parentWidget(), transponder, "m_pButtonEtStationStatus",
           "Station &Status Request", "Send Station Status Request",
           [&p] { p.ButtonEtStationStatusClick(); });
    QVBoxLayout* siemens = groupColumn(page, middle, P::kSiemensGroup, "Siemens Extended Message Set");
    QWidget* siemensBox = siemens->parentWidget();
    button(siemensBox, siemens, "ButtonSiemensDMR", "&Device Modification Request", nullptr,
           [&p] { p.ButtonSiemensDMRClick(); });
    button(siemensBox, siemens, "ButtonSiemensESR", "&Extended Status Request", nullptr,
           [&p] { p.ButtonSiemensESRClick(); });
    button(siemensBox, siemens, "ButtonSiemensSSR", "&Station Status Request", nullptr,
           [&p] { p.ButtonSiemensSSRClick(); });
    button(siemensBox, siemens, "ButtonSiemensFRR", "&Fault Report Request", nullptr,
           [&p] { p.ButtonSiemensFRRClick(); });
    button(siemensBox, siemens, "ButtonSiemensSBR", "Set &Baud Rate", nullptr,
           [&p] { p.ButtonSiemensSBRClick(); });
    button(siemensBox, siemens, "ButtonSiemensLSR", "&Loop Status Request", nullptr,
           [&p] { p.ButtonSiemensLSRClick(); });
    QVBoxLayout* tolvar = groupColumn(page, middle, P::kTolvarCostainGroup, "Tolvar/Costain Message Set");
    QWidget* tolvarBox = tolvar->parentWidget();
    button(tolvarBox, tolvar, "m_pButtonTolvarCostainDevModRequest", "Device Modification Request",
           nullptr, [&p] { p.m_pButtonTolvarCostainDevModRequestClick(); });
    button(tolvarBox, tolvar, "m_pButtonTolvarCostainExtendedStatusRequest",
           "Extended Status Request", nullptr,
           [&p] { p.m_pButtonTolvarCostainExtendedStatusRequestClick(); });
    middle->addStretch(1);

    QGroupBox* host = group(page, right, "", " Host Status ");
    auto* form = new QFormLayout(host);
    // labels[i] captions the edit named by P::kHostEdits[i], so both must keep the same count and
    // order: the loop runs over the size of kHostEdits and indexes labels with the same i.
    const char* labels[] = {"Type:", "Address:", "Logging Control:"};
    for (std::size_t i = 0; i < P::kHostEdits.size(); ++i) {
        auto* edit = new QLineEdit(host);
        // The name is converted with its explicit length, so it is read by size rather than up to
        // a terminating null.
        edit->setObjectName(QString::fromUtf8(P::kHostEdits[i].data(),
                                              static_cast<int>(P::kHostEdits[i].size())));
        // Read-only, so the user cannot type into these edits; they only display host values.
        edit->setReadOnly(true);
        form->addRow(labels[i], edit);
    }
    right->addStretch(1);
}

}  // namespace tabs
