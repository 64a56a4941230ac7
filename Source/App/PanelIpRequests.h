#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "App/PanelRequestSupport.h"

class MainWindowCore;

// The Instation-Outstation tab (IP OAL in IP OAL mode): each button sends one request to the IP
// outstation chosen in the endpoint list, with its endpoint text. GUI thread only.
class PanelIpRequests {
public:
    // The tab's caption, kept apart from the page, which the tab widget shows and hides.
    static constexpr std::string_view kPage = "m_pTabSheetInstOs.caption";
    static constexpr std::string_view kNames = "m_pComboBoxOSAddress_Ip";
    static constexpr std::string_view kEndpoints = "m_pComboBoxIpAddress";
    static constexpr std::string_view kDefault = "m_pCheckBoxIpDefault";
    static constexpr std::string_view kControlList = "m_pCheckListBoxIpOSCtrl";
    static constexpr std::string_view kControlLabel = "m_pLabelIpOSParam";
    static constexpr panels::TimeoutControls kTimeout{
        "m_pEditIpMessageTimeout", "m_pUpDownIpOSMessageTimeout", "m_pCheckBoxEnableInstOsTimeout"};

    explicit PanelIpRequests(MainWindowCore& core);

    void initialise();

    void m_pButtonIpDeviceDataClick();
    void m_pButtonIpDevModReqClick();
    void m_pButtonIpExtStatusReqClick();
    void m_pButtonIpOutstationControlClick();
    void m_pButtonIpDeviceDataResetClick();
    void m_pButtonIpUpdateTimeClick();
    void m_pCheckBoxIpDefaultClick();
    void m_pComboBoxOSAddress_IpChange();
    void m_pComboBoxIpAddressChange();
    void m_pEditIpMessageTimeoutChange();
    void m_pCheckBoxEnableInstOsTimeoutClick();

    void enableInstationOutstationPanel(bool enabled, bool ipOal);

private:
    struct Target {
        std::uint8_t address = 0;
        std::string endpoint;
    };
    // The entry selected in the endpoint list; the name list is set to it as well.
    std::optional<Target> selectedTarget();

    MainWindowCore& m_core;
    bool m_live = false;
};
