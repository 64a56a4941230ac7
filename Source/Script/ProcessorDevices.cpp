// The script's devices: which exist in the run's MODE, their IP endpoints, their connections,
// and the transponder and outstation addresses of SETTPR and SETOS.

#include "MultiThread/Lock.h"
#include "Protocol/StationModelLookup.h"
#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptException.h"
#include "Script/ScriptPorts.h"
#include "Utility/TextHelpers.h"

namespace {

// MODE numbers compared with getMode(). In a mode not named here, deviceExists and isConnected
// answer 0, so changeConnection throws for every address.
constexpr std::int32_t kModeTpros = 1;
constexpr std::int32_t kModeLccTpr = 2;
constexpr std::int32_t kModeOsTpr = 3;
constexpr std::int32_t kModeTprLcc = 4;
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeIpInstationLcc = 8;
constexpr std::int32_t kModeOutstation = 9;
constexpr std::int32_t kModeEngineersTerminal = 12;

// The single-address wait starts its endpoint as this text, and it does not check whether
// findDeviceIpAddress found an address.
const char* const kNoEndpoint = "0.0.0.0";

// Only the low byte is formatted, so 256 prints the same as 0.
std::string octal(std::int32_t address)
{
    return byteToOctal(static_cast<std::uint8_t>(address & 0xFF));
}

// deviceEndpoint and changeConnection both use this, so a missing device gets the same message
// from each.
[[noreturn]] void throwNoDevice(std::int32_t address)
{
    throw RuntimeException("Device " + octal(address) + " does not exist");
}

}  // namespace

// Answers 1 or 0 from the station set that serves the current mode: polled stations, simulated
// stations, or an IP station list after the address is mapped to its endpoint.
std::int32_t Processor::deviceExists(std::int32_t address)
{
    // The range is checked before the byte cast, which would otherwise wrap 257 to 1.
    if (address < 0 || address > 255)
        return 0;
    const auto device = static_cast<std::uint8_t>(address);
    switch (getMode()) {
    case kModeTpros:
    case kModeLccTpr:
        return m_pollingStations.isPolled(device) ? 1 : 0;
    case kModeOsTpr:
    case kModeTprLcc:
        return m_simulatedStations.isActive(device) ? 1 : 0;
    case kModeInstation:
    case kModeIpInstationLcc: {
        std::string endpoint;
        // An address with no endpoint gives 0 without asking the station list.
        return findDeviceIpAddress(device, endpoint) && m_ipStations.hasInstationStation(endpoint)
                   ? 1
                   : 0;
    }
    case kModeOutstation: {
        std::string endpoint;
        return findDeviceIpAddress(device, endpoint) && m_ipStations.hasOutstationStation(endpoint)
                   ? 1
                   : 0;
    }
    default:
        return 0;
    }
}

// Without the configuration the argument is ignored. With it, only the low byte is looked up, so
// 0x101 asks for transponder 1.
std::int32_t Processor::transponderExists(std::int32_t address)
{
    if (!usesConfiguration())
        return getTransponderAddress() != 0 ? 1 : 0;
    return m_configuration.findTransponder(static_cast<std::uint8_t>(address & 0xFF)) != nullptr
               ? 1
               : 0;
}

// The transponder must be configured and must hold a static outstation at the SETOS address. An
// unset SETOS address is looked up as 0.
std::int32_t Processor::outstationExists(std::int32_t address)
{
    // The configuration is asked also under NOCONFIG.
    const TransponderLookup* transponder =
        m_configuration.findTransponder(static_cast<std::uint8_t>(address & 0xFF));
    if (transponder == nullptr)
        return 0;
    return transponder->findStaticOutstation(getOutstationAddress()) != nullptr ? 1 : 0;
}

void Processor::setTransponderAddress(std::int32_t address)
{
    m_transponderAddress.store(address);
    m_transponderAddressSet.store(true);
}

// The value is stored before the flag, and getOutstationAddress loads the flag first. The whole
// value is kept and is masked only when read.
void Processor::setOutstationAddress(std::int32_t address)
{
    m_outstationAddress.store(address);
    m_outstationAddressSet.store(true);
}

// Forwards to the const overload through a const view of this object.
std::uint8_t Processor::getTransponderAddress()
{
    return static_cast<const Processor&>(*this).getTransponderAddress();
}

std::uint8_t Processor::getOutstationAddress() const
{
    return m_outstationAddressSet.load()
               ? static_cast<std::uint8_t>(m_outstationAddress.load() & 0xFF)
               : 0;
}

// Throws when the device does not exist and returns false when it has no endpoint. Otherwise it
// fills parts[0..3] with the address parts and parts[4] with the port, and throws when the text
// does not split.
bool Processor::deviceEndpoint(std::int32_t address, std::string& endpoint,
                               std::int32_t (&parts)[5])
{
    if (!deviceExists(address))
        throwNoDevice(address);
    if (!findDeviceIpAddress(static_cast<std::uint8_t>(address), endpoint))
        return false;
    if (!splitEndpoint(endpoint, parts[0], parts[1], parts[2], parts[3], parts[4]))
        throw RuntimeException("Device " + octal(address) + " has an invalid IP address");
    return true;
}

