/*
 * Runs the simulated secondary stations on one worker thread. Each pass carries out at most one
 * queued start or stop action, checks the per-address poll timeouts, initialises the adapter once
 * per run, and takes at most one frame off the line. A UI frame goes to every station the lookup
 * has for addresses 0 to 254; any other frame goes only to the station of its address, and that
 * address's poll timeout restarts. The timeouts are kept under m_guard, because setPollTimeout and
 * the read-outs run on other threads.
 */
#include "Comms/Polled/SimCommsDriver.h"

#include <vector>

#include "Comms/Adapters/SccDevice.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/SerialRouterLink.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"

SimCommsDriver::SimCommsDriver(SccDevice* adapter, SimSlaveLookup& lookup, SerialRouterLink& router)
    : m_adapter(adapter),
      m_router(router),
      m_lookup(lookup)
{
    // Gives all 254 poll timeouts the default duration without starting any.
    setPollTimeout(kDefaultPollTimeoutMs);
}

SimCommsDriver::~SimCommsDriver()
{
    // The thread uses this object's members: it must end before they go. Actions still queued
    // go with the queue.
    Active::stop(kStopTimeoutMs);
}

bool SimCommsDriver::setSccDevice(SccDevice* adapter)
{
    // isActive is read once, so the assert and the refusal agree.
    const bool stopped = !isActive();
    VESK_ASSERT(stopped);
    if (!stopped)
        return false;
    m_adapter.store(adapter);
    return true;
}

bool SimCommsDriver::start()
{
    // This runs on the calling thread, before the worker exists.
    m_router.resetTimeouts();
    return Active::start(kThreadPriority);
}

bool SimCommsDriver::stop()
{
    return Active::stop(kStopTimeoutMs);
}

void SimCommsDriver::setPollTimeout(std::uint32_t ms)
{
    Lock lock(m_guard);
    m_pollTimeout = ms;
    for (Timeout& timeout : m_pollTimeouts)
        timeout.setDuration(ms);
}

std::uint32_t SimCommsDriver::getPollTimeout()
{
    Lock lock(m_guard);
    return m_pollTimeout;
}

void SimCommsDriver::startStation(std::uint8_t address)
{
    m_actions.push(Action{address, Action::StartStation});
}

void SimCommsDriver::stopStation(std::uint8_t address)
{
    m_actions.push(Action{address, Action::StopStation});
}

void SimCommsDriver::startAllStations()
{
    // The all-station actions never read their address.
    m_actions.push(Action{255, Action::StartAllStations});
}

void SimCommsDriver::stopAllStations()
{
    m_actions.push(Action{255, Action::StopAllStations});
}

bool SimCommsDriver::isPollTimeoutRunning(std::uint8_t address)
{
    if (!hasPollTimeout(address))
        return false;
    Lock lock(m_guard);
    // Timeouts cover addresses 1..254, so address 1 is slot 0 and address 254 is slot 253.
    return m_pollTimeouts[address - 1].isRunning();
}

void SimCommsDriver::restartPollTimeout(std::uint8_t address)
{
    if (!hasPollTimeout(address))
        return;
    Lock lock(m_guard);
    m_pollTimeouts[address - 1].start();
}

void SimCommsDriver::stopPollTimeout(std::uint8_t address)
{
    if (!hasPollTimeout(address))
        return;
    Lock lock(m_guard);
    m_pollTimeouts[address - 1].stop();
}

void SimCommsDriver::runNextAction()
{
    Action action;
    // Only one action is taken per pass, so a burst of N requests takes N passes of at least 10 ms
    // each.
    if (!m_actions.pop(action))
        return;
    switch (action.kind) {
    case Action::StartStation:
        if (SimSecondaryStation* station = m_lookup.getStation(action.address)) {
            station->activate();
            restartPollTimeout(action.address);
        }
        break;
    case Action::StopStation:
        if (SimSecondaryStation* station = m_lookup.getStation(action.address)) {
            station->deactivate();
            stopPollTimeout(action.address);
        }
        break;
    case Action::StartAllStations:
        // Addresses 0 and 255 are skipped; neither has a poll timeout.
        for (std::uint32_t address = 1; address <= 254; ++address) {
            const auto a = static_cast<std::uint8_t>(address);
            if (SimSecondaryStation* station = m_lookup.getStation(a)) {
                station->activate();
                restartPollTimeout(a);
            }
        }
        break;
    case Action::StopAllStations:
        // Unlike StopStation, this stops no poll timeout. A timeout that is still running later
        // expires and calls pollTimedOut on the now Offline station, which resets its link once
        // more.
        for (std::uint32_t address = 1; address <= 254; ++address) {
            if (SimSecondaryStation* station =
                    m_lookup.getStation(static_cast<std::uint8_t>(address)))
                station->deactivate();
        }
        break;
    default:
        break;
    }
}

void SimCommsDriver::checkPollTimeouts()
{
    // The expired ones are taken under the guard; the stations are told after it, since they
    // call the router, which takes locks of its own.
    std::vector<SimSecondaryStation*> expired;
    {
        Lock lock(m_guard);
        for (std::uint32_t address = 1; address <= 254; ++address) {
            Timeout& timeout = m_pollTimeouts[address - 1];
            // Only an expired timeout whose address has a station is stopped. One with no station
            // stays expired and is looked at again on every pass.
            if (!timeout.hasExpired())
                continue;
            if (SimSecondaryStation* station =
                    m_lookup.getStation(static_cast<std::uint8_t>(address))) {
                expired.push_back(station);
                timeout.stop();
            }
        }
    }
    for (SimSecondaryStation* station : expired)
        station->pollTimedOut();
}

void SimCommsDriver::service()
{
    SccDevice* adapter = m_adapter.load();
    if (!adapter)
        return;
    runNextAction();
    checkPollTimeouts();
    // Initialisation happens on the first pass that has an adapter, not at start. run clears the
    // flag, so this happens once per run.
    if (!m_initialised) {
        adapter->initialise();
        m_initialised = true;
    }
    SDLCFrame frame;
    if (!adapter->snoop(frame, false))
        return;
    // The broadcast reaches address 0 too. resetBroadcastLogged is called both before and after
    // the fan-out.
    if (frame.getType() == FrameType::UI) {
        m_router.resetBroadcastLogged();
        for (std::uint32_t address = 0; address <= 254; ++address) {
            if (SimSecondaryStation* station =
                    m_lookup.getStation(static_cast<std::uint8_t>(address)))
                station->handleFrame(frame);
        }
        m_router.resetBroadcastLogged();
        return;
    }
    std::uint8_t address = 0;
    // A frame with no readable address is dropped.
    if (!frame.getAddress(address))
        return;
    SimSecondaryStation* station = m_lookup.getStation(address);
    if (!station)
        return;
    // The poll timeout restarts only on addressed frames. A station that sees only UI frames
    // therefore times out.
    m_router.serviceSimulatedDevice(address);
    station->handleFrame(frame);
    restartPollTimeout(address);
}

std::int32_t SimCommsDriver::run(bool /*flag*/)
{
    // Lives for the whole loop and is destroyed when run returns.
    StationAdapter::Use use(m_lookup.adapter());
    m_initialised = false;
    for (;;) {
        // The pause comes before the stop check, so a stop is seen within one pause plus one
        // service.
        platform::sleepMs(kPassPauseMs);
        if (stopRequested(0))
            break;
        service();
    }
    // After the stop, one more queued action is carried out; any others stay queued.
    runNextAction();
    m_router.resetTimeouts();
    return 0;
}
