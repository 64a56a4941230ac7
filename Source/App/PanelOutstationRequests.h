#pragma once

#include <string_view>

#include "App/PanelRequestSupport.h"

class MainWindowCore;

// The Transponder-Outstation tab (OAL in OAL mode): each button sends one request of the
// outstation link to the outstation chosen in the address list. GUI thread only.
class PanelOutstationRequests {
public:
    // The tab's caption, kept apart from the page, which the tab widget shows and hides.
    static constexpr std::string_view kPage = "m_pTabSheetTpr.caption";
    static constexpr std::string_view kAddress = "m_pComboBoxOSAddress";
    static constexpr std::string_view kDefault = "m_pCheckBoxDefault";
    static constexpr std::string_view kControlList = "m_pCheckListBoxTprOSCtrl";
    static constexpr std::string_view kControlLabel = "m_pLabelOSParam";
    static constexpr panels::TimeoutControls kTimeout{
        "m_pEditMessageTimeout", "m_pUpDownOSMessageTimeout", "m_pCheckBoxEnableTprOSTimeout"};

    explicit PanelOutstationRequests(MainWindowCore& core);

    // The controls as the form makes them.
    void initialise();

    void ButtonTprDeviceDataClick();
    void ButtonTprDeviceModClick();
    void ButtonTprStatusRequestClick();
    void ButtonTprOutstationControlClick();
    void ButtonDeviceDataResetClick();
    void ButtonTprUpdateTimeClick();
    void comboBoxOSAddressChange();
    void CheckBoxDefaultClick();
    void m_pEditMessageTimeoutChange();
    void m_pCheckBoxEnableTprOSTimeoutClick();

    void enableOutstationLinkPanel(bool enabled, bool oal);

private:
    MainWindowCore& m_core;
    bool m_live = false;
    std::int32_t m_shownTimeout = 0;
};