// The device check runs first, so an invalid part throws only for a device that has an endpoint.
// part 1 returns parts[0].
std::int32_t Processor::getIpAddressPart(std::int32_t address, std::int32_t part)
{
    std::string endpoint;
    std::int32_t parts[5] = {};
    if (!deviceEndpoint(address, endpoint, parts))
        return -1;
    if (part < 1 || part > 4)
        throw RuntimeException("A valid IP address only has four different parts");
    return parts[part - 1];
}

std::int32_t Processor::getPort(std::int32_t address)
{
    std::string endpoint;
    std::int32_t parts[5] = {};
    if (!deviceEndpoint(address, endpoint, parts))
        return -1;
    return parts[4];
}

// Unlike deviceExists, this does not require the endpoint to be on a station list and asks only
// for its connected state.
std::int32_t Processor::isConnected(std::int32_t address)
{
    if (address < 0 || address > 255)
        return 0;
    const std::int32_t mode = getMode();
    if (mode != kModeInstation && mode != kModeIpInstationLcc && mode != kModeOutstation)
        return 0;
    std::string endpoint;
    if (!findDeviceIpAddress(static_cast<std::uint8_t>(address), endpoint))
        return 0;
    if (mode == kModeOutstation)
        return m_ipStations.isOutstationConnected(endpoint) ? 1 : 0;
    return m_ipStations.isInstationConnected(endpoint) ? 1 : 0;
}

void Processor::connect(std::int32_t address)
{
    changeConnection(address, true);
}

void Processor::disconnect(std::int32_t address)
{
    changeConnection(address, false);
}

void Processor::changeConnection(std::int32_t address, bool up)
{
    // In MODE 12 the address is not checked, and the call raises or drops DTR.
    if (getMode() == kModeEngineersTerminal) {
        setEngineersTerminalDtr(up);
        return;
    }
    if (!deviceExists(address))
        throwNoDevice(address);
    std::string endpoint;
    if (!findDeviceIpAddress(static_cast<std::uint8_t>(address), endpoint))
        return;
    // The driver is read once, so the null check and the call use the same driver. Without a
    // driver or an endpoint the request is dropped silently.
    ScriptCommsDriver* driver = m_currentDriver.load();
    if (driver == nullptr)
        return;
    if (up)
        driver->scheduleConnect(address, endpoint);
    else
        driver->scheduleDisconnect(address, endpoint);
}

void Processor::waitOnConnect(std::int32_t address, std::uint8_t all)
{
    armConnectionWait(address, all != 0, true);
}

void Processor::waitOnDisconnect(std::int32_t address, std::uint8_t all)
{
    armConnectionWait(address, all != 0, false);
}

// Under m_lock it decides whether the script must wait. If so, it arms a receive wait with the
// timeout, the address, the scope and the wanted state.
void Processor::armConnectionWait(std::int32_t address, bool all, bool wantConnected)
{
    // Only the simulated IP outstations (MODE OUTSTATION) are looked at; elsewhere no station is
    // found and the script goes on.
    Lock lock(m_lock);
    const auto inWantedState = [&](const std::string& endpoint) {
        return m_ipStations.isOutstationConnected(endpoint) == wantConnected;
    };
    const std::int32_t timeoutSeconds = m_receiveTimeout.load();
    std::int32_t scope = kScopeOne;
    // A single device needs no wait when it is not a simulated outstation, is already in the
    // wanted state, or the timeout is not positive.
    if (address != 0) {
        std::string endpoint = kNoEndpoint;
        findDeviceIpAddress(static_cast<std::uint8_t>(address & 0xFF), endpoint);
        if (!m_ipStations.hasOutstationStation(endpoint) || inWantedState(endpoint) ||
            timeoutSeconds <= 0)
            return;
    } else {
        // Address 0 counts devices 0 to 254 that have an outstation endpoint (found), and those
        // not yet in the wanted state (waiting).
        std::size_t found = 0;
        std::size_t waiting = 0;
        for (std::uint32_t device = 0; device < 255; ++device) {
            std::string endpoint;
            if (!findDeviceIpAddress(static_cast<std::uint8_t>(device), endpoint) ||
                !m_ipStations.hasOutstationStation(endpoint))
                continue;
            ++found;
            if (!inWantedState(endpoint))
                ++waiting;
        }
        // ALL waits while any found device is out of state. Found 3 and waiting 1 arms
        // kScopeEvery, and waiting 0 returns at once, even when nothing was found.
        if (all) {
            if (waiting == 0)
                return;
            scope = kScopeEvery;
        } else {
            // ANY waits only when no found device is in state yet. Found 3 and waiting 3 arms
            // kScopeAny, while found 3 and waiting 2 returns. With nothing found, 0 equals 0, so
            // ANY still waits.
            if (found != waiting)
                return;
            scope = kScopeAny;
        }
    }
    // For the every-device waits this stores 0.
    m_expectedAddress.store(static_cast<std::uint8_t>(address & 0xFF));
    // TIMEOUT 0 arms a wait of 0 ms for ALL and ANY: it ends at the next look.
    wait(timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0);
    // The waiting flag is set last, after the scope and the wait kind it refers to.
    m_connectWaitScope.store(scope);
    m_waitKind.store(wantConnected ? kWaitConnect : kWaitDisconnect);
    m_receiveWaiting.store(true);
}
