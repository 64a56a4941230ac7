#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "MultiThread/Lock.h"
#include "MultiThread/ThreadSafeQueue.h"

// Double-ended queue with indexed access: the queue's operations plus front, back and index ones.
// Every operation holds the queue's lock for its whole length and never waits for an element.
// Elements are held by value (pointers are not owned).
template <typename T>
class ThreadSafeDeQue : public ThreadSafeQueue<T> {
    using ThreadSafeQueue<T>::m_guard;
    using ThreadSafeQueue<T>::m_items;

public:
    ThreadSafeDeQue() = default;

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

    bool popBack(T& out)
    {
        Lock lock(m_guard);
        if (m_items.empty())
            return false;
        out = std::move(m_items.back());
        m_items.pop_back();
        return true;
    }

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
};
