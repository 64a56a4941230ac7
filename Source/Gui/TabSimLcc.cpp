/*
 * Lays out the LCC simulation page on a TabSimWidgets grid and binds each control to the simLcc
 * panel held by the core. Unlike the outstation pages, it has no continuous-alert list. Instead,
 * rows 2-5 hold reply, reset, fault, status, reject and mode buttons, and a framed Connection
 * group takes columns 0-1 of row 5. Two controls are made but disabled: the address list and the
 * Message Reject button.
 */
#include "Gui/TabSimLcc.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QPushButton>

#include "App/MainWindowCore.h"
#include "Gui/TabSimWidgets.h"

void buildTabSimLcc(QWidget* page, MainWindowCore& core, std::function<void()> after)
{
    auto* tab = new TabSimWidgets(page, core, std::move(after));
    PanelSimLcc& panel = core.panelSimLcc();
    // The single LCC: no change handler.
    QComboBox* lcc = tab->addressList(0, "m_pComboBoxLccSimAddress", "LCC &Address:",
                                      "Select LCC by Address", [] {});
    // Disabled, so the user cannot activate it, and the empty handler is never reached from this
    // list.
    lcc->setEnabled(false);
    // The timeout controls take columns 2-4 of row 0, and their enable box takes row 1.
    tab->timeout(0, "m_pEditLccTimeout", "m_pUpDownLccTimeout", "LCC Timeo&ut (secs):",
                 "m_pCheckBoxEnableLccSimTimeout",
                 [&panel] { panel.m_pEditMessageTimeoutChange(); });
    tab->button(2, 0, "m_pButtonLccSimDevModReply", "Device Software Repl&y",
                "Configure Outstation Device Modification Reply",
                [&panel] { panel.m_pButtonLccSimDevModReplyClick(); });
    tab->button(2, 1, "m_pButtonLccSimExtStatusReply", "E&xtended Status Data",
                "Configure and Send Outstation Extended Status Reply",
                [&panel] { panel.m_pButtonLccSimExtStatusReplyClick(); });
    tab->button(3, 0, "m_pButtonLccSimDraskAlert", "D&RASK Alert",
                "Configure and Send Outstation DRASK Alert",
                [&panel] { panel.m_pButtonLccSimDraskAlertClick(); });
    tab->button(3, 1, "m_pButtonLccSimTrafficData", "&Traffic Data",
                "Configure and Send Outstation Traffic Data",
                [&panel] { panel.m_pButtonLccSimTrafficDataClick(); });
    // Row 4 holds the two reset buttons under the alert and traffic buttons.
    tab->button(4, 0, "m_pButtonLccSimResetOs", "Reset &Outstation", "Reset Simulated Outstation",
                [&panel] { panel.m_pButtonLccSimResetOsClick(); });
    tab->button(4, 1, "m_pButtonLccSimResetTpr", "&Reset LCC/Transponder",
                "Reset LCC or Transponder", [&panel] { panel.m_pButtonLccSimResetTprClick(); });
    tab->button(2, 3, "m_pButtonLccSimFaultReport", "&Fault Re&port",
                "Create/Clear Transponder Fault Report",
                [&panel] { panel.m_pButtonLccSimFaultReportClick(); });
    tab->button(3, 3, "m_pButtonLccSimStationStatus", "&Station Status Data",
                "Configure Transponder Station Status Data",
                [&panel] { panel.m_pButtonLccSimStationStatusClick(); });
    // The reject button is made with its handler bound but left disabled, so clicks do nothing
    // until something enables it.
    QPushButton* reject = tab->button(4, 3, "m_pButtonLccSimMessageReject", "Message Re&ject",
                                      "Configure Transponder Message Reject",
                                      [&panel] { panel.m_pButtonMessageRejectClick(); });
    reject->setEnabled(false);
    // LCC Mode sits at row 5 column 3, on the same row as the Connection group.
    tab->button(5, 3, "m_pButtonLccMode", "LCC Mod&e", "Send LCC Mode",
                [&panel] { panel.m_pButtonLccModeClick(); });
    // The group is parented to the page and placed on row 5 across columns 0-1 of the page grid.
    auto* group = new QGroupBox(QStringLiteral(" Connection "), page);
    auto* groupLayout = new QGridLayout(group);
    tab->layout()->addWidget(group, 5, 0, 1, 2);
    // This overload puts the button into the group's own grid rather than the page grid, while
    // clicks still go through run.
    tab->button(groupLayout, 0, 0, "m_pButtonLccSimConnection", "&Disconnect", "&Disconnect",
                [&panel] { panel.m_pButtonLccSimConnectionClick(); });
}
