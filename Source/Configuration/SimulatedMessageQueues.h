#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "Protocol/DraskMessage.h"

// The two bounded outgoing queues of a simulated device: a priority queue for its DRASK ALERTs and
// a normal queue for everything else. A full queue makes room by dropping its own oldest entry.
// No lock of its own: the owning device guards it.
template <typename Entry>
class SimulatedMessageQueues {
public:
    // Whether a message goes to the priority queue: its code is the device's alert code.
    static bool isPriority(const DraskMessage& message, std::uint8_t alertCode)
    {
        const ByteSequence& bytes = message.getBytes();
        return !bytes.empty() && bytes[0] == alertCode;
    }

    // A bound below 1 counts as 1.
    void push(Entry entry, bool priority, std::int32_t bound)
    {
        auto& queue = priority ? m_priorityQueue : m_normalQueue;
        const auto limit = static_cast<std::size_t>(std::max<std::int32_t>(bound, 1));
        while (queue.size() >= limit) {
            queue.pop_front();
        }
        queue.push_back(std::move(entry));
    }

    // The oldest priority entry, else the oldest normal one; false when both are empty.
    bool pop(Entry& entry)
    {
        for (auto* queue : {&m_priorityQueue, &m_normalQueue}) {
            if (!queue->empty()) {
                entry = std::move(queue->front());
                queue->pop_front();
                return true;
            }
        }
        return false;
    }

    std::int32_t size() const
    {
        return static_cast<std::int32_t>(m_priorityQueue.size() + m_normalQueue.size());
    }

    void clear()
    {
        m_priorityQueue.clear();
        m_normalQueue.clear();
    }

private:
    std::deque<Entry> m_priorityQueue;
    std::deque<Entry> m_normalQueue;
};
