/*
 * Passes each script port call through to one of the program's own objects: the message router,
 * the serial poll lookup, the simulated-station lookup, or the IP client and server lookups and
 * the LCC. Station-level calls look the station up again on every call, by address or endpoint
 * text. When no station is found they do nothing or return false, so no station pointer is kept
 * between calls. Calls that reach the serial line hold a StationAdapter::Use guard while they
 * fetch and use the SCC device. The IP adapter also checks each of its lookups for null before
 * use, so a missing mode makes its calls no-ops.
 */
#include "Script/ScriptPortAdapters.h"

#include "Comms/Adapters/SccDevice.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/LCC.h"
#include "Router/MessageRouter.h"

// ---- Router ----

void ScriptRouterAdapter::process()
{
    // The router calls add no checks and no state of their own. Their order and threading are left
    // to the router and its caller.
    m_router.process();
}

void ScriptRouterAdapter::resetTimeouts()
{
    m_router.resetTimeouts();
}

void ScriptRouterAdapter::resetScriptedReplies()
{
    m_router.resetScriptedReplies();
}

void ScriptRouterAdapter::resetBroadcastLogged()
{
    m_router.resetBroadcastLogged();
}

// ---- Polled stations ----

bool PollingStationsAdapter::isPolled(std::uint8_t address) const
{
    // Answered by the poll list alone; no station object is looked up for this query.
    return m_lookup.isInPollList(address);
}

void PollingStationsAdapter::addToPollList(std::uint8_t address, bool isOutstation)
{
    m_lookup.addToPollList(address, isOutstation);
}

void PollingStationsAdapter::removeFromPollList(std::uint8_t address)
{
    m_lookup.removeFromPollList(address);
}

void PollingStationsAdapter::clearPollList()
{
    m_lookup.clearPollList();
}

std::uint32_t PollingStationsAdapter::getPollCount() const
{
    return m_lookup.getPollCount();
}

bool PollingStationsAdapter::nextStation(std::uint8_t& address)
{
    // The lookup moves its own cursor. A null result leaves address as the caller passed it, so
    // read address only after a true return.
    const SecondaryStation* station = m_lookup.nextStation();
    if (!station)
        return false;
    address = station->getAddress();
    return true;
}

void PollingStationsAdapter::resetStation(std::uint8_t address)
{
    // getStation returns null for an address without a station. Each station-level call guards on
    // that and turns the call into a no-op.
    if (SecondaryStation* station = m_lookup.getStation(address))
        station->reset();
}

bool PollingStationsAdapter::pollOnce(std::uint8_t address, FrameObserver* observer)
{
    SecondaryStation* station = m_lookup.getStation(address);
    // Short-circuits: with no station, pollOnce is never called and the answer is false. False
    // therefore means either no station or a turn that the station itself reported as failed.
    return station && station->pollOnce(observer);
}

void PollingStationsAdapter::transmitFrame(std::uint8_t, const SDLCFrame& frame)
{
    // The address parameter is unnamed and unused, because the frame goes out on the device every
    // station shares. The guard lives to the end of the function, so getSccDevice is called and
    // its device used while it is held. A null device drops the frame without any report.
    StationAdapter::Use use(m_lookup.shared().adapter);
    if (SccDevice* adapter = m_lookup.getSccDevice())
        adapter->transmit(frame);
}

void PollingStationsAdapter::noteSentFrame(std::uint8_t address, const SDLCFrame& frame)
{
    // A missing station means the sent frame is not recorded anywhere.
    if (SecondaryStation* station = m_lookup.getStation(address))
        station->noteSentFrame(frame);
}

bool PollingStationsAdapter::receiveFrame(std::uint8_t address, SDLCFrame& frame)
{
    SecondaryStation* station = m_lookup.getStation(address);
    // False covers two cases, no station for the address and no response frame yet, and the caller
    // cannot tell them apart.
    return station && station->receiveFrame(frame);
}

bool PollingStationsAdapter::replyTimedOut(std::uint8_t address)
{
    SecondaryStation* station = m_lookup.getStation(address);
    // A missing station reads false here, the same as a station that is still waiting for its
    // reply.
    return station && station->replyTimedOut();
}

// ---- Simulated stations ----

void SimulatedStationsAdapter::activate(std::uint8_t address, std::int32_t kind)
{
    // kind is forwarded unchecked. Any range rule belongs to the lookup.
    m_lookup.activate(address, kind);
}

void SimulatedStationsAdapter::deactivate(std::uint8_t address)
{
    m_lookup.deactivate(address);
}

void SimulatedStationsAdapter::clear()
{
    m_lookup.clear();
}

bool SimulatedStationsAdapter::isActive(std::uint8_t address) const
{
    // Active means only that the lookup hands back a station. No separate flag is kept, so the
    // effect of deactivate shows here only through getStation.
    return m_lookup.getStation(address) != nullptr;
}

