// The script's senders and reply switches over the message router: each passes its arguments
// on as they stand; the LCC-link flag travels as the router's byte.

#include "Router/MessageRouter.h"
#include "Script/ScriptPortAdapters.h"

namespace {

// Converts the flag to the byte 1 or 0 that the router's LCC reset, fault report, site data and
// station status calls take; of the senders below, only those four use it.
std::uint8_t lccLink(bool toLcc)
{
    return toLcc ? 1 : 0;
}

}  // namespace

// Passes the address and resend flag on unchanged, with no range check here, so any address 0 to
// 255 reaches the router; the other four serial outstation senders below follow the same shape.
void ScriptRouterAdapter::sendDeviceData(std::uint8_t address, bool resend)
{
    m_router.sendDeviceData(address, resend);
}

void ScriptRouterAdapter::sendDeviceModificationRequest(std::uint8_t address, bool resend)
{
    m_router.sendDeviceModificationRequest(address, resend);
}

void ScriptRouterAdapter::sendExtendedStatusRequest(std::uint8_t address, bool resend)
{
    m_router.sendExtendedStatusRequest(address, resend);
}

void ScriptRouterAdapter::sendResetDeviceData(std::uint8_t address, bool resend)
{
    m_router.sendResetDeviceData(address, resend);
}

void ScriptRouterAdapter::sendOutstationControl(std::uint8_t address, bool resend)
{
    m_router.sendOutstationControl(address, resend);
}

// Takes no address, unlike the other serial outstation senders, because the router call carries
// none.
void ScriptRouterAdapter::sendOutstationUpdateTime()
{
    m_router.sendOutstationUpdateTime();
}

// The IP senders add the endpoint text between the address and the resend flag, and pass it on by
// reference as given; an empty or badly formed endpoint is not checked here.
void ScriptRouterAdapter::sendIpDeviceData(std::uint8_t address, const std::string& endpoint,
                                           bool resend)
{
    m_router.sendIpDeviceData(address, endpoint, resend);
}

void ScriptRouterAdapter::sendIpDeviceModificationRequest(std::uint8_t address,
                                                          const std::string& endpoint, bool resend)
{
    m_router.sendIpDeviceModificationRequest(address, endpoint, resend);
}

void ScriptRouterAdapter::sendIpExtendedStatusRequest(std::uint8_t address,
                                                      const std::string& endpoint, bool resend)
{
    m_router.sendIpExtendedStatusRequest(address, endpoint, resend);
}

void ScriptRouterAdapter::sendIpResetDeviceData(std::uint8_t address, const std::string& endpoint,
                                                bool resend)
{
    m_router.sendIpResetDeviceData(address, endpoint, resend);
}

void ScriptRouterAdapter::sendIpOutstationControl(std::uint8_t address, const std::string& endpoint,
                                                  bool resend)
{
    m_router.sendIpOutstationControl(address, endpoint, resend);
}

// Unlike the serial time update, this IP form carries an address and endpoint, but no resend flag.
void ScriptRouterAdapter::sendIpOutstationUpdateTime(std::uint8_t address,
                                                     const std::string& endpoint)
{
    m_router.sendIpOutstationUpdateTime(address, endpoint);
}

// Both identifiers are std::uint8_t, so the compiler cannot catch a swap; transponder must come
// first and outstation second, as the router call takes them.
void ScriptRouterAdapter::sendTprDeviceData(std::uint8_t transponder, std::uint8_t outstation)
{
    m_router.sendTprDeviceData(transponder, outstation);
}

void ScriptRouterAdapter::sendTprControlOutstations(std::uint8_t transponder,
                                                    std::uint8_t outstation)
{
    m_router.sendTprControlOutstations(transponder, outstation);
}

void ScriptRouterAdapter::sendTprDeviceSoftwareRequest(std::uint8_t transponder,
                                                       std::uint8_t outstation)
{
    m_router.sendTprDeviceSoftwareRequest(transponder, outstation);
}

void ScriptRouterAdapter::sendTprExtendedStatusDataRequest(std::uint8_t transponder,
                                                           std::uint8_t outstation)
{
    m_router.sendTprExtendedStatusDataRequest(transponder, outstation);
}

// This sender and the three after it address the transponder by a single address with a resend
// flag, not by a transponder and outstation pair.
void ScriptRouterAdapter::sendTprRequestFaultReport(std::uint8_t address, bool resend)
{
    m_router.sendTprRequestFaultReport(address, resend);
}

void ScriptRouterAdapter::sendTprSiteData(std::uint8_t address, bool resend)
{
    m_router.sendTprSiteData(address, resend);
}

void ScriptRouterAdapter::sendTprStationStatusRequest(std::uint8_t address, bool resend)
{
    m_router.sendTprStationStatusRequest(address, resend);
}

void ScriptRouterAdapter::sendTprReset(std::uint8_t address, bool resend)
{
    m_router.sendTprReset(address, resend);
}

// Carries no arguments at all.
void ScriptRouterAdapter::sendTprUpdateTime()
{
    m_router.sendTprUpdateTime();
}

// The LCC forms of the four transponder and outstation requests add the endpoint as a third
// argument, after the two identifiers.
void ScriptRouterAdapter::sendLccDeviceData(std::uint8_t transponder, std::uint8_t outstation,
                                            const std::string& endpoint)
{
    m_router.sendLccDeviceData(transponder, outstation, endpoint);
}

