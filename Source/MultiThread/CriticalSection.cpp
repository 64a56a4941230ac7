/*
 * Maps enter and leave onto a recursive mutex's lock and unlock.
 */
#include "MultiThread/CriticalSection.h"

void CriticalSection::enter()
{
    m_mutex.lock();
}

void CriticalSection::leave()
{
    m_mutex.unlock();
}
