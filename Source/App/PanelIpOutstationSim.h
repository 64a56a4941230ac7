#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class DynamicOutstation;
class MainWindowCore;

// The Outstation-Instation tab of the IP outstation simulation: the simulated outstation of the
// selected endpoint, its TCP server station (connect, disconnect, reset) and its replies, each
// sent to that endpoint. GUI thread.
class PanelIpOutstationSim {
public:
    // Puts the tab's controls in their first state.
    explicit PanelIpOutstationSim(MainWindowCore& core);

    void m_pComboBoxIPOsSimAddressChange();
    void m_pEditIPOsSimTimeoutChange();
    void m_pButtonIPOsSimConnectionClick();
    void m_pButtonIPSimOsResetClick();
    void m_pButtonIPSimDevModReplyClick();
    void m_pButtonIPSimExtStatusReplyClick();
    void m_pButtonIPSimDraskAlertClick();
    void m_pButtonIPSimTrafficDataClick();
    void m_pCheckBoxIPDraskAlertsClick();
    void m_pCheckListBoxIPDraskAlertsClickCheck(std::size_t item);

private:
    struct Selected {
        std::uint8_t address = 0;
        std::string endpoint;
        DynamicOutstation* outstation = nullptr;
    };
    // The selected entry; false when the index is outside the address list.
    bool selected(Selected& entry) const;

    MainWindowCore& m_core;
};
