/*
 * Builds the IP requests page: a column of request buttons ending in a framed update-time
 * broadcast, and a parameter column. That column holds the outstation lists, the timeout controls,
 * a default-control check box and the labelled outstation-control check list. All handlers call
 * into the ipRequests panel, captured by reference, so that panel must outlive the page.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "App/PanelSet.h"
#include "Gui/TabBuilder.h"
#include "Gui/TabRequestPages.h"

namespace tabs {

void buildIpRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state)
{
    using P = PanelIpRequests;
    P& p = panels.ipRequests();
    // Two columns: the requests on one side, the parameters on the other.
    const auto [requests, parameters] = pageColumns<2>(page);

    button(page, requests, "m_pButtonIpDeviceData", "&Device Data", "Send Device Data",
           [&p] { p.m_pButtonIpDeviceDataClick(); });
    button(page, requests, "m_pButtonIpDevModReq", "D&evice Modification Request",
           "Send Device Modification Request", [&p] { p.m_pButtonIpDevModReqClick(); });
    button(page, requests, "m_pButtonIpExtStatReq", "Extended &Status Request",
           "Send Extended Status Request", [&p] { p.m_pButtonIpExtStatusReqClick(); });
    button(page, requests, "m_pButtonIpOutstationControl", "&Outstation Control",
           "Send Outstation Control", [&p] { p.m_pButtonIpOutstationControlClick(); });
    button(page, requests, "m_pButtonIpDeviceDataReset", "Blank Device Data (&Reset)",
           "Send Device Data Reset", [&p] { p.m_pButtonIpDeviceDataResetClick(); });
    // The broadcast button lives in the group's own layout, parented to the box, so it is framed
    // apart from the requests above it.
    QGroupBox* broadcasts = group(page, requests, "", " Broadcasts ");
    auto* broadcastRow = new QVBoxLayout(broadcasts);
    button(broadcasts, broadcastRow, "m_pButtonIpUpdateTime", "Update &Time",
           "Broadcast Update Time", [&p] { p.m_pButtonIpUpdateTimeClick(); });
    requests->addStretch(1);

    // Both lists stand at the same place; only the endpoint list is ever shown.
    comboBox(page, parameters, P::kNames, nullptr, "Select Outstation by IP Address 1",
             [&p] { p.m_pComboBoxOSAddress_IpChange(); });
    comboBox(page, parameters, P::kEndpoints, "&OS Address:", "Select Outstation by IP Address 2",
             [&p] { p.m_pComboBoxIpAddressChange(); });
    timeoutControls(page, parameters, state, P::kTimeout, "&Message Timeout (secs):",
                    [&p] { p.m_pEditIpMessageTimeoutChange(); },
                    [&p] { p.m_pCheckBoxEnableInstOsTimeoutClick(); });
    // The default check box has its own click handler, separate from the control list below it.
    checkBox(page, parameters, P::kDefault, "Default O&utstation Control",
             [&p] { p.m_pCheckBoxIpDefaultClick(); });
    // The label's "&P" is the list's short-cut, not a character to show.
    QLabel* listLabel = label(page, parameters, P::kControlLabel, "Outstation Control &Parameters");
    // setBuddy receives the list widget that checkList returns, which binds the label's mnemonic
    // to it; the list goes into the same column after the label.
    listLabel->setBuddy(
        checkList(page, parameters, P::kControlList, "Outstation Control Parameters"));
}

}  // namespace tabs
