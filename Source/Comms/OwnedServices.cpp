#include "Comms/OwnedServices.h"

namespace {

std::unique_ptr<platform::UiEventQueue> queueUnlessGiven(platform::UiEventQueue* given)
{
    if (given != nullptr)
        return nullptr;
    // No window to drain it: closed, so nothing piles up in it.
    auto queue = std::make_unique<platform::UiEventQueue>();
    queue->close();
    return queue;
}

}  // namespace

OwnedServices::OwnedServices() : OwnedServices(Options()) {}

OwnedServices::OwnedServices(const Options& options)
    : m_ownQueue(queueUnlessGiven(options.uiQueue)),
      m_uiQueue(options.uiQueue != nullptr ? *options.uiQueue : *m_ownQueue),
      m_signaller(options.uiQueue),
      m_statistics(m_signaller),
      m_trace(options.traceFileName),
      m_replaySource(options.uiQueue),
      m_alerts(options.uiQueue),
      m_eventLog(options.eventLogName, options.logDisplayer, options.uiQueue),
      m_services{m_trace,      m_replaySource, m_alerts,  m_eventLog,
                 m_statistics, m_signaller,    m_uiQueue, m_simPolls}
{
    // Added, not swapped in: two windows' services may end in either order.
    if (options.reportsToEventLog) {
        m_reportsHook = platform::addAssertionHook(
            [this](const std::string& text) { m_eventLog.logSystem(text, std::string()); });
    }
}

OwnedServices::~OwnedServices()
{
    if (m_reportsHook != 0)
        platform::removeAssertionHook(m_reportsHook);
}
