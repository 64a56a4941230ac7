#pragma once

#include <optional>
#include <string_view>

#include "App/PanelRequestSupport.h"

class MainWindowCore;
class Transponder;

// The LCC-Transponder tab: requests of the transponder link to the transponder chosen in the
// address list; those about outstations ask for the outstation first. GUI thread only.
class PanelLccTprRequests {
public:
    static constexpr std::string_view kAddress = "m_pComboBoxTprAddress";
    static constexpr panels::TimeoutControls kTimeout{
        "m_pEditTprMessageTimeout", "m_pUpDownTprMessageTimeout", "m_pCheckBoxEnableLccTprTimeout"};

    explicit PanelLccTprRequests(MainWindowCore& core);

    void initialise();

    void m_pButtonLccDeviceSoftwareRequestClick();
    void m_pButtonLccRequestExtendedStatusDataClick();
    void m_pButtonLccDeviceDataClick();
    void m_pButtonLccControlOutstationsClick();
    void m_pButtonLccSiteDataClick();
    void m_pButtonLccResetClick();
    void m_pButtonLccRequestFaultReportClick();
    void m_pButtonLccStationStatusRequestClick();
    void m_pButtonLccUpdateTimeClick();
    void m_pComboBoxTprAddressChange();
    void m_pEditTprMessageTimeoutChange();
    void m_pCheckBoxEnableLccTprTimeoutClick();

    void enableTransponderLinkPanel(bool enabled);

private:
    // The selected transponder and, after the outstation dialog, the outstation (255: all).
    struct Choice {
        std::uint8_t transponder = 0;
        std::uint8_t outstation = 0;
    };
    std::optional<Choice> chooseOutstation(bool allowAll);

    MainWindowCore& m_core;
    std::int32_t m_shownTimeout = 0;
};
