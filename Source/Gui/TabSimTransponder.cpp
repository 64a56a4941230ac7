/*
 * Lays out the transponder simulation page on a TabSimWidgets grid, with each control calling the
 * simTransponder panel from the core. The helper is a child of the page, and the after callback is
 * passed through to be run after each handler. Buttons take rows 2-4 in columns 0, 1 and 3, with
 * Disconnect alone at row 5 column 3. There is no continuous-alert list.
 */
#include "Gui/TabSimTransponder.h"

#include <QPushButton>

#include "App/MainWindowCore.h"
#include "Gui/TabSimWidgets.h"

void buildTabSimTransponder(QWidget* page, MainWindowCore& core, std::function<void()> after)
{
    auto* tab = new TabSimWidgets(page, core, std::move(after));
    PanelSimTransponder& panel = core.panelSimTransponder();
    // The address change handler passes true, as the outstation page does.
    tab->addressList(0, "m_pComboBoxTprSimAddress", "&TPR Address:",
                     "Select Simulated Transponder by Address",
                     [&panel] { panel.m_pComboBoxTprSimAddressChange(true); });
    // The timeout controls fill columns 2-4 of row 0, and their enable box takes row 1.
    tab->timeout(0, "m_pEditTprTimeout", "m_pUpDownTprTimeout", "&Transponder Timeout (secs):",
                 "m_pCheckBoxEnableTprSimTimeout",
                 [&panel] { panel.m_pEditMessageTimeoutChange(); });
    tab->button(2, 0, "m_pButtonTprDevModReply", "Device &Software Reply",
                "Configure Outstation Device Modification Reply",
                [&panel] { panel.m_pButtonTprDevModReplyClick(); });
    tab->button(2, 1, "m_pButtonTprExtStatusReply", "E&xtended Status Data",
                "Configure && Send Outstation Extended Status Reply",
                [&panel] { panel.m_pButtonTprExtStatusReplyClick(); });
    tab->button(3, 0, "m_pButtonTprDraskAlert", "&DRASK Alert",
                "Configure && Send Outstation DRASK Alert",
                [&panel] { panel.m_pButtonTprDraskAlertClick(); });
    tab->button(3, 1, "m_pButtonTprTrafficData", "&Traffic Data",
                "Configure && Send Outstation Traffic Data",
                [&panel] { panel.m_pButtonTprTrafficDataClick(); });
    // Reset Outstation and Message Reject have no & in their captions, so neither gets an Alt
    // short-cut.
    tab->button(4, 0, "m_pButtonResetOutstation", "Reset Outstation", "Reset Simulated Outstation",
                [&panel] { panel.m_pButtonResetOutstationClick(); });
    tab->button(2, 3, "m_pButtonTprReset", "&Reset Transponder", nullptr,
                [&panel] { panel.m_pButtonTprResetClick(); });
    tab->button(3, 3, "m_pButtonTprFaultReport", "&Fault Report",
                "Create/Clear Transponder Fault Report",
                [&panel] { panel.m_pButtonTprFaultReportClick(); });
    tab->button(4, 3, "m_pButtonTprStationStatus", "Station Stat&us Data",
                "Configure Transponder Station Status Data",
                [&panel] { panel.m_pButtonTprStationStatusClick(); });
    // Message Reject takes row 4 column 1. Its click handler is bound, but the button is left
    // disabled.
    QPushButton* reject = tab->button(4, 1, "m_pButtonMessageReject", "Message Reject",
                                      "Configure Transponder Message Reject",
                                      [&panel] { panel.m_pButtonMessageRejectClick(); });
    reject->setEnabled(false);
    // Disconnect sits alone on row 5, and its hint repeats the caption.
    tab->button(5, 3, "m_pButtonTprConnection", "&Disconnect", "&Disconnect",
                [&panel] { panel.m_pButtonTprConnectionClick(); });
}
