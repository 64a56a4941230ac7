/*
 * Swaps the shared adapter pointer only while no Use is held; otherwise it asserts and keeps the
 * old one.
 */
#include "Comms/Polled/StationAdapter.h"

#include "Platform/Assert.h"

bool StationAdapter::set(SccDevice* adapter)
{
    const bool idle = !inUse();
    VESK_ASSERT(idle);
    if (!idle)
        return false;
    m_adapter.store(adapter);
    return true;
}
