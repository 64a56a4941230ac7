/*
 * Keeps named services in a mutex-guarded map and scripts FakeService: a stop or start request is
 * always counted, refused when the service already stands in that end state, and otherwise moves
 * it there, or to the pending state when told to hang.
 */
#include "Platform/ServiceControl.h"

namespace platform {

void LocalServiceControl::install(const std::string& name, std::shared_ptr<Service> service)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated name replaces the earlier service.
    m_services[name] = std::move(service);
}

std::shared_ptr<Service> LocalServiceControl::openService(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_services.find(name);
    return found == m_services.end() ? nullptr : found->second;
}

bool FakeService::queryState(std::int32_t& state)
{
    if (m_queryFails)
        return false;
    state = m_state;
    return true;
}

bool FakeService::requestStop()
{
    ++m_stopRequests;
    if (m_state == ServiceStopped)
        return false;  // not running
    m_state = m_stopHangs ? ServiceStopPending : ServiceStopped;
    return true;
}

bool FakeService::requestStart()
{
    ++m_startRequests;
    if (m_state == ServiceRunning)
        return false;  // already running
    m_state = m_startHangs ? ServiceStartPending : ServiceRunning;
    return true;
}

}  // namespace platform
