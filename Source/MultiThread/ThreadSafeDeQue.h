#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "MultiThread/Lock.h"
#include "MultiThread/ThreadSafeQueue.h"
#include "Platform/Assert.h"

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

    // A copy of the element, taken under the lock; empty when the index is out of range. A copy,
    // so that nothing handed out outlives the lock while another thread removes elements.
    std::optional<T> at(std::int32_t index)
    {
        Lock lock(m_guard);
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return std::nullopt;
        return m_items[static_cast<std::size_t>(index)];
    }

    // A copy of the element. The caller keeps the index within the size; an index outside it is
    // reported and gives a default element rather than reading past the end.
    T operator[](std::int32_t index)
    {
        Lock lock(m_guard);
        const bool inRange = index >= 0 && static_cast<std::size_t>(index) < m_items.size();
        VESK_ASSERT(inRange);
        if (!inRange)
            return T{};
        return m_items[static_cast<std::size_t>(index)];
    }

    // Replaces the element at the index in one locked step; false when the index is out of range.
    bool replace(std::int32_t index, const T& item)
    {
        Lock lock(m_guard);
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return false;
        m_items[static_cast<std::size_t>(index)] = item;
        return true;
    }
};
