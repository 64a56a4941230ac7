#pragma once

#include "App/MainWindowPorts.h"
#include "App/PanelEngineersTerminal.h"
#include "App/PanelInstLccRequests.h"
#include "App/PanelIpRequests.h"
#include "App/PanelLccTprRequests.h"
#include "App/PanelOutstationRequests.h"
#include "App/WindowState.h"

class MainWindowCore;

// The command tabs' controllers behind the window's CommandPanels port: the request tabs, the
// Engineers Terminal tab and what the panels share (address lists, address filter, the IP
// simulation's connection button). The simulated-device tabs derive from this set and add
// theirs. Made after the window's logic, which it is then given to; GUI thread only.
class PanelSet : public CommandPanels {
public:
    explicit PanelSet(MainWindowCore& core);
    ~PanelSet() override;
    PanelSet(const PanelSet&) = delete;
    PanelSet& operator=(const PanelSet&) = delete;

    PanelOutstationRequests& outstationRequests() { return m_outstationRequests; }
    PanelLccTprRequests& lccTprRequests() { return m_lccTprRequests; }
    PanelInstLccRequests& instLccRequests() { return m_instLccRequests; }
    PanelIpRequests& ipRequests() { return m_ipRequests; }
    PanelEngineersTerminal& engineersTerminal() { return m_engineersTerminal; }

    void enableOutstationLinkPanel(bool enabled, bool oal) override;
    void enableTransponderLinkPanel(bool enabled) override;
    void enableInstationOutstationPanel(bool enabled, bool ipOal) override;
    void enableInstationLccPanel(bool enabled) override;
    bool fillIpOutstationAddresses(const Transponder& transponder) override;
    void applyAddressFilter() override;
    bool showIpSimConnectionState(bool enabled, bool disconnected) override;

protected:
    MainWindowCore& m_core;

private:
    PanelOutstationRequests m_outstationRequests;
    PanelLccTprRequests m_lccTprRequests;
    PanelInstLccRequests m_instLccRequests;
    PanelIpRequests m_ipRequests;
    PanelEngineersTerminal m_engineersTerminal;
    // The "Default O&utstation Control" boxes are also checked by the interface rules: the
    // control lists follow them whoever changed them.
    app::WindowState::ObserverId m_defaultObserver = 0;
};
