/*
 * Calls the router's process about every 60 ms from its own thread, checking a tick timer once per
 * 10 ms pass. start arms the tick before the thread runs, and stop disarms it only after the
 * thread has ended.
 */
#include "Comms/Polled/SimPollDriver.h"

#include "Comms/SerialRouterLink.h"
#include "Platform/Clock.h"

SimPollDriver::SimPollDriver(SerialRouterLink& router) : m_router(router) {}

SimPollDriver::~SimPollDriver()
{
    Active::stop(kStopTimeoutMs);
}

bool SimPollDriver::start()
{
    // A second start is refused and does not restart the tick.
    if (isActive())
        return false;
    m_tick.start();
    return Active::start(kThreadPriority);
}

bool SimPollDriver::stop()
{
    // The thread ends before the tick it reads is stopped.
    const bool stopped = Active::stop(kStopTimeoutMs);
    m_tick.stop();
    return stopped;
}

void SimPollDriver::service()
{
    if (m_tick.hasExpired()) {
        m_router.process();
        m_tick.restart();
    }
}

std::int32_t SimPollDriver::run(bool /*flag*/)
{
    while (!stopRequested(0)) {
        service();
        platform::sleepMs(kPassPauseMs);
    }
    return 0;
}
