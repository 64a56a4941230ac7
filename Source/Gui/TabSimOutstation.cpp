/*
 * Lays out the outstation simulation page on a TabSimWidgets grid, binding each control to the
 * simOutstation panel held by the core. The helper is a child of the page, which owns it, and the
 * after callback is passed on to be run after each handler. Row 0 carries the address and timeout
 * controls, buttons fill rows 2-3, and the continuous-alert controls start at row 4.
 */
#include "Gui/TabSimOutstation.h"

#include "App/MainWindowCore.h"
#include "Gui/TabSimWidgets.h"

void buildTabSimOutstation(QWidget* page, MainWindowCore& core, std::function<void()> after)
{
    auto* tab = new TabSimWidgets(page, core, std::move(after));
    PanelSimOutstation& panel = core.panelSimOutstation();
    // The change handler passes true to the panel method, as the transponder page does.
    tab->addressList(0, "m_pComboBoxOsSimAddress", "&OS Address:",
                     "Select Simulated Outstation by Address",
                     [&panel] { panel.m_pComboBoxOsSimAddressChange(true); });
    tab->timeout(0, "m_pEditOsTimeout", "m_pUpDownOsTimeout", "O&utstation Timeout (secs):",
                 "m_pCheckBoxEnableOsSimTimeout", [&panel] { panel.m_pEditOsTimeoutChange(); });
    tab->button(2, 0, "m_pButtonDevModReply", "Device &Modification Reply",
                "Configure Device Modification Reply",
                [&panel] { panel.m_pButtonDevModReplyClick(); });
    tab->button(2, 1, "m_pButtonExtStatusReply", "&Extended Status Reply",
                "Configure and Send Extended Status Reply",
                [&panel] { panel.m_pButtonExtStatusReplyClick(); });
    tab->button(3, 0, "m_pButtonDraskAlert", "D&RASK Alert", "Configure && Send DRASK Alert",
                [&panel] { panel.m_pButtonDraskAlertClick(); });
    tab->button(3, 1, "m_pButtonTrafficData", "&Traffic Data", "Configure && Send Traffic Data ",
                [&panel] { panel.m_pButtonTrafficDataClick(); });
    // Reset and Disconnect stack in column 3, under the timeout edit.
    tab->button(2, 3, "m_pButtonOsSimReset", "&Reset Outstation", "Reset Simulated Outstation",
                [&panel] { panel.m_pButtonOsSimResetClick(); });
    tab->button(3, 3, "m_pButtonOsConnection", "&Disconnect", "Disconnect Outstation",
                [&panel] { panel.m_pButtonOsConnectionClick(); });
    // The alerts take rows 4 to 6, so they must start below the last button row.
    tab->continuousAlerts(
        4, "m_pCheckBoxDraskAlerts", "m_pCheckListBoxDraskAlerts", "m_pLabelDraskAlerts",
        [&panel] { panel.m_pCheckBoxDraskAlertsClick(); },
        [&panel](std::size_t item) { panel.m_pCheckListBoxDraskAlertsClickCheck(item); });
}