void SimulatedStationsAdapter::resetStation(std::uint8_t address)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->reset();
}

void SimulatedStationsAdapter::activateStation(std::uint8_t address)
{
    // Unlike activate, which goes to the lookup with a kind, this calls activate on the existing
    // station. It does nothing for an address that has no station.
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->activate();
}

void SimulatedStationsAdapter::handleFrame(std::uint8_t address, const SDLCFrame& frame)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->handleFrame(frame);
}

bool SimulatedStationsAdapter::sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame)
{
    SimSecondaryStation* station = m_lookup.getStation(address);
    // Same shape as pollOnce: false when there is no station or when the station declines to send.
    return station && station->sendQueuedResponse(frame);
}

void SimulatedStationsAdapter::pollTimedOut(std::uint8_t address)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->pollTimedOut();
}

void SimulatedStationsAdapter::queueInfoResponse(std::uint8_t address, const ByteSequence& payload)
{
    // Queued answers for an inactive address are dropped silently, so a script must activate the
    // address before it queues anything.
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueInfoResponse(payload);
}

void SimulatedStationsAdapter::queueFrameResponse(std::uint8_t address,
                                                  const ByteSequence& frameBytes)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueFrameResponse(frameBytes);
}

void SimulatedStationsAdapter::queueRawResponse(std::uint8_t address,
                                                const ByteSequence& frameBytes)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueRawResponse(frameBytes);
}

void SimulatedStationsAdapter::setIgnoreSnrmCount(std::uint8_t address, std::int32_t count)
{
    // The count is passed unchanged. Values of zero or below are whatever the station makes of
    // them.
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreSnrmCount(count);
}

void SimulatedStationsAdapter::setIgnoreAllSnrm(std::uint8_t address)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreAllSnrm();
}

void SimulatedStationsAdapter::setIgnoreAllRr(std::uint8_t address, bool on)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreAllRr(on);
}

void SimulatedStationsAdapter::setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                                                   std::int32_t ignoreCount)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreInfoFrames(acceptCount, ignoreCount);
}

void SimulatedStationsAdapter::setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t n)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreEveryNthPoll(n);
}

void SimulatedStationsAdapter::setAnswerEveryNthFrame(std::uint8_t address, std::int32_t n)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setAnswerEveryNthFrame(n);
}

bool SimulatedStationsAdapter::snoopFrame(SDLCFrame& frame)
{
    // Held for the call: the adapter cannot be replaced under the read.
    StationAdapter::Use use(m_lookup.adapter());
    SccDevice* adapter = m_lookup.getSccDevice();
    // The second argument to snoop is fixed at false. A null device gives false, which looks the
    // same as no frame having arrived.
    return adapter && adapter->snoop(frame, false);
}

void SimulatedStationsAdapter::reopenLine(std::int32_t profile)
{
    // Same guard as snoopFrame. With no device the profile is dropped and nothing reports it.
    StationAdapter::Use use(m_lookup.adapter());
    if (SccDevice* adapter = m_lookup.getSccDevice())
        adapter->reopen(profile);
}

// ---- IP stations ----

namespace {

// Script client stations: 0x8000 frames on the LCC link, 0x8001 otherwise.
constexpr std::uint8_t kLccFrameKind = 1;
// addInstationStation chooses between this kind and kLccFrameKind. For example, lccFraming true
// passes 1 and false passes 0.
constexpr std::uint8_t kMessageFrameKind = 0;

}  // namespace

bool IpStationsAdapter::hasInstationStation(const std::string& endpoint) const
{
    // With no client lookup, every client-station query answers false and every command does
    // nothing.
    return m_clients && m_clients->find(endpoint) != nullptr;
}

bool IpStationsAdapter::addInstationStation(std::uint8_t address, const std::string& endpoint,
                                            bool lccFraming)
{
    // The result is the lookup's own add result, or false when there is no client lookup. m_router
    // is handed to the lookup as it stands.
    return m_clients && m_clients->add(address, endpoint, m_router,
                                       lccFraming ? kLccFrameKind : kMessageFrameKind);
}

bool IpStationsAdapter::addInstationLocalAddress(const std::string& endpoint,
                                                 std::int32_t interfaceNumber,
                                                 const std::string& ipAddress,
                                                 const std::string& subnetMask,
                                                 const std::string& localAddress,
                                                 std::string& message)
{
    // Only the station writes message. With no lookup or no station the result is false and
    // message keeps whatever the caller put in it, so it carries no reason in that case.
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    return station &&
           station->addLocalAddress(interfaceNumber, ipAddress, subnetMask, localAddress, message);
}

