#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "MultiThread/Lock.h"
#include "MultiThread/ThreadSafeQueue.h"  // the shared remove-if

// Double-ended queue with indexed access; every operation holds the queue's lock for its whole
// length and never waits for an element. Elements are held by value (pointers are not owned).
template <typename T>
class ThreadSafeDeQue {
public:
    ThreadSafeDeQue() = default;
    virtual ~ThreadSafeDeQue() = default;
    ThreadSafeDeQue(const ThreadSafeDeQue&) = delete;
    ThreadSafeDeQue& operator=(const ThreadSafeDeQue&) = delete;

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

    void pushFront(const T& item)
    {
        Lock lock(m_guard);
        m_items.push_front(item);
    }

    void pushFront(T&& item)
    {
        Lock lock(m_guard);
        m_items.push_front(std::move(item));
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

    bool popBack(T& out)
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        out = std::move(m_items.back());
        m_items.pop_back();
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

    // Another name for popFront.
    bool dropFront() { return popFront(); }

    // Removes up to n elements from the front; false only when the queue was empty.
    bool removeFront(std::uint32_t n)
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        const std::size_t count = n < m_items.size() ? n : m_items.size();
        m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(count));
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

    // Null when the index is out of range. The element stays valid only while no other thread
    // removes elements.
    T* at(std::int32_t index)
    {
        Lock lock(m_guard);
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return nullptr;
        return &m_items[static_cast<std::size_t>(index)];
    }

    // Not validated: the caller keeps the index within the size.
    T& operator[](std::int32_t index)
    {
        Lock lock(m_guard);
        return m_items[static_cast<std::size_t>(index)];
    }

    // Removes every element the predicate picks, keeping the order of the rest, in one locked step;
    // returns the removed elements in queue order. The predicate must not use this queue.
    template <typename Predicate>
    std::vector<T> removeIf(Predicate pick)
    {
        Lock lock(m_guard);
        return threadsafe_detail::removeIfKeepingOrder(m_items, pick);
    }

private:
    CriticalSection m_guard;
    std::deque<T> m_items;
};
