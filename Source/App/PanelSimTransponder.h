#pragma once

class MainWindowCore;
class Transponder;

// The Transponder Simulation tab: the selected transponder's station status, faults, station on
// the link and reset; the replies of one of its simulated outstations, chosen in the outstation
// dialog and usable only while connected and responding. GUI thread.
class PanelSimTransponder {
public:
    // Puts the tab's controls in their first state.
    explicit PanelSimTransponder(MainWindowCore& core);

    void m_pComboBoxTprSimAddressChange(bool userChange = true);
    void m_pButtonTprConnectionClick();
    void m_pButtonTprStationStatusClick();
    void m_pButtonTprResetClick();
    void m_pButtonTprFaultReportClick();
    void m_pButtonMessageRejectClick() {}
    void m_pButtonTprDevModReplyClick();
    void m_pButtonTprExtStatusReplyClick();
    void m_pButtonTprDraskAlertClick();
    void m_pButtonTprTrafficDataClick();
    void m_pButtonResetOutstationClick();
    // The "&Transponder Timeout (secs):" edit: the router's message timeout.
    void m_pEditMessageTimeoutChange();

    void createTransponderFault(Transponder& transponder);
    void clearTransponderFault(Transponder& transponder);
    void showTransponderConnection(const Transponder& transponder);

private:
    Transponder* selectedTransponder() const;

    MainWindowCore& m_core;
};
