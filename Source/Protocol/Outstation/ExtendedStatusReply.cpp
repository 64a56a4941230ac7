/*
 * Decodes the eleven-byte EXTENDED STATUS REPLY into an ExtendedStatus record and builds the text
 * from that record's own text pieces, in a fixed order.
 */
#include "Protocol/Outstation/ExtendedStatusReply.h"

ExtendedStatusReply::ExtendedStatusReply(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string ExtendedStatusReply::getName() const
{
    return "EXTENDED STATUS REPLY";
}

bool ExtendedStatusReply::describe()
{
    if (m_bytes.size() != messageLength || m_bytes[0] != code)
        return false;
    const ByteSequence& b = m_bytes;
    // Bytes 1 and 2 are the status bytes, 3 to 6 the loop status, 7 and 8 the exception code, and
    // 9 and 10 the configuration check.
    m_status.setStatusBytes(b[1], b[2]);
    m_status.setLoopStatus(b[3], b[4], b[5], b[6]);
    m_status.setExceptionCode(b[7], b[8]);
    m_status.setConfigurationCheck(b[9], b[10]);

    // Written afresh, so a second describe() gives the same text.
    std::string& d = m_description;
    d.clear();
    d.reserve(1023);
    d += m_status.modeText();
    d += "\r\n";
    d += m_status.transponderLinkText();
    d += "\r\n";
    d += m_status.exceptionText();
    d += "\r\n";
    d += m_status.configurationCheckText();
    d += "\r\n";
    d += m_status.mainsText();
    d += "\r\n";
    d += m_status.batteryText();
    d += "\r\n";
    d += m_status.algorithmsText();
    d += "\r\n";
    d += m_status.batteryChargerText();
    // The loop lines and the loop pair lines each come in their own headed section, after a blank
    // line.
    d += "\r\n\r\nLoops:\r\n";
    d += m_status.okLoopsText();
    d += "\r\n";
    d += m_status.faultyLoopsText();
    d += "\r\n\r\nLoop Pairs:\r\n";
    d += m_status.okLoopPairsText();
    d += "\r\n";
    d += m_status.faultyLoopPairsText();
    return true;
}
