/*
 * Builds the outstation requests page with the same shape as the IP requests page, but with a
 * single address list. Request buttons and a framed update-time broadcast fill the left column.
 * The right column holds the address list, the timeout controls, the default-control check box and
 * the labelled control list. Every lambda calls the outstationRequests panel by reference, so that
 * panel must outlive the page.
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

void buildOutstationRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state)
{
    using P = PanelOutstationRequests;
    P& p = panels.outstationRequests();
    const auto [requests, parameters] = pageColumns<2>(page);

    button(page, requests, "m_pButtonTprDeviceData", "&Device Data", "Send Device Data",
           [&p] { p.ButtonTprDeviceDataClick(); });
    button(page, requests, "m_pButtonTprDeviceMod", "D&evice Modification Request",
           "Send Device Modification Request", [&p] { p.ButtonTprDeviceModClick(); });
    button(page, requests, "m_pButtonTprStatusRequest", "Extended &Status Request",
           "Send Extended Status Request", [&p] { p.ButtonTprStatusRequestClick(); });
    button(page, requests, "m_pButtonTprOutstationControl", "&Outstation Control",
           "Send Outstation Control", [&p] { p.ButtonTprOutstationControlClick(); });
    button(page, requests, "m_pButtonDeviceDataReset", "Blank Device Data (&Reset)",
           "Send Device Data Reset", [&p] { p.ButtonDeviceDataResetClick(); });
    // The broadcast button is parented to its group box and placed in the box's own layout.
    QGroupBox* broadcasts = group(page, requests, "", " Broadcasts ");
    auto* broadcastRow = new QVBoxLayout(broadcasts);
    button(broadcasts, broadcastRow, "m_pButtonTprUpdateTime", "Update &Time",
           "Broadcast Update Time", [&p] { p.ButtonTprUpdateTimeClick(); });
    requests->addStretch(1);

    // Picking an outstation calls the panel's address-change handler.
    comboBox(page, parameters, P::kAddress, "&OS Address:", "Select Outstation",
             [&p] { p.comboBoxOSAddressChange(); });
    timeoutControls(page, parameters, state, P::kTimeout, "&Message Timeout (secs):",
                    [&p] { p.m_pEditMessageTimeoutChange(); },
                    [&p] { p.m_pCheckBoxEnableTprOSTimeoutClick(); });
    checkBox(page, parameters, P::kDefault, "Default O&utstation Control",
             [&p] { p.CheckBoxDefaultClick(); });
    // The label's "&P" is the list's short-cut, not a character to show.
    QLabel* listLabel = label(page, parameters, P::kControlLabel, "Outstation Control &Parameters");
    // setBuddy takes the list that checkList returns, so the label's mnemonic moves focus to that
    // list.
    listLabel->setBuddy(
        checkList(page, parameters, P::kControlList, "Outstation Control Parameters"));
}

}  // namespace tabs
