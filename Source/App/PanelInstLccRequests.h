#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "App/PanelRequestSupport.h"

class MainWindowCore;

// The Instation-LCC tab: requests of the LCC link to the LCC, to a transponder behind it or to
// outstations behind a transponder, over the serial LAPB link ("0.0.0.0") or to the LCC's IP
// endpoint. GUI thread only.
class PanelInstLccRequests {
public:
    static constexpr std::string_view kAddress = "m_pComboBoxLccAddress";
    static constexpr panels::TimeoutControls kTimeout{
        "m_pEditLccMessageTimeout", "m_pUpDownLccMessageTimeout", "m_pCheckBoxEnableInstLccTimeout"};
    // The serial LCC link's endpoint text.
    static constexpr std::string_view kLapbEndpoint = "0.0.0.0";

    explicit PanelInstLccRequests(MainWindowCore& core);

    void initialise();

    void m_pButtonInsLCCPollClick();
    void m_pButtonInsDevicePollClick();
    void m_pButtonInsRequestFaultReportClick();
    void m_pButtonInsResetClick();
    void m_pButtonInsStationStatusRequestClick();
    void m_pButtonInsSiteDataClick();
    void m_pButtonInsRequestExtendedStatusDataClick();
    void m_pButtonInsDeviceSoftwareRequestClick();
    void m_pButtonInsDeviceDataClick();
    void m_pButtonInsControlOutstationsClick();
    void m_pButtonInsUpdateTimeClick();
    void m_pEditLccMessageTimeoutChange();
    void m_pCheckBoxEnableInstLccTimeoutClick();

    void enableInstationLccPanel(bool enabled);

private:
    // The device dialog's target: the LCC itself (the LCC-level flag) or a transponder.
    struct Target {
        std::uint8_t address = 0;
        std::uint8_t lccLevel = 0;
    };
    struct OutstationChoice {
        std::uint8_t transponder = 0;
        std::uint8_t outstation = 0;
        std::string endpoint;
    };
    OperatingMode dialogMode() const;
    std::optional<std::uint8_t> selectedLcc() const;
    // The request's endpoint: the selected LCC's in the IP mode (nothing without a selection),
    // else the serial link's.
    std::optional<std::string> endpoint() const;
    // The device dialog; nothing on Cancel.
    std::optional<Target> chooseTarget(std::uint8_t lcc);
    // Device dialog (transponders only), then the outstation dialog.
    std::optional<OutstationChoice> chooseOutstation(bool allowAll);
    template <typename Send>
    void sendToTarget(bool dialogFirst, Send send);

    MainWindowCore& m_core;
    std::int32_t m_shownTimeout = 0;
};
