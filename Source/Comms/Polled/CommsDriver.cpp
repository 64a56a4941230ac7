/*
 * Runs the polling loop and the auto scan. run and service share m_turnOver and m_current: while a
 * turn is over, the cycle hook and the router's process run and the lookup gives the next station;
 * otherwise the current station's pollOnce takes one step and says whether its turn ended.
 * autoScan runs on the caller's thread and polls addresses directly, and only its abort flag is
 * shared under m_guard.
 */
#include "Comms/Polled/CommsDriver.h"

#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Comms/SerialRouterLink.h"
#include "MultiThread/Lock.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"

CommsDriver::CommsDriver(SlaveLookup& lookup, SerialRouterLink& router,
                         platform::UiEventQueue& window)
    : m_router(router),
      m_lookup(lookup),
      m_window(window)
{
}

CommsDriver::~CommsDriver()
{
    // The thread uses this object's members: it must end before they go.
    Active::stop(kStopTimeoutMs);
}

bool CommsDriver::start()
{
    m_router.resetTimeouts();
    return Active::start(kThreadPriority);
}

bool CommsDriver::stop()
{
    return Active::stop(kStopTimeoutMs);
}

void CommsDriver::beginTurn()
{
    m_current = m_lookup.nextStation();
}

void CommsDriver::stepTurn()
{
    // When the lookup gives no station, the turn is over at once, so the next pass asks for a
    // station again.
    m_turnOver = m_current ? m_current->pollOnce(nullptr) : true;
}

void CommsDriver::service()
{
    StationAdapter::Use use(m_lookup.shared().adapter);
    if (m_turnOver) {
        cycleHook();
        m_router.process();
        beginTurn();
    }
    stepTurn();
}

std::int32_t CommsDriver::run(bool /*flag*/)
{
    StationAdapter::Use use(m_lookup.shared().adapter);
    m_router.resetScriptedReplies();
    // Starting with the turn over makes the first pass run the router and pick a station before
    // any poll.
    m_turnOver = true;
    m_current = nullptr;
    for (;;) {
        if (m_turnOver) {
            cycleHook();
            m_router.process();
            // Stop is only checked between turns, so a station that is partway through its turn
            // finishes it before the thread ends.
            if (stopRequested(0))
                break;
            platform::sleepMs(kTurnPauseMs);
            beginTurn();
        }
        stepTurn();
    }
    // This puts back the starting state, so a later run or service begins with a fresh turn.
    m_current = nullptr;
    m_turnOver = true;
    m_router.resetTimeouts();
    return 0;
}

bool CommsDriver::autoScan()
{
    StationAdapter::Use use(m_lookup.shared().adapter);
    {
        Lock lock(m_guard);
        m_scanAborted = false;
    }
    std::uint32_t address = 1;
    bool turnOver = true;
    // An address moves on only when its poll ends the turn. A missing station keeps the last
    // result, and that result is true whenever the address has just moved on, so the missing
    // address is skipped. Progress is address*100/254: address 127 posts 50, and the final 255
    // posts 100.
    while (address < 255 && !isScanAborted()) {
        platform::sleepMs(kTurnPauseMs);
        if (SecondaryStation* station = m_lookup.getStation(static_cast<std::uint8_t>(address)))
            turnOver = station->pollOnce(nullptr);
        if (turnOver)
            ++address;
        m_window.post(WM_VESK_SCAN_PROGRESS, 0, static_cast<std::intptr_t>(address * 100 / 254));
        // Serving the window here lets an abortScan from the GUI take effect, and the abort is
        // checked on the next loop test.
        platform::processPendingUiEvents();
    }
    return !isScanAborted();
}

void CommsDriver::abortScan()
{
    Lock lock(m_guard);
    m_scanAborted = true;
}

bool CommsDriver::isScanAborted()
{
    Lock lock(m_guard);
    return m_scanAborted;
}
