/*
 * Holds an outstation's 32 loop bytes and description, and renders single loops and loop pairs as
 * text after decoding each byte into present, site, lane and upstream through the two shift
 * helpers. A configuration comes either from received bytes or from read, which empties the record
 * and then fills it token by token through RecordItemReader. Pairs are not stored; getLoopPairText
 * searches the first 20 loops again on every call.
 */
#include "Protocol/Records/LoopConfiguration.h"

#include "Protocol/Records/RecordItemReader.h"
#include "Utility/TextHelpers.h"

namespace {

constexpr std::uint8_t kPresentBit = 0x01;
constexpr std::uint8_t kUpstreamBit = 0x80;

int siteOf(std::uint8_t loopByte)
{
    // Bits 1-3: for 0x93 (1001 0011) this is 0x49 & 7 = 1.
    return (loopByte >> 1) & 0x07;
}
int laneOf(std::uint8_t loopByte)
{
    // Bits 4-6: for 0x93 this is 0x9 & 7 = 1.
    return (loopByte >> 4) & 0x07;
}

}  // namespace

LoopConfiguration::LoopConfiguration() : m_loopBytes(kNumberOfLoops, 0) {}

LoopConfiguration::LoopConfiguration(const ByteSequence& loopBytes)
    : m_loopBytes(loopBytes),
      m_description(kReceivedDescription)
{
}

void LoopConfiguration::clear()
{
    *this = LoopConfiguration();
}

std::uint8_t LoopConfiguration::getLoopByte(int index) const
{
    if (index < 0 || index >= kNumberOfLoops) {
        return 0;
    }
    return m_loopBytes.at(static_cast<std::size_t>(index));
}

bool LoopConfiguration::decodeLoop(int index, bool& present, std::int32_t& site, std::int32_t& lane,
                                   bool& upstream) const
{
    if (index < 0 || index >= kNumberOfLoops) {
        present = false;
        site = 0;
        lane = 0;
        upstream = false;
        return false;
    }
    const std::uint8_t loopByte = getLoopByte(index);
    present = (loopByte & kPresentBit) != 0;
    site = siteOf(loopByte);
    lane = laneOf(loopByte);
    upstream = (loopByte & kUpstreamBit) != 0;
    return true;
}

std::string LoopConfiguration::getLoopText(int index) const
{
    if (index < 0 || index >= kNumberOfLoops) {
        return std::string();
    }
    const std::uint8_t loopByte = getLoopByte(index);
    std::string text = "Loop " + intToString(index + 1) + ": ";
    // Only an all-zero byte counts as not defined; 0x92 still gives "Loop N: Site 1, lane 1
    // upstream loop (not present)".
    if (loopByte == 0) {
        return text + "Not Defined";
    }
    text += "Site " + intToString(siteOf(loopByte)) + ", lane " + intToString(laneOf(loopByte));
    text += (loopByte & kUpstreamBit) ? " up" : " down";
    text += "stream loop (";
    if (!(loopByte & kPresentBit)) {
        text += "not ";
    }
    text += "present)";
    return text;
}

std::string LoopConfiguration::getLoopPairText(int pairIndex) const
{
    const std::string heading = "Loop Pair " + intToString(pairIndex + 1) + ": ";
    int pairsFound = 0;
    // Each present upstream loop with nonzero site and lane pairs with every present downstream
    // loop of the same site and lane, counted in loop order. With loop 1 = 0x93 and loop 2 = 0x13,
    // pair index 0 gives "Loop Pair 1: Site 1, lane 1". A negative index never equals the count
    // and ends in Not Defined.
    for (int up = 0; up < kNumberOfPairedLoops; ++up) {
        const std::uint8_t upByte = getLoopByte(up);
        if (!(upByte & kPresentBit) || !(upByte & kUpstreamBit) || siteOf(upByte) == 0 ||
            laneOf(upByte) == 0) {
            continue;
        }
        for (int down = 0; down < kNumberOfPairedLoops; ++down) {
            const std::uint8_t downByte = getLoopByte(down);
            if (!(downByte & kPresentBit) || (downByte & kUpstreamBit) ||
                siteOf(downByte) != siteOf(upByte) || laneOf(downByte) != laneOf(upByte)) {
                continue;
            }
            if (pairsFound == pairIndex) {
                return heading + "Site " + intToString(siteOf(upByte)) + ", lane " +
                       intToString(laneOf(upByte));
            }
            ++pairsFound;
        }
    }
    return heading + "Not Defined";
}

bool LoopConfiguration::read(FileTokenizer& tokenizer, std::string& errorText)
{
    // Resets the bytes to 32 zeros first, so the indexed writes below stay in range and a failed
    // read leaves zeros after the last byte taken.
    clear();
    RecordItemReader items(tokenizer, errorText);
    // The description is any token, an empty one included.
    if (!items.take(m_description, "Loop configuration data byte 1 not found")) {
        return false;
    }
    for (int loop = 1; loop <= kNumberOfLoops; ++loop) {
        const std::string prefix = "Loop configuration data byte " + intToString(loop);
        std::int32_t value = 0;
        if (!items.number(value, 0, 255, prefix + " not found", prefix + " out-of-range")) {
            return false;
        }
        m_loopBytes[static_cast<std::size_t>(loop - 1)] = static_cast<std::uint8_t>(value);
    }
    return true;
}
