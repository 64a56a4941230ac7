/*
 * Builds the LCC-Transponder requests page. Request buttons are split over two columns, and the
 * right column ends in a framed update-time broadcast. A third column holds the transponder
 * address list and the timeout controls. Each control's lambda reaches the lccTprRequests panel by
 * reference, so that panel must outlive these widgets.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/PanelSet.h"
#include "Gui/TabBuilder.h"
#include "Gui/TabRequestPages.h"

namespace tabs {

void buildLccTprRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state)
{
    using P = PanelLccTprRequests;
    P& p = panels.lccTprRequests();
    const auto [left, right, parameters] = pageColumns<3>(page);

    button(page, left, "m_pButtonLccRequestExtendedStatusData", "Request Extended &Status Data",
           "Send Request Extended Status Data",
           [&p] { p.m_pButtonLccRequestExtendedStatusDataClick(); });
    button(page, left, "m_pButtonLccStationStatusRequest", "Station Stat&us Request",
           "Send Station Status Request", [&p] { p.m_pButtonLccStationStatusRequestClick(); });
    button(page, left, "m_pButtonLccSiteData", "S&ite Data", "Send Site Data",
           [&p] { p.m_pButtonLccSiteDataClick(); });
    button(page, left, "m_pButtonLccDeviceSoftwareRequest", "D&evice Software Request",
           "Send Device Software Request", [&p] { p.m_pButtonLccDeviceSoftwareRequestClick(); });
    // The stretch keeps the left buttons packed at the top of their column.
    left->addStretch(1);
    button(page, right, "m_pButtonLccDeviceData", "&Device Data", "Send Device Data",
           [&p] { p.m_pButtonLccDeviceDataClick(); });
    button(page, right, "m_pButtonLccReset", "&Reset", "Send Reset",
           [&p] { p.m_pButtonLccResetClick(); });
    button(page, right, "m_pButtonLccControlOutstations", "&Control Outstations",
           "Send Control Outstations", [&p] { p.m_pButtonLccControlOutstationsClick(); });
    button(page, right, "m_pButtonLccRequestFaultReport", "Request Fault Re&port",
           "Send Request Fault Report", [&p] { p.m_pButtonLccRequestFaultReportClick(); });
    // The broadcast sits in its own group, parented to the box, below the right-hand requests.
    QGroupBox* broadcasts = group(page, right, "", " Broadcasts ");
    auto* broadcastRow = new QVBoxLayout(broadcasts);
    button(broadcasts, broadcastRow, "m_pButtonLccUpdateTime", "Update &Time",
           "Broadcast Update Time", [&p] { p.m_pButtonLccUpdateTimeClick(); });
    right->addStretch(1);

    // Unlike the Instation-LCC address list, this one reports each change to the panel.
    comboBox(page, parameters, P::kAddress, "TPR Address:", "Select Transponder",
             [&p] { p.m_pComboBoxTprAddressChange(); });
    // The first lambda handles a change of the timeout value and the second a click on the enable
    // box.
    timeoutControls(page, parameters, state, P::kTimeout, "&Message Timeout (secs):",
                    [&p] { p.m_pEditTprMessageTimeoutChange(); },
                    [&p] { p.m_pCheckBoxEnableLccTprTimeoutClick(); });
    // The stretch keeps the address and timeout controls at the top of the third column.
    parameters->addStretch(1);
}

}  // namespace tabs