void ScriptRouterAdapter::sendLccControlOutstations(std::uint8_t transponder,
                                                    std::uint8_t outstation,
                                                    const std::string& endpoint)
{
    m_router.sendLccControlOutstations(transponder, outstation, endpoint);
}

void ScriptRouterAdapter::sendLccDeviceSoftwareRequest(std::uint8_t transponder,
                                                       std::uint8_t outstation,
                                                       const std::string& endpoint)
{
    m_router.sendLccDeviceSoftwareRequest(transponder, outstation, endpoint);
}

void ScriptRouterAdapter::sendLccExtendedStatusDataRequest(std::uint8_t transponder,
                                                           std::uint8_t outstation,
                                                           const std::string& endpoint)
{
    m_router.sendLccExtendedStatusDataRequest(transponder, outstation, endpoint);
}

// The router takes the arguments in this order: address, resend, link byte from lccLink, endpoint;
// the same order holds for the next three senders.
void ScriptRouterAdapter::sendLccReset(std::uint8_t address, bool resend, bool toLcc,
                                       const std::string& endpoint)
{
    m_router.sendLccReset(address, resend, lccLink(toLcc), endpoint);
}

void ScriptRouterAdapter::sendLccRequestFaultReport(std::uint8_t address, bool resend, bool toLcc,
                                                    const std::string& endpoint)
{
    m_router.sendLccRequestFaultReport(address, resend, lccLink(toLcc), endpoint);
}

void ScriptRouterAdapter::sendLccSiteData(std::uint8_t address, bool resend, bool toLcc,
                                          const std::string& endpoint)
{
    m_router.sendLccSiteData(address, resend, lccLink(toLcc), endpoint);
}

void ScriptRouterAdapter::sendLccStationStatusRequest(std::uint8_t address, bool resend, bool toLcc,
                                                      const std::string& endpoint)
{
    m_router.sendLccStationStatusRequest(address, resend, lccLink(toLcc), endpoint);
}

// The two poll senders take no LCC-link flag, only the address, resend flag and endpoint.
void ScriptRouterAdapter::sendLccPoll(std::uint8_t address, bool resend,
                                      const std::string& endpoint)
{
    m_router.sendLccPoll(address, resend, endpoint);
}

void ScriptRouterAdapter::sendLccDevicePoll(std::uint8_t address, bool resend,
                                            const std::string& endpoint)
{
    m_router.sendLccDevicePoll(address, resend, endpoint);
}

// Only the endpoint selects the target; no address is passed.
void ScriptRouterAdapter::sendLccUpdateTime(const std::string& endpoint)
{
    m_router.sendLccUpdateTime(endpoint);
}

// The only generic sender whose reply flag the script chooses; it is passed through as given.
void ScriptRouterAdapter::sendGenericMessage(std::uint8_t address, const ByteSequence& bytes,
                                             bool reply)
{
    m_router.sendGenericMessage(address, bytes, reply);
}

void ScriptRouterAdapter::sendGenericBytes(std::uint8_t address, const ByteSequence& bytes)
{
    // The router's third argument is fixed at false, so a script cannot set it through this call.
    m_router.sendGenericBytes(address, bytes, false);
}

void ScriptRouterAdapter::sendGenericIpMessage(std::uint8_t address, const std::string& endpoint,
                                               const ByteSequence& bytes)
{
    // As with sendGenericBytes, the router's final flag is fixed at false; address, endpoint and
    // bytes keep their order.
    m_router.sendGenericIpMessage(address, endpoint, bytes, false);
}

void ScriptRouterAdapter::sendGenericIpReply(std::uint8_t address, const std::string& endpoint,
                                             const ByteSequence& bytes)
{
    // Replies use a separate router call rather than a flag on sendGenericIpMessage.
    m_router.sendGenericIpReply(address, endpoint, bytes);
}

void ScriptRouterAdapter::sendGenericBroadcast(const ByteSequence& bytes)
{
    // A broadcast names no address; only the bytes are passed.
    m_router.sendGenericBroadcast(bytes);
}

void ScriptRouterAdapter::setSimAutoReply(std::int32_t address, std::int32_t replyKind, bool on)
{
    // The flag reaches the router as the integer 1 or 0, in the way lccLink does for the LCC
    // senders; address and reply kind are 32-bit signed and not range-checked here.
    m_router.setSimAutoReply(address, replyKind, on ? 1 : 0);
}

void ScriptRouterAdapter::setAutoAcknowledge(std::int32_t address, std::int32_t alertKind, bool on)
{
    // Same conversion as setSimAutoReply: true becomes 1 and false becomes 0, with address and
    // alert kind passed unchanged.
    m_router.setAutoAcknowledge(address, alertKind, on ? 1 : 0);
}

void ScriptRouterAdapter::setReplyDelay(std::int32_t address, std::int32_t milliseconds)
{
    // The delay is passed as given; a negative or zero value is not rejected at this layer.
    m_router.setReplyDelay(address, milliseconds);
}

void ScriptRouterAdapter::storeScriptedReply(std::int32_t address, std::int32_t replyKind,
                                             const ByteSequence& bytes)
{
    // The bytes are handed over by const reference; what the router keeps of them is up to the
    // router.
    m_router.storeScriptedReply(address, replyKind, bytes);
}
