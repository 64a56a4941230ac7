#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "MultiThread/Lock.h"

// First-in first-out queue; every operation holds the queue's lock for its whole length and never
// waits for an element. Elements are held by value (pointers are not owned).
template <typename T>
class ThreadSafeQueue {
public:
    ThreadSafeQueue() = default;
    virtual ~ThreadSafeQueue() = default;
    ThreadSafeQueue(const ThreadSafeQueue&) = delete;
    ThreadSafeQueue& operator=(const ThreadSafeQueue&) = delete;

    void push(const T& item)
    {
        Lock lock(m_guard);
        m_items.push_back(item);
    }

    void push(T&& item)
    {
        Lock lock(m_guard);
        m_items.push_back(std::move(item));
    }

    bool front(T& out)
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        out = m_items.front();
        return true;
    }

    bool pop(T& out)
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        out = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }

    bool popFront()
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        m_items.pop_front();
        return true;
    }

    std::uint32_t size()
    {
        Lock lock(m_guard);
        return static_cast<std::uint32_t>(m_items.size());
    }

    bool hasItems()
    {
        Lock lock(m_guard);
        return !m_items.empty();
    }

    bool empty()
    {
        Lock lock(m_guard);
        return m_items.empty();
    }

    void clear()
    {
        Lock lock(m_guard);
        m_items.clear();
    }

    // Removes every element the predicate picks, keeping the order of the rest, in one locked step;
    // returns the removed elements in queue order so the caller can report them after the lock.
    // The predicate must not use this queue. Every element is judged before any moves, so a
    // predicate that throws leaves the queue as it was.
    template <typename Predicate>
    std::vector<T> removeIf(Predicate pick)
    {
        Lock lock(m_guard);
        std::vector<bool> picked;
        picked.reserve(m_items.size());
        for (const T& item : m_items)
            picked.push_back(static_cast<bool>(pick(item)));
        std::vector<T> removed;
        std::deque<T> kept;
        std::size_t index = 0;
        for (T& item : m_items) {
            if (picked[index++])
                removed.push_back(std::move(item));
            else
                kept.push_back(std::move(item));
        }
        m_items.swap(kept);
        return removed;
    }

protected:
    CriticalSection m_guard;
    std::deque<T> m_items;
};
