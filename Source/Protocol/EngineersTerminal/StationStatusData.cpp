/*
 * Turns a received station status data message into text. describe() checks the code and the
 * minimum length, then reads the CRC, two status bytes, the per-link counters and two version
 * bytes at fixed offsets, with wordAt() for the two-byte fields.
 */
#include "Protocol/EngineersTerminal/StationStatusData.h"

#include "Utility/TextHelpers.h"

namespace {

// Big-endian: bytes 0x01 0x02 give 258. There is no bounds check, so callers must keep offset + 1
// below the size that describe() has checked.
std::uint16_t wordAt(const ByteSequence& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] * 256 + bytes[offset + 1]);
}

}  // namespace

StationStatusData::StationStatusData(const ByteSequence& bytes) : TransponderToVesk(bytes) {}

std::string StationStatusData::getName() const
{
    return "STATION STATUS DATA";
}

bool StationStatusData::describe()
{
    if (m_bytes.size() < messageLength || m_bytes[0] != code)
        return false;
    const ByteSequence& b = m_bytes;
    // Byte 4, between the two status bytes, is not read.
    const std::uint8_t status1 = b[3];
    const std::uint8_t status2 = b[5];

    // Written afresh, so a second describe() gives the same text.
    std::string& d = m_description;
    d.clear();
    d.reserve(1023);
    d += "CRC: " + wordToHex(wordAt(b, 1));
    d += "\r\nSite Data CRC check ";
    d += (status1 & 0x08) ? "passed." : "failed or not performed";
    for (int link = 0; link < 4; ++link) {
        d += "\r\nLink " + intToString(link) + " transmission retries threshold ";
        // Bits 4 to 7 of the first status byte stand for links 0 to 3, so link 2 tests 0x40.
        d += (status1 & (0x10 << link)) ? "exceeded." : "not exceeded.";
    }
    d += (status2 & 0x01) ? "\r\nNormal" : "\r\nInitialisation";
    d += " Mode.";
    d += " \r\nSlave communications status ";
    d += (status2 & 0x02) ? "known." : "not known.";
    d += (status2 & 0x08) ? "\r\nInitialising or in Normal mode."
                          : "\r\nInitialising following watchdog reset.";
    d += (status2 & 0x10) ? "\r\nOne or more faults." : "\r\nNo faults.";
    d += "\r\nMaster link ";
    d += (status2 & 0x20) ? "OK." : "re-established.";
    d += "\r\nTransmission Counters: ";
    for (int link = 0; link < 4; ++link) {
        // Each link has four bytes from byte 6, the poll count then the retries: link 3 starts at
        // 18, so its retries end at byte 21.
        const std::size_t offset = 6 + 4 * static_cast<std::size_t>(link);
        d += "\r\n  Poll TX Link " + intToString(link) + ": " + shortToString(wordAt(b, offset));
        d +=
            "\r\n  Retries Link " + intToString(link) + ": " + shortToString(wordAt(b, offset + 2));
    }
    d += "\r\nSoftware Modification number: " + byteToString(b[22]) + " (" + byteToHex(b[22]) +
         "H)\r\nStores / Stock code number: " + byteToString(b[23]) + " (" + byteToHex(b[23]) +
         "H)";
    return true;
}
