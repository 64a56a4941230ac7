#pragma once

#include "MultiThread/CriticalSection.h"

// Holds a critical section for the length of one operation.
class Lock {
public:
    explicit Lock(CriticalSection& section) : m_section(section) { m_section.enter(); }
    ~Lock() { m_section.leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& m_section;
};
