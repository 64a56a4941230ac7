/*
 * Decodes OUTSTATION CONTROL: describe parses the site control bytes after the code and, only when
 * parsing succeeds, appends their text and keeps the record that getSiteControlData copies out.
 */
#include "Protocol/Simulation/SimOutstationControl.h"

#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/Transponder/TextStyle.h"

SimOutstationControl::SimOutstationControl(const ByteSequence& bytes) : LinkMessage(bytes) {}

bool SimOutstationControl::describe()
{
    if (m_bytes.empty() || m_bytes[0] != SimOutstationControlKind::code) {
        return false;
    }
    std::optional<SiteControlData> control = linkcodec::parseSiteControlBytes(m_bytes, 1);
    // A failed parse returns before touching the description or the stored record.
    if (!control) {
        return false;
    }
    m_description += linkcodec::siteControlText(*control, kSimTransponder.sendFunctionOrder);
    m_siteControlData = std::move(control);
    return true;
}

void SimOutstationControl::getSiteControlData(SiteControlData& siteControlData) const
{
    if (m_siteControlData) {
        siteControlData = *m_siteControlData;
    }
}
