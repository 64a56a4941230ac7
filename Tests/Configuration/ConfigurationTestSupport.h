#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/SourceTree.h"

namespace configuration_test {

// The repository's Data folder.
inline std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// A folder of its own for one test, removed with everything in it.
class ScratchFolder : public testsupport::TemporaryFolder {
public:
    ScratchFolder() : TemporaryFolder("vesk-configuration") {}
};

// A UI queue that records every message, posted or sent, in the order they were made. Posts
// made on the test's thread (the queue's GUI thread) are recorded at once; posts of other threads
// when take() drains them.
class RecordingQueue {
public:
    struct Entry {
        std::uint32_t id;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool sent;
        bool operator==(const Entry& other) const
        {
            return id == other.id && wParam == other.wParam && lParam == other.lParam &&
                   sent == other.sent;
        }
    };

    RecordingQueue()
    {
        m_queue.setGuiThread();
        m_queue.setHandler([this](const platform::UiMessage& message) {
            m_entries.push_back({message.id, message.wParam, message.lParam, !m_draining});
            return std::intptr_t{0};
        });
        m_queue.setWakeUp([this] {
            if (m_queue.isGuiThread()) {
                drainPosts();
            }
        });
    }

    platform::UiEventQueue* queue() { return &m_queue; }

    std::vector<Entry> take()
    {
        drainPosts();
        std::vector<Entry> entries;
        entries.swap(m_entries);
        return entries;
    }

private:
    void drainPosts()
    {
        m_draining = true;
        m_queue.drain();
        m_draining = false;
    }

    platform::UiEventQueue m_queue;
    std::vector<Entry> m_entries;
    bool m_draining = false;
};

// The entries a posted or a sent message leaves in a RecordingQueue.
inline RecordingQueue::Entry posted(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    return {id, wParam, lParam, false};
}
inline RecordingQueue::Entry sent(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    return {id, wParam, lParam, true};
}

inline std::ostream& operator<<(std::ostream& out, const RecordingQueue::Entry& entry)
{
    return out << "{0x" << std::hex << entry.id << std::dec << ", " << entry.wParam << ", "
               << entry.lParam << (entry.sent ? ", sent}" : ", posted}");
}

}  // namespace configuration_test
