#include "Script/ScriptPortAdapters.h"

#include "Comms/Adapters/SccDevice.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Router/MessageRouter.h"

// ---- Router ----

void ScriptRouterAdapter::process()
{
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

std::uint32_t PollingStationsAdapter::getPollCount()
{
    return m_lookup.getPollCount();
}

bool PollingStationsAdapter::isInPollList(std::uint8_t address)
{
    return m_lookup.isInPollList(address);
}

std::int32_t PollingStationsAdapter::nextStation()
{
    const SecondaryStation* station = m_lookup.nextStation();
    return station ? station->getAddress() : -1;
}

void PollingStationsAdapter::resetStation(std::uint8_t address)
{
    if (SecondaryStation* station = m_lookup.getStation(address))
        station->reset();
}

bool PollingStationsAdapter::pollOnce(std::uint8_t address, FrameObserver* observer)
{
    SecondaryStation* station = m_lookup.getStation(address);
    return station && station->pollOnce(observer);
}

void PollingStationsAdapter::transmitFrame(const SDLCFrame& frame)
{
    if (SccDevice* adapter = m_lookup.getSccDevice())
        adapter->transmit(frame);
}

bool PollingStationsAdapter::noteSentFrame(std::uint8_t address, const SDLCFrame& frame)
{
    SecondaryStation* station = m_lookup.getStation(address);
    if (!station)
        return false;
    station->noteSentFrame(frame);
    return true;
}

bool PollingStationsAdapter::receiveFrame(std::uint8_t address, SDLCFrame& frame)
{
    SecondaryStation* station = m_lookup.getStation(address);
    return station && station->receiveFrame(frame);
}

bool PollingStationsAdapter::replyTimedOut(std::uint8_t address)
{
    SecondaryStation* station = m_lookup.getStation(address);
    return station && station->replyTimedOut();
}

// ---- Simulated stations ----

void SimulatedStationsAdapter::activate(std::uint8_t address, std::int32_t kind)
{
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

bool SimulatedStationsAdapter::isActive(std::uint8_t address)
{
    return m_lookup.getStation(address) != nullptr;
}

void SimulatedStationsAdapter::resetStation(std::uint8_t address)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->reset();
}

void SimulatedStationsAdapter::activateStation(std::uint8_t address)
{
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
    return station && station->sendQueuedResponse(frame);
}

void SimulatedStationsAdapter::queueRawResponse(std::uint8_t address,
                                                const ByteSequence& frameBytes)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueRawResponse(frameBytes);
}

void SimulatedStationsAdapter::queueInfoResponse(std::uint8_t address,
                                                 const ByteSequence& infoField)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueInfoResponse(infoField);
}

void SimulatedStationsAdapter::queueFrameResponse(std::uint8_t address,
                                                  const ByteSequence& frameBytes)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->queueFrameResponse(frameBytes);
}

void SimulatedStationsAdapter::setIgnoreSnrmCount(std::uint8_t address, std::int32_t count)
{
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

void SimulatedStationsAdapter::setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t ratio)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setIgnoreEveryNthPoll(ratio);
}

void SimulatedStationsAdapter::setAnswerEveryNthFrame(std::uint8_t address, std::int32_t count)
{
    if (SimSecondaryStation* station = m_lookup.getStation(address))
        station->setAnswerEveryNthFrame(count);
}

// ---- IP stations ----

bool IpStationsAdapter::addStation(std::uint8_t address, const std::string& endpoint,
                                   std::uint8_t frameKind)
{
    return m_clients && m_clients->add(address, endpoint, m_router, frameKind);
}

bool IpStationsAdapter::hasStation(const std::string& endpoint)
{
    return m_clients && m_clients->find(endpoint) != nullptr;
}

bool IpStationsAdapter::startStation(const std::string& endpoint)
{
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    if (!station)
        return false;
    station->startThread();  // false, and no change, while its thread runs
    return true;
}

bool IpStationsAdapter::connectStation(const std::string& endpoint)
{
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    return station && station->connect();
}

void IpStationsAdapter::closeConnection(const std::string& endpoint)
{
    if (const auto station = m_clients ? m_clients->find(endpoint) : nullptr)
        station->closeConnection();
}

void IpStationsAdapter::stopStation(const std::string& endpoint, std::uint32_t timeoutMs)
{
    if (const auto station = m_clients ? m_clients->find(endpoint) : nullptr)
        station->stop(timeoutMs);
}

bool IpStationsAdapter::removeStation(const std::string& endpoint)
{
    return m_clients && m_clients->remove(endpoint) != nullptr;
}

bool IpStationsAdapter::isStationConnected(const std::string& endpoint)
{
    const auto station = m_clients ? m_clients->find(endpoint) : nullptr;
    return station && station->isConnected();
}

void IpStationsAdapter::closeAll()
{
    if (m_clients)
        m_clients->closeAll();
}

void IpStationsAdapter::stopAll()
{
    if (m_clients)
        m_clients->stopAll();
}

void IpStationsAdapter::removeAllLocalAddresses()
{
    if (m_clients)
        m_clients->removeAllLocalAddresses();
}

void IpStationsAdapter::deleteAll()
{
    if (m_clients)
        m_clients->deleteAll();
}

bool IpStationsAdapter::hasSimStation(const std::string& endpoint)
{
    return m_servers && m_servers->find(endpoint) != nullptr;
}

bool IpStationsAdapter::startSimStation(const std::string& endpoint)
{
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    if (!station)
        return false;
    station->startThread();  // false, and no change, while its thread runs
    return true;
}

void IpStationsAdapter::restartListening(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->restartListening();
}

void IpStationsAdapter::disconnectSimStation(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->disconnect();
}

void IpStationsAdapter::stopSimStation(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->stopThread();
}

void IpStationsAdapter::removeSimLocalAddress(const std::string& endpoint)
{
    if (const auto station = m_servers ? m_servers->find(endpoint) : nullptr)
        station->removeLocalAddress();
}

bool IpStationsAdapter::removeSimStation(const std::string& endpoint)
{
    return m_servers && m_servers->remove(endpoint) != nullptr;
}

bool IpStationsAdapter::isSimStationConnected(const std::string& endpoint)
{
    const auto station = m_servers ? m_servers->find(endpoint) : nullptr;
    return station && station->isConnected();
}

void IpStationsAdapter::startAllSim()
{
    if (m_servers)
        m_servers->startAll();
}

void IpStationsAdapter::restartAllSim()
{
    if (m_servers)
        m_servers->restartAll();
}

void IpStationsAdapter::disconnectAllSim()
{
    if (m_servers)
        m_servers->disconnectAll();
}

void IpStationsAdapter::stopAllSim()
{
    if (m_servers)
        m_servers->stopAll();
}

void IpStationsAdapter::deleteAllSim()
{
    if (m_servers)
        m_servers->deleteAll();
}
