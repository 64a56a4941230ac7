// Names of the LCC, the transponders and the outstations, and the title lines of the information
// view. The LCC is named by its electronic address first, the others by their geographic address
// first.

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/StationTexts.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Utility/TextHelpers.h"

namespace {

// Fills any device or geographic part whose configured outstation cannot be found, so a line is
// still built.
const char* const kUndefined = "[UNDEFINED]";

// The modes in which an outstation's device part is its configured IP address. IpOal is left out
// because its lines use the OAL address instead.
bool addressesOutstationByIp(OperatingMode mode)
{
    return mode == OperatingMode::InstationOutstation || mode == OperatingMode::InstationLccIp ||
           mode == OperatingMode::OutstationSimulationIp || mode == OperatingMode::IpMonitor;
}

}  // namespace

// ---- LCC.

std::string LCC::getName() const
{
    // Read under the device lock so both parts come from one state. The LCC puts its electronic
    // address first, then its geographic one.
    Lock lock(m_lock);
    return m_electronicAddress.toString() + " " + m_geographicAddress;
}

std::string LCC::getControlOfficeName() const
{
    Lock lock(m_lock);
    return m_controlOfficeAddress.toString();
}

std::string LCC::getConnectionText(OperatingMode mode) const
{
    Lock lock(m_lock);
    // The device part always names the LCC byte in hex; only InstationLccIp mode adds "; ip:port"
    // from the configured address and port.
    std::string device = "LCC " + byteToHex(m_electronicAddress.getLcc());
    if (mode == OperatingMode::InstationLccIp) {
        device += "; " + m_lccIpAddress + ":" + intToString(m_lccPort);
    }
    // The flags are copied into a ConnectionState while the lock is held, so connectionLine
    // formats one consistent snapshot.
    stationtexts::ConnectionState state;
    state.versionKnown = m_stationStatusReceived;
    state.softwareModification = m_stationStatus.getSoftwareModification();
    state.connected = m_connected;
    state.responding = m_responding;
    state.lastReceived = m_lastReceived;
    return stationtexts::connectionLine(device, m_geographicAddress, state, mode);
}

// ---- Transponder.

std::string Transponder::getName() const
{
    Lock lock(m_lock);
    // The reverse of the LCC: geographic address first, then the electronic address.
    return m_geographicAddress + " " + m_electronicAddress.toString();
}

std::string Transponder::getConnectionText(OperatingMode mode) const
{
    // The host look-up may be slow the first time: never under the lock.
    const bool byHost = stationtexts::addressesTransponderByHost(mode);
    const std::string host = byHost ? stationtexts::LocalHostAddress::process().get() : "";
    Lock lock(m_lock);
    // In host modes the device part is the local host address, otherwise the transponder byte in
    // octal, e.g. "TPR 17" for byte 15.
    const std::string device =
        "TPR " + (byHost ? host : byteToOctal(m_electronicAddress.getTransponder()));
    stationtexts::ConnectionState state;
    state.versionKnown = m_stationStatusReceived;
    state.softwareModification = m_stationStatus.getSoftwareModification();
    state.connected = m_connected;
    state.responding = m_responding;
    state.lastReceived = m_lastReceived;
    return stationtexts::connectionLine(device, m_geographicAddress, state, mode);
}

// ---- DynamicOutstation. The configured counterpart changes only while a configuration loads.

std::string DynamicOutstation::getName() const
{
    // Looked up without any lock. With no transponder or no configured counterpart, the name falls
    // back to the octal address, e.g. "12 [UNDEFINED]" for address 10.
    const StaticOutstation* configured =
        m_transponder ? m_transponder->getStaticOutstation(m_address) : nullptr;
    if (!configured) {
        return byteToOctal(m_address) + " " + kUndefined;
    }
    return configured->getGeographicAddress() + " " + configured->getElectronicAddress().toString();
}

std::string DynamicOutstation::getInfoText() const
{
    // Both addresses in octal, e.g. "TPR 3 / OS 12" for transponder 3 and outstation 10.
    return "TPR " + byteToOctal(getTransponderAddress()) + " / OS " + byteToOctal(m_address);
}

std::string DynamicOutstation::getConnectionText(OperatingMode mode) const
{
    const StaticOutstation* configured =
        m_transponder ? m_transponder->getStaticOutstation(m_address) : nullptr;
    std::string device = "OS ";
    // The device part depends on the mode: the configured IP address in the IP modes, the OAL
    // address in IpOal, and the octal address otherwise. A missing counterpart gives "[UNDEFINED]"
    // only in the first two cases.
    if (addressesOutstationByIp(mode)) {
        device += configured ? configured->getIpAddress() : kUndefined;
    } else if (mode == OperatingMode::IpOal) {
        device += configured ? configured->getOalAddress() : kUndefined;
    } else {
        device += byteToOctal(m_address);
    }
    // The configured parts are gathered before the lock, which covers only the run-time flags read
    // below.
    const std::string geographic = configured ? configured->getGeographicAddress() : kUndefined;
    Lock lock(m_lock);
    stationtexts::ConnectionState state;
    // An outstation's version comes from its own device modification data rather than from a
    // station status.
    state.versionKnown = m_deviceModificationKnown;
    state.softwareModification = m_softwareModification;
    state.connected = m_connected;
    state.responding = m_responding;
    state.lastReceived = m_lastReceived;
    return stationtexts::connectionLine(device, geographic, state, mode);
}
