#pragma once

#include <cstdint>

class LCC;
class MainWindowCore;

// The LCC Simulation tab: the simulated LCC's station status, mode, faults and LAPB link, the
// reset of the LCC or of one simulated transponder, and the replies of a simulated outstation
// behind a simulated transponder. GUI thread.
class PanelSimLcc {
public:
    // Puts the tab's controls in their first state.
    explicit PanelSimLcc(MainWindowCore& core);

    void m_pButtonLccSimDevModReplyClick();
    void m_pButtonLccSimExtStatusReplyClick();
    void m_pButtonLccSimDraskAlertClick();
    void m_pButtonLccSimTrafficDataClick();
    void m_pButtonLccSimResetOsClick();
    void m_pButtonLccSimResetTprClick();
    void m_pButtonLccModeClick();
    void m_pButtonLccSimFaultReportClick();
    void m_pButtonLccSimStationStatusClick();
    void m_pButtonLccSimConnectionClick();
    void m_pButtonMessageRejectClick() {}
    // The "LCC Timeo&ut (secs):" edit: the router's message timeout.
    void m_pEditMessageTimeoutChange();

    void createLccFault();
    void clearLccFault();

    // How long Reset LCC waits for the link to go down, and between looks.
    static constexpr std::uint32_t kLinkDownWaitMs = 2000;
    static constexpr std::uint32_t kLinkDownPollMs = 20;

private:
    bool lccSelected() const;

    MainWindowCore& m_core;
};
