/*
 * Owns the five tab controllers and forwards the window's CommandPanels calls to them or to the
 * shared panel helpers. The constructor initialises each tab, registers a window-state observer so
 * the control lists follow a Default box whoever checks it, and then hands itself and the
 * address-filter rule to the core. The destructor undoes those three registrations.
 */
#include "App/PanelSet.h"

#include <mutex>

#include "App/MainWindowCore.h"
#include "App/PanelRequestSupport.h"

PanelSet::PanelSet(MainWindowCore& core)
    : m_core(core),
      m_outstationRequests(core),
      m_lccTprRequests(core),
      m_instLccRequests(core),
      m_ipRequests(core),
      m_engineersTerminal(core)
{
    m_outstationRequests.initialise();
    m_lccTprRequests.initialise();
    m_instLccRequests.initialise();
    m_ipRequests.initialise();
    m_engineersTerminal.initialise();
    m_defaultObserver = core.windowState().addObserver(
        [this](const std::string& name, app::PropertySet changed, app::ChangeOrigin) {
            // Only changes that include the checked property matter; text, enablement or other
            // changes to the same controls are ignored.
            if ((changed & app::kChecked) == 0)
                return;
            if (name == PanelOutstationRequests::kDefault)
                m_outstationRequests.CheckBoxDefaultClick();
            else if (name == PanelIpRequests::kDefault)
                m_ipRequests.m_pCheckBoxIpDefaultClick();
        });
    core.setCommandPanels(*this);
    // "&Filter on Address" follows the address list of the mode in force.
    core.setAddressFilterRule([&core] { panels::applyAddressFilter(core); });
}

PanelSet::~PanelSet()
{
    m_core.windowState().removeObserver(m_defaultObserver);
    // An empty rule replaces the lambda, which captures the core, before the set is destroyed.
    m_core.setAddressFilterRule({});
    m_core.clearCommandPanels();
}

void PanelSet::enableOutstationLinkPanel(bool enabled, bool oal)
{
    m_outstationRequests.enableOutstationLinkPanel(enabled, oal);
}

void PanelSet::enableTransponderLinkPanel(bool enabled)
{
    m_lccTprRequests.enableTransponderLinkPanel(enabled);
}

void PanelSet::enableInstationOutstationPanel(bool enabled, bool ipOal)
{
    m_ipRequests.enableInstationOutstationPanel(enabled, ipOal);
}

void PanelSet::enableInstationLccPanel(bool enabled)
{
    m_instLccRequests.enableInstationLccPanel(enabled);
}

bool PanelSet::fillIpOutstationAddresses(const Transponder& transponder)
{
    panels::fillIpOutstationAddresses(m_core, transponder);
    // Always reports success.
    return true;
}

void PanelSet::applyAddressFilter()
{
    panels::applyAddressFilter(m_core);
}

bool PanelSet::showIpSimConnectionState(bool enabled, bool disconnected)
{
    // Unlike the other forwarders, this one takes the core's UI lock before touching the window
    // state.
    std::lock_guard lock(m_core.uiLock());
    panels::showIpSimConnectionState(m_core.windowState(), enabled, disconnected);
    return true;
}
