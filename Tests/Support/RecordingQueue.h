#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/UiEventQueue.h"

namespace testsupport {

// A UI queue whose GUI thread is the test's own thread and whose handler records every message
// it runs, in order. Made with Application it is also the application's queue for its lifetime.
class RecordingQueue {
public:
    enum Scope {
        Local,
        Application
    };

    explicit RecordingQueue(Scope scope = Local)
    {
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& message) {
            seen.push_back(message);
            return 0;
        });
        if (scope == Application) {
            m_previous = platform::setApplicationQueue(&queue);
            m_installed = true;
        }
    }
    ~RecordingQueue()
    {
        if (m_installed)
            platform::setApplicationQueue(m_previous);
    }
    RecordingQueue(const RecordingQueue&) = delete;
    RecordingQueue& operator=(const RecordingQueue&) = delete;

    // Runs what is queued and returns everything seen so far.
    const std::vector<platform::UiMessage>& drain()
    {
        queue.drain();
        return seen;
    }
    // Drains, then counts the messages seen with that number and wParam.
    std::size_t count(std::uint32_t id, std::uintptr_t wParam)
    {
        drain();
        std::size_t n = 0;
        for (const auto& message : seen)
            n += (message.id == id && message.wParam == wParam) ? 1 : 0;
        return n;
    }

    platform::UiEventQueue queue;
    std::vector<platform::UiMessage> seen;

private:
    platform::UiEventQueue* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace testsupport
