/*
 * Carries messages from any thread to one registered GUI thread through a mutex-guarded deque,
 * which drain empties by calling the handler. post queues an item with no reply and calls the
 * wake-up hook. send from another thread queues an item with a shared Reply, then blocks on
 * m_replied until drain or close marks that reply done; m_waitingSenders lets the destructor wait
 * for every blocked sender to leave. The handler and wake-up are copied out under the lock and
 * called without it, so they may post, send or drain again. Free functions reach a process-wide
 * queue through an atomic pointer, and a thread-local depth marks draining from within a wait.
 */
#include "Platform/UiEventQueue.h"

#include <atomic>

namespace platform {

UiEventQueue::UiEventQueue() = default;

UiEventQueue::~UiEventQueue()
{
    close();
    // Released senders still touch the mutex on their way out.
    std::unique_lock<std::mutex> lock(m_mutex);
    // Senders already woken by drain may also still be inside send; the predicate only holds once
    // each of them has decremented the count.
    m_replied.wait(lock, [this] { return m_waitingSenders == 0; });
}

void UiEventQueue::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void UiEventQueue::setWakeUp(WakeUp wakeUp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakeUp = std::move(wakeUp);
}

void UiEventQueue::setGuiThread()
{
    setGuiThread(std::this_thread::get_id());
}

void UiEventQueue::setGuiThread(std::thread::id id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_guiThread = id;
}

bool UiEventQueue::isGuiThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A default id means none was registered, so before setGuiThread no thread counts as the GUI
    // thread and send always queues and waits.
    return m_guiThread != std::thread::id() && m_guiThread == std::this_thread::get_id();
}

bool UiEventQueue::post(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        m_items.push_back(Item{UiMessage{id, wParam, lParam}, nullptr});
    }
    wake();
    return true;
}

std::intptr_t UiEventQueue::send(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    const UiMessage message{id, wParam, lParam};
    // Only the GUI thread drains, so queuing here and then waiting would never end; the handler
    // runs inline instead, outside the lock, so it may itself post or send.
    if (isGuiThread()) {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed)
                return 0;
            handler = m_handler;
        }
        return handler ? handler(message) : 0;
    }

    // Shared between the queued item and this waiting thread, so close can erase the item while
    // the result stays readable here.
    auto reply = std::make_shared<Reply>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return 0;
        m_items.push_back(Item{message, reply});
        ++m_waitingSenders;
    }
    wake();
    std::unique_lock<std::mutex> lock(m_mutex);
    // notify_all wakes every waiting sender; each checks only its own reply, so one completion
    // releases no other sender.
    m_replied.wait(lock, [&] { return reply->done; });
    const std::intptr_t result = reply->result;
    // The destructor may be waiting for the last sender: wake it while the lock is still held, so
    // it cannot return and free the queue before this thread is done with its members.
    if (--m_waitingSenders == 0)
        m_replied.notify_all();
    return result;
}

void UiEventQueue::complete(const std::shared_ptr<Reply>& reply, std::intptr_t result)
{
    // Posted items carry no reply, so there is nobody to wake.
    if (!reply)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reply->done = true;
        reply->result = result;
    }
    m_replied.notify_all();
}

std::size_t UiEventQueue::drain()
{
    std::size_t ran = 0;
    std::size_t budget;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Example: with 3 items queued and a handler that posts 2 more, this drain runs 3 and
        // leaves 2 pending.
        budget = m_items.size();
    }
    // Messages queued by the handlers themselves wait for the next drain, so a handler that
    // posts cannot keep this loop going for ever.
    while (budget-- > 0) {
        Item item;
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A drain nested in a handler may already have run the remaining items.
            if (m_items.empty())
                break;
            item = std::move(m_items.front());
            m_items.pop_front();
            handler = m_handler;
        }
        std::intptr_t result = 0;
        try {
            if (handler)
                result = handler(item.message);
        } catch (...) {
            // Releases a waiting sender with 0 before the exception leaves, so it does not block
            // for ever; the items after this one stay queued.
            complete(item.reply, 0);
            throw;
        }
        complete(item.reply, result);
        ++ran;
    }
    return ran;
}

std::size_t UiEventQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
}

void UiEventQueue::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        // Only send items are dropped, each released with 0; posted items are kept.
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it->reply) {
                it->reply->done = true;
                it->reply->result = 0;
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_replied.notify_all();
}

bool UiEventQueue::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

void UiEventQueue::wake()
{
    WakeUp wakeUp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wakeUp = m_wakeUp;
    }
    // Without a hook nothing schedules a drain; queued items wait for the next drain or
    // processPendingUiEvents.
    if (wakeUp)
        wakeUp();
}

namespace {
// Not owned here: setApplicationQueue only swaps the pointer, so the caller must keep the queue
// alive while it is set.
std::atomic<UiEventQueue*> g_applicationQueue{nullptr};
// How deep this thread is in processPendingUiEvents.
thread_local int t_servingWait = 0;
}  // namespace

UiEventQueue* applicationQueue()
{
    return g_applicationQueue.load();
}

UiEventQueue* setApplicationQueue(UiEventQueue* queue)
{
    return g_applicationQueue.exchange(queue);
}

void processPendingUiEvents()
{
    UiEventQueue* queue = applicationQueue();
    if (queue && queue->isGuiThread()) {
        // The guard lowers the depth again even when a handler's exception leaves drain.
        struct Serving {
            Serving() { ++t_servingWait; }
            ~Serving() { --t_servingWait; }
        } serving;
        queue->drain();
    }
}

bool isServingWait()
{
    return t_servingWait > 0;
}

bool postUiMessage(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    UiEventQueue* queue = applicationQueue();
    return queue ? queue->post(id, wParam, lParam) : false;
}

std::intptr_t sendUiMessage(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    UiEventQueue* queue = applicationQueue();
    return queue ? queue->send(id, wParam, lParam) : 0;
}

}  // namespace platform
