#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Messages from any thread to the GUI thread, in place of window messages. The message numbers
// are the application's own (0x8000 + n). `post` never blocks; `send` waits for the GUI thread to
// run the handler and returns its result. No lock is held while a handler runs.
namespace platform {

struct UiMessage {
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

class UiEventQueue {
public:
    using Handler = std::function<std::intptr_t(const UiMessage&)>;
    using WakeUp = std::function<void()>;

    UiEventQueue();
    // Releases blocked senders, as close does.
    ~UiEventQueue();
    UiEventQueue(const UiEventQueue&) = delete;
    UiEventQueue& operator=(const UiEventQueue&) = delete;

    // Runs every message; set by the GUI layer (messages without a handler give 0).
    void setHandler(Handler handler);
    // Called after a message was queued (from the queuing thread, no lock held), so the GUI layer
    // can schedule a drain on its own thread.
    void setWakeUp(WakeUp wakeUp);
    // Registers the calling thread (or the given one) as the GUI thread.
    void setGuiThread();
    void setGuiThread(std::thread::id id);
    bool isGuiThread() const;

    // False when closed.
    bool post(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // On the GUI thread runs the handler at once; elsewhere blocks until the GUI thread has run it.
    // Returns the handler's result, 0 when closed (also for a sender released by close).
    std::intptr_t send(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    // Runs the messages queued at the moment of the call, in order; returns how many ran.
    // Meant for the GUI thread (tests call it by hand). Re-entrant from a handler.
    std::size_t drain();
    std::size_t pending() const;

    // At shutdown: senders waiting are released with 0, later posts and sends fail. Posted
    // messages already queued stay until drained or the queue is destroyed.
    void close();
    bool isClosed() const;

private:
    struct Reply {
        bool done = false;
        std::intptr_t result = 0;
    };
    struct Item {
        UiMessage message;
        // Set for a send: where the waiting sender finds the result.
        std::shared_ptr<Reply> reply;
    };

    void complete(const std::shared_ptr<Reply>& reply, std::intptr_t result);
    void wake();

    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::deque<Item> m_items;
    bool m_closed = false;
    Handler m_handler;
    WakeUp m_wakeUp;
    std::thread::id m_guiThread;
    std::size_t m_waitingSenders = 0;
};

// The application's queue (null when none is set); returns the previous one.
UiEventQueue* applicationQueue();
UiEventQueue* setApplicationQueue(UiEventQueue* queue);

// Drains the application's queue when called on its GUI thread; a no-op elsewhere or without a
// queue. Every wait on the GUI thread calls it, so a worker's send is served meanwhile.
void processPendingUiEvents();
// True while processPendingUiEvents runs on this thread: the message being handled arrived while
// other work on the GUI thread waits, and that work is not over yet.
bool isServingWait();

// post/send to the application's queue; false / 0 when there is none.
bool postUiMessage(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
std::intptr_t sendUiMessage(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

}  // namespace platform
