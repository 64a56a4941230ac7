/*
 * Formats the stored outstation address as a line through the shared link codec.
 */
#include "Protocol/Lcc/LccExtendedStatus.h"

#include "Protocol/Transponder/LinkCodecs.h"

std::string LccExtendedStatus::describeOutstationAddress() const
{
    return linkcodec::addressLine(kLccInstationSide, m_outstationAddress);
}
