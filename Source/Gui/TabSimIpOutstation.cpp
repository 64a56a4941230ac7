/*
 * Lays out the IP outstation simulation page on a grid through TabSimWidgets and binds every
 * control to the IP outstation panel held by the core. The helper is parented to the page, so the
 * page owns it and the raw pointer need not be kept. The after callback is handed to the helper,
 * which runs it after each handler.
 */
#include "Gui/TabSimIpOutstation.h"

#include "App/MainWindowCore.h"
#include "Gui/TabSimWidgets.h"

void buildTabSimIpOutstation(QWidget* page, MainWindowCore& core, std::function<void()> after)
{
    auto* tab = new TabSimWidgets(page, core, std::move(after));
    PanelIpOutstationSim& panel = core.panelIpOutstationSim();
    // Row 0 holds the address list in columns 0-1 and the timeout controls in columns 2-4, with
    // the enable box on row 1; buttons then fill rows 2-3.
    tab->addressList(0, "m_pComboBoxIPOsSimAddress", "&OS Address:",
                     "Select Simulated Outstation by Address",
                     [&panel] { panel.m_pComboBoxIPOsSimAddressChange(); });
    tab->timeout(0, "m_pEditIPOsSimTimeout", "m_pUpDownIpOSSimMessageTimeout",
                 "O&utstation Timeout (secs):", "m_pCheckBoxEnableIpOsSimTimeout",
                 [&panel] { panel.m_pEditIPOsSimTimeoutChange(); });
    tab->button(2, 0, "m_pButtonIPSimDevModReply", "Device &Modification Reply", nullptr,
                [&panel] { panel.m_pButtonIPSimDevModReplyClick(); });
    tab->button(2, 1, "m_pButtonIPSimExtStatusReply", "&Extended Status Reply", nullptr,
                [&panel] { panel.m_pButtonIPSimExtStatusReplyClick(); });
    tab->button(3, 0, "m_pButtonIPSimDraskAlert", "D&RASK Alert", "Configure && Send DRASK Alert",
                [&panel] { panel.m_pButtonIPSimDraskAlertClick(); });
    tab->button(3, 1, "m_pButtonIPSimTrafficData", "&Traffic Data", nullptr,
                [&panel] { panel.m_pButtonIPSimTrafficDataClick(); });
    // Reset and Disconnect share column 3, under the timeout edit.
    tab->button(2, 3, "m_pButtonIPSimOsReset", "&Reset Outstation", nullptr,
                [&panel] { panel.m_pButtonIPSimOsResetClick(); });
    tab->button(3, 3, "m_pButtonIPOsSimConnection", "&Disconnect", "Disconnect Outstation",
                [&panel] { panel.m_pButtonIPOsSimConnectionClick(); });
    // Starting at row 4, the alerts take rows 4 to 6, below every button.
    tab->continuousAlerts(
        4, "m_pCheckBoxIPDraskAlerts", "m_pCheckListBoxIPDraskAlerts", "m_pLabelIPDraskAlerts",
        [&panel] { panel.m_pCheckBoxIPDraskAlertsClick(); },
        [&panel](std::size_t item) { panel.m_pCheckListBoxIPDraskAlertsClickCheck(item); });
}
