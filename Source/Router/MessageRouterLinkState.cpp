/*
 * Routes link-layer connection changes, application-layer responding changes and unsolicited
 * frames to the part of the station model that the current mode treats as the far end. That far
 * end is an outstation under the configured transponder, a transponder by its own address, or the
 * LCC itself. Each public entry switches on getMode and ignores modes it does not list. A
 * responding change takes two steps: the model-side setter returns either the address to report or
 * -1, and only a non-negative result reaches the script's deviceNotResponding hook. Model lookups
 * go through m_lcc and stop quietly when it, or the wanted node, is absent.
 */
#include "Router/MessageRouter.h"

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/Logger.h"
#include "Router/ScriptHooks.h"
#include "Utility/TextHelpers.h"

// Connected is the link layer's word, responding the application layer's; both are kept by the
// station model, which tells the window.

void MessageRouter::setConnected(std::uint8_t address, bool up)
{
    // Serial outstation modes address an outstation under the current transponder. The
    // LCC-to-transponder mode addresses a transponder by its own address, and the two instation
    // LCC modes address the LCC.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        setOutstationConnected(address, up);
        break;
    case OperatingMode::LccTransponder:
        setTransponderConnected(address, up);
        break;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        setLccConnected(address, up);
        break;
    default:
        break;
    }
}

void MessageRouter::setIpConnected(const std::string& endpoint, bool connected)
{
    // IP outstation links are keyed by endpoint. For the LCC over IP the endpoint is dropped and
    // the LCC's single connected flag is set.
    switch (getMode()) {
    case OperatingMode::InstationOutstation:
    case OperatingMode::OutstationSimulationIp:
    case OperatingMode::IpOal:
        setIpOutstationConnected(endpoint, connected);
        break;
    case OperatingMode::InstationLccIp:
        setLccConnected(0, connected);
        break;
    default:
        break;
    }
}

void MessageRouter::setResponding(std::uint8_t address, bool responding)
{
    // notify is either -1, meaning there is nothing to report, or the byte address of a device
    // that has stopped responding; the cast back to a byte relies on that range.
    const int notify = setRespondingInModel(address, responding);
    if (notify < 0)
        return;
    // Without a running script the model is still updated, but nobody is notified.
    if (ScriptHooks* processor = getProcessor())
        processor->deviceNotResponding(static_cast<std::uint8_t>(notify));
}

// Unlike setConnected, this also covers the IP outstation modes, which here are keyed by address
// rather than endpoint. Unlisted modes return -1, so setResponding does nothing for them.
int MessageRouter::setRespondingInModel(std::uint8_t address, bool responding)
{
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::Oal:
        return setOutstationResponding(address, responding);
    case OperatingMode::LccTransponder:
        return setTransponderResponding(address, responding);
    case OperatingMode::InstationOutstation:
    case OperatingMode::OutstationSimulationIp:
    case OperatingMode::IpOal:
        return setIpOutstationResponding(address, responding);
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        return setLccResponding(address, responding);
    default:
        return -1;
    }
}

// ---- Connected forms ----

void MessageRouter::setOutstationConnected(std::uint8_t address, bool connected)
{
    if (m_lcc == nullptr)
        return;
    if (Transponder* transponder = m_lcc->getTransponder(getTransponderAddress()))
        if (DynamicOutstation* outstation = transponder->getOutstation(address))
            outstation->setConnected(connected);
}

void MessageRouter::setTransponderConnected(std::uint8_t address, bool connected)
{
    if (m_lcc == nullptr)
        return;
    if (Transponder* transponder = m_lcc->getTransponder(address))
        transponder->setConnected(connected);
}

void MessageRouter::setIpOutstationConnected(const std::string& ipAddress, bool connected)
{
    if (m_lcc == nullptr)
        return;
    // Of the connected forms, only this one takes the table lock, and it holds it around the
    // endpoint lookup and the update.
    std::lock_guard lock(m_tableLock);
    if (Transponder* transponder = m_lcc->getTransponder(getTransponderAddress()))
        if (DynamicOutstation* outstation = transponder->getOutstationByIpAddress(ipAddress))
            outstation->setConnected(connected);
}

// The address is ignored because the model holds a single LCC.
void MessageRouter::setLccConnected(std::uint8_t, bool connected)
{
    if (m_lcc != nullptr)
        m_lcc->setConnected(connected);
}

// ---- Responding forms ----

int MessageRouter::setOutstationResponding(std::uint8_t address, bool responding)
{
    if (m_lcc == nullptr)
        return -1;
    Transponder* transponder = m_lcc->getTransponder(getTransponderAddress());
    if (transponder == nullptr)
        return -1;
    if (DynamicOutstation* outstation = transponder->getOutstation(address))
        outstation->setResponding(responding);
    // Example: address 5 going silent returns 5, so the script hears of it even when no dynamic
    // outstation 5 exists; the same address coming back returns -1. A missing transponder returns
    // -1 earlier.
    return responding ? -1 : address;
}

int MessageRouter::setIpOutstationResponding(std::uint8_t address, bool responding)
{
    if (m_lcc == nullptr)
        return -1;
    Transponder* transponder = m_lcc->getTransponder(getTransponderAddress());
    if (transponder == nullptr)
        return -1;
    // The address is first resolved through the configuration. The configured address, not the
    // argument, is then used for the model lookup and returned for the script.
    StaticOutstation* configured = transponder->getStaticOutstation(address);
    if (configured == nullptr)
        return -1;
    const std::uint8_t own = configured->getAddress();
    if (DynamicOutstation* outstation = transponder->getOutstation(own))
        outstation->setResponding(responding);
    return responding ? -1 : own;
}

int MessageRouter::setTransponderResponding(std::uint8_t address, bool responding)
{
    if (m_lcc != nullptr)
        if (Transponder* transponder = m_lcc->getTransponder(address))
            transponder->setResponding(responding);
    // A running script stops whether or not the transponder is configured.
    return responding ? -1 : address;
}

int MessageRouter::setLccResponding(std::uint8_t, bool responding)
{
    if (m_lcc != nullptr)
        m_lcc->setResponding(responding);
    // Always returns -1, so a change in the LCC's responding state never reaches the script.
    return -1;
}

// ---- Unsolicited frames ----

void MessageRouter::reportUnsolicitedFrame(const ByteSequence& frameBytes)
{
    // Only the two serial master modes and OAL report unsolicited frames; any other mode drops
    // them without a log entry.
    switch (getMode()) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::LccTransponder:
    case OperatingMode::Oal:
        break;
    default:
        return;
    }
    // A frame without even an address byte names no device.
    if (frameBytes.empty())
        return;
    // The first byte is taken as the sender's address and shown in octal, like other serial device
    // names.
    const std::string device = byteToOctal(frameBytes[0]);
    m_logger.logSystem("UNSOLICTED FRAME FROM DEVICE " + device,
                       "An HDLC frame was received unsolicited from device " + device +
                           "!\r\n\r\n" + bytesToHex(frameBytes));
}