bool IpStationsAdapter::isInstationConnected(const std::string& endpoint) const
{
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    return station && station->isConnected();
}

void IpStationsAdapter::connectInstation(const std::string& endpoint)
{
    if (const auto station = m_clients ? m_clients->find(endpoint) : nullptr)
        station->connect();
}

void IpStationsAdapter::startInstation(const std::string& endpoint)
{
    if (const auto station = m_clients ? m_clients->find(endpoint) : nullptr)
        station->startThread();  // no change while its thread runs
}

void IpStationsAdapter::closeInstation(const std::string& endpoint)
{
    // Closes the connection only. The station stays in the lookup and can be connected again.
    if (const auto station = m_clients ? m_clients->find(endpoint) : nullptr)
        station->closeConnection();
}

void IpStationsAdapter::removeInstationStation(const std::string& endpoint)
{
    // All three steps go through the pointer returned by find, and remove comes last. The station
    // is therefore closed and its thread stopped while it is still registered, and nothing uses
    // the pointer after removal.
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    if (!station)
        return;
    station->closeConnection();
    station->stop(kStationStopMs);
    m_clients->remove(endpoint);
}

void IpStationsAdapter::startAllInstations()
{
    // The bulk calls below pass straight to the lookup, and each is a no-op without one.
    if (m_clients)
        m_clients->startAll();
}

void IpStationsAdapter::connectAllInstations()
{
    if (m_clients)
        m_clients->connectAll();
}

void IpStationsAdapter::closeAllInstations()
{
    if (m_clients)
        m_clients->closeAll();
}

void IpStationsAdapter::stopAllInstations()
{
    if (m_clients)
        m_clients->stopAll();
}

void IpStationsAdapter::removeAllLocalAddresses()
{
    if (m_clients)
        m_clients->removeAllLocalAddresses();
}

void IpStationsAdapter::deleteAllInstations()
{
    if (m_clients)
        m_clients->deleteAll();
}

bool IpStationsAdapter::hasOutstationStation(const std::string& endpoint) const
{
    return m_servers && m_servers->find(endpoint) != nullptr;
}

bool IpStationsAdapter::addOutstationStation(std::uint8_t address, const std::string& endpoint)
{
    // Server stations take no framing kind. The address, endpoint and router link are all that the
    // lookup receives.
    return m_servers && m_servers->add(address, endpoint, m_router);
}

bool IpStationsAdapter::addOutstationLocalAddress(const std::string& endpoint,
                                                  std::int32_t interfaceNumber,
                                                  const std::string& ipAddress,
                                                  const std::string& subnetMask,
                                                  std::string& message)
{
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    // Unlike the client form, there is no localAddress argument. Otherwise it shows the same
    // false-with-untouched-message behaviour when the station is missing.
    return station && station->addLocalAddress(interfaceNumber, ipAddress, subnetMask, message);
}

bool IpStationsAdapter::isOutstationConnected(const std::string& endpoint) const
{
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    return station && station->isConnected();
}

void IpStationsAdapter::startOutstation(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->startThread();  // no change while its thread runs
}

void IpStationsAdapter::disconnectOutstation(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->disconnect();
}

void IpStationsAdapter::restartOutstationListening(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->restartListening();
}

void IpStationsAdapter::stopOutstation(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->stopThread();
}

void IpStationsAdapter::removeOutstationLocalAddress(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->removeLocalAddress();
}

void IpStationsAdapter::removeOutstationStation(const std::string& endpoint)
{
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    // Unlike client removal, the station's thread is stopped with no time limit passed and no
    // connection close, and then the station is removed.
    if (!station)
        return;
    station->stopThread();
    m_servers->remove(endpoint);
}

void IpStationsAdapter::startAllOutstations()
{
    if (m_servers)
        m_servers->startAll();
}

void IpStationsAdapter::restartAllOutstations()
{
    if (m_servers)
        m_servers->restartAll();
}

void IpStationsAdapter::disconnectAllOutstations()
{
    if (m_servers)
        m_servers->disconnectAll();
}

void IpStationsAdapter::stopAllOutstations()
{
    if (m_servers)
        m_servers->stopAll();
}

void IpStationsAdapter::deleteAllOutstations()
{
    if (m_servers)
        m_servers->deleteAll();
}

bool IpStationsAdapter::setPacketSink(const std::string& endpoint, IpReceivedPacketSink* sink)
{
    // Returns true whenever the station exists, including when sink is null. False only reports a
    // missing station or a missing server lookup.
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    if (!station)
        return false;
    station->setProcessor(sink);
    return true;
}

void IpStationsAdapter::removeLccIpAddress()
{
    // The only use of m_lcc in this file. Without an LCC nothing happens.
    if (m_lcc)
        m_lcc->removeLccIpAddress();
}
