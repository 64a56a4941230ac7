/*
 * Builds the Instation-LCC requests page: request buttons split over two columns, an update-time
 * broadcast framed in its own group, and a third column holding the LCC address list and the
 * message timeout controls. Every button and both timeout handlers call into the instLccRequests
 * panel, which is captured by reference, so that panel must live as long as the page's widgets.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/PanelSet.h"
#include "Gui/TabBuilder.h"
#include "Gui/TabRequestPages.h"

namespace tabs {

void buildInstLccRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state)
{
    using P = PanelInstLccRequests;
    P& p = panels.instLccRequests();
    // pageColumns<3> yields three column layouts. The const applies only to the pointers, so
    // widgets can still be added through them below.
    const auto [left, right, parameters] = pageColumns<3>(page);

    button(page, left, "m_pButtonInsRequestExtendedStatusData", "Request E&xtended Status Data",
           "Send Request Extended Status Data",
           [&p] { p.m_pButtonInsRequestExtendedStatusDataClick(); });
    button(page, left, "m_pButtonInsStationStatusRequest", "&Station Status Request",
           "Send Station Status Request", [&p] { p.m_pButtonInsStationStatusRequestClick(); });
    button(page, left, "m_pButtonInsSiteData", "S&ite Data", "Send Site Data",
           [&p] { p.m_pButtonInsSiteDataClick(); });
    button(page, left, "m_pButtonInsDeviceSoftwareRequest", "D&evice Software Request",
           "Send Device Software Request", [&p] { p.m_pButtonInsDeviceSoftwareRequestClick(); });
    button(page, left, "m_pButtonInsDeviceData", "&Device Data", "Send Device Data",
           [&p] { p.m_pButtonInsDeviceDataClick(); });
    button(page, left, "m_pButtonInsReset", "&Reset", "Send Reset",
           [&p] { p.m_pButtonInsResetClick(); });
    // Each column ends in a stretch, so its buttons stay at the top instead of spreading over the
    // page height.
    left->addStretch(1);
    button(page, right, "m_pButtonInsControlOutstations", "&Control Outstations",
           "Send Control Outstations", [&p] { p.m_pButtonInsControlOutstationsClick(); });
    button(page, right, "m_pButtonInsRequestFaultReport", "Re&quest Fault Report",
           "Send Request Fault Report", [&p] { p.m_pButtonInsRequestFaultReportClick(); });
    button(page, right, "m_pButtonInsDevicePoll", "Device P&oll", "Send Device Poll",
           [&p] { p.m_pButtonInsDevicePollClick(); });
    button(page, right, "m_pButtonInsLCCPoll", "LCC &Poll", "Send LCC Poll",
           [&p] { p.m_pButtonInsLCCPollClick(); });
    // The broadcast button goes into the group's own vertical layout and is parented to the box,
    // so it sits framed beneath the right-hand requests.
    QGroupBox* broadcasts = group(page, right, "", " Broadcasts ");
    auto* broadcastRow = new QVBoxLayout(broadcasts);
    button(broadcasts, broadcastRow, "m_pButtonInsUpdateTime", "Update &Time",
           "Broadcast Update Time", [&p] { p.m_pButtonInsUpdateTimeClick(); });
    right->addStretch(1);

    // Unlike the address lists on the other request tabs, this one passes nullptr where they pass
    // a change handler.
    comboBox(page, parameters, P::kAddress, "LCC &Address:", "Select LCC", nullptr);
    // Two lambdas follow the label: the first goes to the timeout edit's change and the second to
    // the enable check box's click. Other tabs keep the same order.
    timeoutControls(page, parameters, state, P::kTimeout, "Message Timeo&ut (secs):",
                    [&p] { p.m_pEditLccMessageTimeoutChange(); },
                    [&p] { p.m_pCheckBoxEnableInstLccTimeoutClick(); });
    parameters->addStretch(1);
}

}  // namespace tabs
