#pragma once

#include <cstddef>

class DynamicOutstation;
class MainWindowCore;

// The Outstation Simulation tab: the replies of the selected simulated outstation of the
// transponder chosen for the mode, sent on demand, its continuous alerts, its station on the
// link and the no-poll timeout. Handlers run on the GUI thread after the window state holds the
// user's change.
class PanelSimOutstation {
public:
    // Puts the tab's controls in their first state.
    explicit PanelSimOutstation(MainWindowCore& core);

    // userChange: a selection by the user refreshes the alert controls and the button.
    void m_pComboBoxOsSimAddressChange(bool userChange = true);
    void m_pButtonDevModReplyClick();
    void m_pButtonExtStatusReplyClick();
    void m_pButtonDraskAlertClick();
    void m_pButtonTrafficDataClick();
    void m_pCheckBoxDraskAlertsClick();
    void m_pCheckListBoxDraskAlertsClickCheck(std::size_t item);
    void m_pButtonOsConnectionClick();
    void m_pButtonOsSimResetClick();
    void m_pEditOsTimeoutChange();

    void showOutstationConnection(const DynamicOutstation& outstation);

private:
    DynamicOutstation* selectedOutstation() const;

    MainWindowCore& m_core;
};
