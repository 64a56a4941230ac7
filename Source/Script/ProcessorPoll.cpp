// POLL statements as driver actions (with the IP stations and the device IP table changed at
// once in the IP modes), and the switches behind the answers of simulated devices.

#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptException.h"
#include "Script/ScriptPorts.h"
#include "Script/SlaveDriver.h"

namespace {

// Mode numbers as getMode returns them. Only the modes named here get their own POLL handling; any
// other value falls to the default branches.
constexpr std::int32_t kModeTpros = 1;
constexpr std::int32_t kModeLccTpr = 2;
constexpr std::int32_t kModeOsTpr = 3;
constexpr std::int32_t kModeTprLcc = 4;
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeIpInstationLcc = 8;
constexpr std::int32_t kModeOutstation = 9;

// Action codes for pollAction. Any other code falls to the default branch and does nothing.
constexpr std::int32_t kPollAdd = 0;
constexpr std::int32_t kPollCount = 1;
constexpr std::int32_t kPollDelay = 2;
constexpr std::int32_t kPollPause = 3;
constexpr std::int32_t kPollRemove = 4;

// The interface number of a POLL ADD that names none: the station binds as it is.
constexpr std::int32_t kNoInterface = -1;

// Placeholder endpoint that stands for "no IP entry", so a removal can still name an endpoint.
const char* const kNoEndpoint = "0.0.0.0";

// Keeps only the low byte, e.g. 300 becomes 44 and -1 becomes 255. The device IP table and the
// station lists are keyed by this byte.
std::uint8_t low(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Address -1 is every address 0 to 255, in ascending order.
template <typename Call>
void forAddresses(std::int32_t address, Call call)
{
    // Any other value, including other negatives or values above 255, is passed to the call once,
    // unchanged.
    if (address != -1) {
        call(address);
        return;
    }
    for (std::int32_t each = 0; each < 256; ++each)
        call(each);
}

}  // namespace

// The statement is dropped silently when no driver is current. The mode is read once, so the whole
// statement acts for one mode. The gateway argument is accepted but not used here.
void Processor::pollAction(std::int32_t actionCode, std::int32_t value,
                           const std::string& ipAddress, const std::string& subnetMask,
                           const std::string& /*gateway*/, const std::string& instationAddress,
                           std::int32_t secondValue)
{
    ScriptCommsDriver* driver = m_currentDriver.load();
    if (driver == nullptr)
        return;
    const std::int32_t mode = getMode();
    switch (actionCode) {
    case kPollAdd:
        pollAdd(*driver, mode, value, ipAddress, subnetMask, instationAddress, secondValue);
        break;
    case kPollCount:
        // Count, delay and pause are handed straight to the driver's schedule calls, without any
        // range check here.
        driver->schedulePollCount(value);
        break;
    case kPollDelay:
        driver->schedulePollDelay(value);
        break;
    case kPollPause:
        driver->schedulePollPause(value);
        break;
    case kPollRemove:
        pollRemove(*driver, mode, value);
        break;
    default:
        break;
    }
}

// Serial modes only schedule the address on the driver. The IP modes also register a station and
// record the address-to-endpoint pair in the device IP table, so later sends and removals can find
// the endpoint. Any unlisted mode adds nothing.
void Processor::pollAdd(ScriptCommsDriver& driver, std::int32_t mode, std::int32_t address,
                        const std::string& endpoint, const std::string& subnetMask,
                        const std::string& instationAddress, std::int32_t interfaceNumber)
{
    std::string message;
    switch (mode) {
    case kModeTpros:
    case kModeOsTpr:
        driver.scheduleAddOutstation(address);
        break;
    case kModeLccTpr:
    case kModeTprLcc:
        driver.scheduleAddTransponder(address);
        break;
    case kModeInstation:
        driver.scheduleAddIpOutstation(address, endpoint);
        // The table is keyed by the low byte, so addresses 1 and 257 share one entry and the later
        // ADD overwrites the earlier.
        setDeviceIpAddress(low(address), endpoint);
        break;
    case kModeIpInstationLcc:
        // The station is registered first because the local-address step below runs only when
        // hasInstationStation then finds this endpoint.
        m_ipStations.addInstationStation(low(address), endpoint, true);
        // The instation's own address goes on the interface and the station binds to it; the
        // gateway is only checked by the statement.
        if (m_ipStations.hasInstationStation(endpoint) && interfaceNumber != kNoInterface &&
            !m_ipStations.addInstationLocalAddress(endpoint, interfaceNumber, instationAddress,
                                                   subnetMask, instationAddress, message))
            throw RuntimeException(message);
        // Every instation station is started and connected on each ADD, not only the new one. This
        // happens before the driver is told of the LCC.
        m_ipStations.startAllInstations();
        m_ipStations.connectAllInstations();
        driver.scheduleAddIpLcc(address, endpoint, interfaceNumber);
        setDeviceIpAddress(low(address), endpoint);
        break;
    case kModeOutstation:
        // In this mode the local address bound on the interface is the endpoint itself rather than
        // a separate instation address.
        m_ipStations.addOutstationStation(low(address), endpoint);
        // A failed bind throws with the text that addOutstationLocalAddress left in message. By
        // then the station has been added, but nothing has been scheduled or entered in the table.
        if (m_ipStations.hasOutstationStation(endpoint) && interfaceNumber != kNoInterface &&
            !m_ipStations.addOutstationLocalAddress(endpoint, interfaceNumber, endpoint, subnetMask,
                                                    message))
            throw RuntimeException(message);
        // The interface number reaches the driver unchanged, including -1 when the statement named
        // no interface.
        driver.scheduleAddIpInstation(address, endpoint, interfaceNumber);
        setDeviceIpAddress(low(address), endpoint);
        break;
    default:
        break;
    }
}

// Mirrors pollAdd. In these paths address -1 means every station; otherwise one address is
// removed, with its endpoint looked up in the device IP table first.
void Processor::pollRemove(ScriptCommsDriver& driver, std::int32_t mode, std::int32_t address)
{
    // Starts as the placeholder. The lookups below do not check their result, so the removal goes
    // ahead whether or not the address had an entry.
    std::string endpoint = kNoEndpoint;
    switch (mode) {
    case kModeInstation:
    case kModeOutstation:
        if (address == -1) {
            driver.scheduleRemoveAll();
            clearDeviceIpAddresses();
            break;
        }
        findDeviceIpAddress(low(address), endpoint);
        driver.scheduleRemoveIpStation(address, endpoint);
        removeDeviceIpAddress(low(address), endpoint);
        break;
    // In the LCC mode, even a single-address removal tears down every instation station and every
    // local address. Address -1 here is looked up as 255 but passed to the driver as -1.
    case kModeIpInstationLcc:
        findDeviceIpAddress(low(address), endpoint);
        driver.scheduleRemoveIpLcc(address, endpoint);
        // Every station goes at once; their threads end before they are deleted.
        m_ipStations.closeAllInstations();
        m_ipStations.stopAllInstations();
        m_ipStations.removeAllLocalAddresses();
        m_ipStations.deleteAllInstations();
        break;
    // Serial modes have no IP table or stations to update, only the driver's schedule.
    default:
        if (address == -1)
            driver.scheduleRemoveAll();
        else
            driver.scheduleRemoveStation(address);
        break;
    }
}

// Any nonzero flag resumes polling and zero suspends it. Nothing happens without a current driver.
void Processor::setPolling(std::uint8_t flag)
{
    ScriptCommsDriver* driver = m_currentDriver.load();
    if (driver == nullptr)
        return;
    if (flag != 0)
        driver->scheduleResumePolling();
    else
        driver->scheduleSuspendPolling();
}

// ---- The simulated stations' faults and prepared answers (the slave driver, whatever runs) ----

void Processor::setIgnore(std::int32_t address, std::int32_t count, std::uint8_t noCount)
{
    // Each slave-driver call below is made only when a slave driver exists, whatever the MODE;
    // otherwise the statement is dropped silently. Any nonzero noCount becomes true.
    if (m_slaveDriver != nullptr)
        m_slaveDriver->queueIgnoreSnrm(address, count, noCount != 0);
}

void Processor::setIgnoreRr(std::int32_t address, std::uint8_t flag)
{
    if (m_slaveDriver != nullptr)
        m_slaveDriver->queueIgnoreRr(address, flag);
}

void Processor::setIgnorePattern(std::int32_t address, std::int32_t acceptCount,
                                 std::int32_t ignoreCount)
{
    if (m_slaveDriver != nullptr)
        m_slaveDriver->queueIgnoreInfo(address, acceptCount, ignoreCount);
}

void Processor::setIgnoreRatio(std::int32_t address, std::int32_t ratio)
{
    if (m_slaveDriver != nullptr)
        m_slaveDriver->queueIgnoreRatio(address, ratio);
}

void Processor::setRetry(std::int32_t address, std::int32_t count)
{
    if (m_slaveDriver != nullptr)
        m_slaveDriver->queueRetry(address, count);
}

// responseKind 0 prepares an info response and 1 a frame response; any other value is ignored.
void Processor::setInfoResponse(std::int32_t address, const ByteSequence& bytes,
                                std::int32_t responseKind)
{
    if (m_slaveDriver == nullptr)
        return;
    if (responseKind == 0)
        m_slaveDriver->setInfoResponse(address, bytes);
    else if (responseKind == 1)
        m_slaveDriver->setFrameResponse(address, bytes);
}

// ---- The router's answers as a simulated device ----

void Processor::reply(std::int32_t address, std::int32_t replyKind, std::uint8_t flag)
{
    // Address -1 fans out to all 256 addresses through forAddresses. Any nonzero flag enables the
    // auto reply.
    forAddresses(address,
                 [&](std::int32_t each) { m_router.setSimAutoReply(each, replyKind, flag != 0); });
}

void Processor::replyAlert(std::int32_t address, std::int32_t alertKind, std::uint8_t flag)
{
    // Same expansion as reply: -1 sets the acknowledge for every address from 0 to 255.
    forAddresses(address, [&](std::int32_t each) {
        m_router.setAutoAcknowledge(each, alertKind, flag != 0);
    });
}

void Processor::setReplyDelay(std::int32_t address, std::int32_t delay)
{
    // The delay is stored unchanged for each address the expansion yields.
    forAddresses(address, [&](std::int32_t each) { m_router.setReplyDelay(each, delay); });
}

void Processor::overrideReply(std::int32_t address, std::int32_t replyKind,
                              const ByteSequence& bytes)
{
    // Unlike the other router setters, there is no -1 expansion here: the address goes to
    // storeScriptedReply exactly as given.
    m_router.storeScriptedReply(address, replyKind, bytes);
}
