/*
 * Renders the record's outstation address line in the transponder link's text style.
 */
#include "Protocol/Transponder/TransponderExtendedStatus.h"

#include "Protocol/Transponder/LinkCodecs.h"

std::string TransponderExtendedStatus::describeOutstationAddress() const
{
    return linkcodec::addressLine(kTransponderLink, m_outstationAddress);
}
