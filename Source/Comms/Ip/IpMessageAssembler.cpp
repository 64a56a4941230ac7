/*
 * Locates one IP frame at the front of received bytes: a four-byte big-endian count of the bytes
 * before the delimiter, then a four-byte delimiter. assembleBytes reads that count, finds the
 * delimiter, classifies the frame against the count and FrameLimit, and unwraps a matching frame
 * through the library. Both assemble overloads feed it, and consumedBy tells the caller how much
 * to drop.
 */
#include "Comms/Ip/IpMessageAssembler.h"

#include "Comms/Ip/DataPacket.h"
#include "Comms/Ip/IpReceiveBuffer.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr std::uint8_t Delimiter[4] = {0x9B, 0x40, 0x64, 0x4F};
// The announced count can be at most 1020, so a frame with its delimiter fits in FrameLimit; it
// also keeps announced + 4 from overflowing in findDelimiter.
constexpr std::uint32_t MaxAnnounced = IpMessageAssembler::FrameLimit - 4;
}  // namespace

IpMessageAssembler::IpMessageAssembler() = default;

void IpMessageAssembler::reset()
{
    m_buffer.clear();
    m_announced = 0;
}

std::int32_t IpMessageAssembler::findDelimiter(const std::uint8_t* bytes, std::size_t total,
                                               std::uint32_t announced, std::size_t searchFrom)
{
    // A message may itself hold the delimiter's bytes: where the whole announced frame is there,
    // the delimiter at its announced end wins.
    if (announced <= MaxAnnounced && total >= announced + 4 &&
        std::equal(std::begin(Delimiter), std::end(Delimiter), bytes + announced))
        return static_cast<std::int32_t>(announced);
    // A searchFrom past the end is clamped, so the search range is empty and yields -1.
    const std::size_t from = searchFrom < total ? searchFrom : total;
    const std::uint8_t* found =
        std::search(bytes + from, bytes + total, std::begin(Delimiter), std::end(Delimiter));
    return found == bytes + total ? -1 : static_cast<std::int32_t>(found - bytes);
}

int IpMessageAssembler::assemble(const ByteSequence& received, ByteSequence& output,
                                 std::int32_t& position, std::int32_t& libraryResult,
                                 bool expectLcc)
{
    m_buffer = received;  // shares the caller's bytes, no copy
    std::size_t searchFrom = 0;
    return assembleBytes(m_buffer.data(), m_buffer.size(), &m_buffer, searchFrom, output, position,
                         libraryResult, expectLcc);
}

int IpMessageAssembler::assemble(IpReceiveBuffer& pending, ByteSequence& output,
                                 std::int32_t& position, std::int32_t& libraryResult,
                                 bool expectLcc)
{
    // Bytes already searched in an earlier call are skipped; the updated mark is written back for
    // the next call.
    std::size_t searchFrom = pending.delimiterFreeLength();
    const int status = assembleBytes(pending.data(), pending.size(), nullptr, searchFrom, output,
                                     position, libraryResult, expectLcc);
    pending.setDelimiterFreeLength(searchFrom);
    return status;
}

int IpMessageAssembler::assembleBytes(const std::uint8_t* bytes, std::size_t count,
                                      const ByteSequence* whole, std::size_t& searchFrom,
                                      ByteSequence& output, std::int32_t& position,
                                      std::int32_t& libraryResult, bool expectLcc)
{
    const std::int64_t total = static_cast<std::int64_t>(count);
    // Outputs of all the bytes share whole when it is given, else build a sequence from the
    // pointer.
    auto allBytes = [&] { return whole ? *whole : ByteSequence(bytes, count); };
    position = -1;
    int status = Incomplete;
    // Cleared by branches that set a narrower output; otherwise output gets every byte passed, as
    // for Incomplete.
    bool outputAll = true;

    if (total >= 4) {
        // Big-endian: bytes 00 00 00 14 announce 20, so the delimiter is expected at index 20.
        const std::uint32_t announced = (std::uint32_t(bytes[0]) << 24) |
                                        (std::uint32_t(bytes[1]) << 16) |
                                        (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
        m_announced = static_cast<std::int32_t>(announced);
        // Read unsigned, so that a length field of 2^31 or more is over the limit too.
        const bool lengthOver = announced > MaxAnnounced;
        // count is at least 4 here, so the count - 3 mark set after the search cannot wrap.
        position = findDelimiter(bytes, count, announced, searchFrom);
        // No delimiter starts before the last three bytes: the next call need not look again.
        searchFrom = position >= 0 ? 0 : count - (sizeof Delimiter - 1);

        if (position >= 0) {
            const std::int64_t end = std::int64_t(position) + 4;
            // An oversized frame outputs only its bytes through the delimiter, and only once more
            // than FrameLimit bytes are held.
            if (lengthOver || end > FrameLimit) {
                status = TooLong;
                if (total > FrameLimit) {
                    output = ByteSequence(bytes, static_cast<std::size_t>(end));
                    outputAll = false;
                }
            } else if (std::uint32_t(position) < announced) {
                status = DelimiterTooEarly;
            } else if (std::uint32_t(position) == announced) {
                const ByteSequence frame(bytes, static_cast<std::size_t>(end));
                const std::int32_t result = unwrap(frame, output, expectLcc);
                outputAll = false;
                if (result == 0) {
                    status = total == end ? Complete : CompleteWithMore;
                } else {
                    status = total == end ? Bad : BadWithMore;
                    libraryResult = result;
                }
            } else {
                status = BadWithMore;
            }
        } else if (lengthOver || total > FrameLimit) {
            if (total > FrameLimit) {
                status = NoDelimiter;
                output = ByteSequence(bytes, FrameLimit);
                outputAll = false;
            } else {
                // Oversized length with at most FrameLimit bytes held: Bad, so consumedBy drops
                // everything.
                status = Bad;
            }
        }
    }
    if (outputAll)
        output = allBytes();
    // Clears m_buffer and m_announced, so nothing from this call is held into the next.
    reset();
    return status;
}

std::size_t IpMessageAssembler::consumedBy(int status, std::int32_t position, std::size_t total)
{
    std::size_t count = 0;
    switch (status) {
    case Complete:
    case Bad:
        count = total;
        break;
    case CompleteWithMore:
    case BadWithMore:
    case DelimiterTooEarly:
    case TooLong:
        // Drops through the delimiter, e.g. a delimiter at position 20 drops 24 bytes.
        count = position < 0 ? 0 : static_cast<std::size_t>(position) + 4;
        break;
    case NoDelimiter:
        count = FrameLimit;
        break;
    default:
        break;
    }
    return count < total ? count : total;
}

std::int32_t IpMessageAssembler::unwrap(const ByteSequence& frame, ByteSequence& output,
                                        bool expectLcc)
{
    // end is at most FrameLimit here, so the DataPacket holds the whole frame.
    const DataPacket source(frame);
    DataPacket destination;
    std::uint8_t pidHigh = 0;
    std::uint8_t pidLow = 0;
    const std::int32_t result = m_library.unwrap(source, destination, pidHigh, pidLow, false);
    if (result != 0) {
        output = frame;
        return result;
    }
    // The library accepted the frame; its protocol identifier must then be 0x80 with 0x00 for LCC
    // or 0x01 otherwise, matching the packetizer's two identifiers.
    if (pidHigh != 0x80 || pidLow != (expectLcc ? 0x00 : 0x01)) {
        output = frame;
        return OstrelDLLFunc::LibraryMissing;
    }
    output = destination.toByteSequence();
    return 0;
}
