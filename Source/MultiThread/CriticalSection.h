#pragma once

#include <mutex>

// Re-entrant: the holding thread may enter again; each enter is matched by one leave.
class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    void leave();

private:
    std::recursive_mutex m_mutex;
};
